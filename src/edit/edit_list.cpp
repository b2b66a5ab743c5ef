/*
 * Keeps value edits as an ordered list beside the untouched bytes of each file and works out the
 * present text from both whenever it is asked for. An edit's span counts in the line as loaded,
 * while a request's span counts in the line as it reads now; add converts the one into the other.
 * A file has to be registered with addFile before an edit can name it. add, undo and restore
 * change a copy of the list, let checkLine judge the line and only then take the copy over, so a
 * throw leaves the list as it was. markWritten makes the edited bytes the new base and drops that
 * file's edits.
 */
#include "edit/edit_list.h"

#include <algorithm>
#include <cstddef>
#include <map>

#include "edit/line_encoding.h"
#include "loader/line_breaks.h"
#include "loader/line_text.h"
#include "model/text.h"

namespace {

// Calls f(lineNo, offset, length) for each line as the loader counts them
// (CR LF, LF or CR end a line) until f returns false.
template <class F>
void walkLines(std::string_view bytes, F&& f) {
    // Offsets count bytes from the start of the file, and the length leaves out the line break.
    // "a\r\nb" gives (1, 0, 1) and (2, 3, 1). A break at the very end opens no further line, and
    // empty input calls f not once.
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    std::size_t lineNo = 1;
    for (const char* p = begin; p < end; ++lineNo) {
        const char* q = line_breaks::find(p, end);
        if (!f(lineNo, static_cast<std::size_t>(p - begin), static_cast<std::size_t>(q - p))) return;
        if (q < end && *q == '\r' && q + 1 < end && q[1] == '\n') ++q;
        p = q + 1;
    }
}

// The bytes of line `lineNo`; false when the file has no such line.
bool lineOf(std::string_view bytes, std::size_t lineNo, std::string_view& line) {
    // The view points into `bytes` and lives no longer than they do. Number 0 would give the first
    // line, which is why add and currentLine test for it beforehand.
    bool found = false;
    walkLines(bytes, [&](std::size_t n, std::size_t offset, std::size_t length) {
        if (n < lineNo) return true;
        line = bytes.substr(offset, length);
        found = true;
        return false;
    });
    return found;
}

std::string where(std::size_t line, const std::string& path) {
    return "Zeile " + std::to_string(line) + " von \"" + path + "\"";
}

// The edits that decide a line: for each value span the latest edit of it,
// ordered by where the span begins.
std::vector<const ValueEdit*> linePieces(const std::vector<ValueEdit>& edits, const std::string& path,
                                         std::size_t line) {
    // The pointers refer to elements of `edits` and hold only until that vector changes. After 5
    // -> 12 and 12 -> 8 on one span only the second edit remains, since its new bytes replace the
    // whole span. Different spans of a line do not overlap (add and restore refuse that), so their
    // starts alone give the order.
    std::vector<const ValueEdit*> pieces;
    for (const ValueEdit& e : edits) {
        if (e.Line != line || e.File != path) continue;
        auto same = std::find_if(pieces.begin(), pieces.end(), [&](const ValueEdit* p) {
            return p->Start == e.Start && p->Length == e.Length;
        });
        if (same != pieces.end()) *same = &e;
        else pieces.push_back(&e);
    }
    std::sort(pieces.begin(), pieces.end(), [](const ValueEdit* a, const ValueEdit* b) { return a->Start < b->Start; });
    return pieces;
}

// The line as loaded with the pieces' new bytes in place.
std::string editedLine(std::string_view loaded, const std::vector<const ValueEdit*>& pieces) {
    // Needs the pieces sorted and free of overlap, or the lengths computed here would wrap around.
    // "A = 5 7" with a piece at start 4, length 1 and new bytes "12" becomes "A = " + "12" + " 7".
    std::string out;
    std::size_t copied = 0;
    for (const ValueEdit* p : pieces) {
        out.append(loaded.substr(copied, p->Start - copied));
        out += p->NewBytes;
        copied = p->Start + p->Length;
    }
    out.append(loaded.substr(copied));
    return out;
}

bool separatesValues(char c) { return c == ' ' || c == '\t' || c == '='; }

// The value's span in the line as it reads now: the one the request
// names, or the one place where its old text stands as a value.
void valueSpan(const EditRequest& request, std::string_view current, LineEncoding encoding, const std::string& place,
               std::size_t& start, std::size_t& length) {
    // commentStart gives the text's size when there is no comment, so `code` is then the whole
    // line.
    const std::string_view code = current.substr(0, commentStart(current));
    if (request.OldText.empty()) throw EditError("Der bisherige Wert in " + place + " fehlt.");
    if (request.Start != EditRequest::npos) {
        start = request.Start;
        length = request.Length;
        // `start` is tested before it is subtracted, as the unsigned difference would wrap around
        // otherwise. Comparing the decoded text catches a request that was made for an older state
        // of the line.
        if (length == 0 || start > current.size() || length > current.size() - start ||
            decodeLine(current.substr(start, length), encoding) != request.OldText)
            throw EditError("In " + place + " steht an dieser Stelle nicht \"" + request.OldText + "\". Bitte neu laden.");
        if (start + length > code.size())
            throw EditError("\"" + request.OldText + "\" steht in " + place + " im Kommentar, den der Loader nicht liest.");
        return;
    }
    std::string needle;
    std::string missing;
    std::size_t found = 0;
    // A text the line's encoding cannot express cannot stand in the line either: `found` stays 0
    // and the error below reports it.
    if (encodeText(request.OldText, encoding, needle, missing)) {
        for (std::size_t at = code.find(needle); at != std::string_view::npos; at = code.find(needle, at + 1)) {
            const std::size_t after = at + needle.size();
            // Only a whole value counts. Looking for "5" in "A = 15 5", the hit at 5 is dropped
            // because "1" stands before it, and the one at 7 is taken. `start` keeps the first
            // match while `found` goes on counting, so that a second one is reported as ambiguous.
            if ((at == 0 || separatesValues(code[at - 1])) && (after == code.size() || separatesValues(code[after])) &&
                found++ == 0)
                start = at;
        }
    }
    if (found == 0)
        throw EditError("\"" + request.OldText + "\" steht nicht als Wert in " + place + ". Bitte neu laden.");
    if (found > 1)
        throw EditError("\"" + request.OldText + "\" steht mehrmals in " + place +
                        "; welcher Wert gemeint ist, muss mit seiner Stelle in der Zeile angegeben werden.");
    length = needle.size();
}

// The new text as it will stand in the line: trimmed, in the line's
// encoding, and nothing in it that would change more than the value.
std::string newBytes(std::string_view typed, LineEncoding encoding, const std::string& place) {
    const std::string_view text = trim(typed);
    if (text.empty()) throw EditError("Der neue Wert ist leer.");
    // The cast matters where char is signed: the bytes of an umlaut would be negative there and
    // pass for control characters.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            throw EditError("Der neue Wert darf keinen Zeilenumbruch und kein anderes Steuerzeichen enthalten.");
    if (commentStart(text) != text.size())
        throw EditError("Der neue Wert darf weder \";\" noch \"//\" enthalten: dort beginnt in der Datei ein Kommentar.");
    std::string bytes;
    std::string missing;
    // An empty `missing` after a failure means that the text itself is not valid UTF-8; otherwise
    // it holds the character the encoding lacks.
    if (!encodeText(text, encoding, bytes, missing)) {
        if (missing.empty()) throw EditError("Der neue Wert ist kein g\xC3\xBCltiger Text (UTF-8).");
        throw EditError("Das Zeichen \"" + missing + "\" l\xC3\xA4sst sich in " + place +
                        " nicht schreiben: die Zeile ist in Windows-1252 geschrieben, das dieses Zeichen nicht kennt.");
    }
    return bytes;
}

}  // namespace

void EditList::addFile(const std::string& path, std::string bytes, const SourceStamp& atLoad) {
    // The first bytes stay: the spans of edits already in the list count in them.
    if (hasFile(path)) return;
    files_.push_back({path, std::move(bytes), atLoad});
}

bool EditList::hasFile(const std::string& path) const {
    return std::any_of(files_.begin(), files_.end(), [&](const File& f) { return f.path == path; });
}

const EditList::File& EditList::file(const std::string& path) const {
    for (const File& f : files_)
        if (f.path == path) return f;
    throw EditError("Die Datei \"" + path + "\" geh\xC3\xB6rt nicht zu den geladenen Daten.");
}

const std::string& EditList::loadedBytes(const std::string& path) const { return file(path).loaded; }

const SourceStamp& EditList::stampAtLoad(const std::string& path) const { return file(path).atLoad; }

// Compares two readings of the edited line: the pieces decoded one by one in the encoding of the
// loaded line, and the finished bytes decoded as a whole. Suppose a Windows-1252 line has a single
// byte that is not valid UTF-8, and its value is replaced by "Ã¤". The new bytes C3 A4 make the
// line valid UTF-8 that reads "ä", so the edit is refused. Takes the list as a parameter because
// callers check it before they adopt it.
void EditList::checkLine(const File& f, std::size_t line, const std::vector<ValueEdit>& edits) const {
    std::string_view loaded;
    if (!lineOf(f.loaded, line, loaded)) return;
    const LineEncoding encoding = encodingOf(loaded);
    const std::vector<const ValueEdit*> pieces = linePieces(edits, f.path, line);
    // What the line should read as: the loaded text with the new texts in it.
    std::string expected;
    std::size_t copied = 0;
    for (const ValueEdit* p : pieces) {
        expected += decodeLine(loaded.substr(copied, p->Start - copied), encoding);
        expected += p->NewText;
        copied = p->Start + p->Length;
    }
    expected += decodeLine(loaded.substr(copied), encoding);
    std::string read;
    toUtf8(editedLine(loaded, pieces), read);
    // A Windows-1252 line whose last byte foreign to UTF-8 was replaced could
    // turn into valid UTF-8 and be read otherwise.
    if (read != expected)
        throw EditError("Mit diesem Wert w\xC3\xBCrde " + where(line, f.path) +
                        " anders gelesen, als sie geschrieben ist (als UTF-8 statt Windows-1252). "
                        "Bitte den Wert ohne Sonderzeichen schreiben.");
}

bool EditList::add(const EditRequest& request) {
    const File& f = file(request.File);
    const std::size_t line = request.Line;
    std::string_view loaded;
    if (line == 0 || !lineOf(f.loaded, line, loaded))
        throw EditError("Die Datei \"" + f.path + "\" hat keine Zeile " + std::to_string(line) + ".");
    const LineEncoding encoding = encodingOf(loaded);
    const std::vector<const ValueEdit*> pieces = linePieces(edits_, f.path, line);
    // Requests refer to this text, with all earlier edits of the line in it, not to the loaded
    // line.
    const std::string current = editedLine(loaded, pieces);
    const std::string place = where(line, f.path);

    std::size_t start = 0;
    std::size_t length = 0;
    valueSpan(request, current, encoding, place, start, length);
    ValueEdit edit;
    edit.NewBytes = newBytes(request.NewText, encoding, place);
    // The value already reads like this: the list stays as it is and the caller learns that
    // nothing was added.
    if (edit.NewBytes == std::string_view(current).substr(start, length)) return false;

    // Back to the line as loaded: the span is an edited value again, or
    // lies between edited values and moves by what they changed before it.
    std::ptrdiff_t shift = 0;
    bool again = false;
    // `shift` is how far the pieces passed so far have moved the rest of the line. Loaded "A = 5
    // 7" with 5 -> 12 reads "A = 12 7"; a request for the 7 at start 7 passes that piece, shift
    // becomes 1, and the edit is stored with start 6, where the 7 stands in the loaded line.
    for (const ValueEdit* p : pieces) {
        const std::size_t from = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(p->Start) + shift);
        const std::size_t to = from + p->NewBytes.size();
        if (start == from && length == p->NewBytes.size()) {
            // Taking over the loaded span of the earlier edit lets linePieces see both as edits of
            // one value, of which the later wins.
            edit.Start = p->Start;
            edit.Length = p->Length;
            again = true;
            break;
        }
        // The span ends before this piece, so neither it nor the pieces after it move the span.
        if (start + length <= from) break;
        if (start < to)
            throw EditError("Die Stelle in " + place +
                            " \xC3\xBC" "berschneidet sich mit einem schon ge\xC3\xA4nderten Wert.");
        shift += static_cast<std::ptrdiff_t>(p->NewBytes.size()) - static_cast<std::ptrdiff_t>(p->Length);
    }
    if (!again) {
        edit.Start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(start) - shift);
        edit.Length = length;
    }
    edit.File = f.path;
    edit.Line = line;
    // Taken from the present line, not the loaded one: after 5 -> 12, an edit to 8 records "12" as
    // its old text. undo and restore keep up this chain from edit to edit.
    edit.OldText = decodeLine(std::string_view(current).substr(start, length), encoding);
    edit.NewText.assign(trim(request.NewText));

    std::vector<ValueEdit> after = edits_;
    after.push_back(edit);
    checkLine(f, line, after);
    edits_ = std::move(after);
    return true;
}

void EditList::undo(std::size_t index) {
    if (index >= edits_.size()) throw EditError("Diese \xC3\x84nderung gibt es nicht (mehr).");
    // A reference into edits_, which therefore must stay unchanged until the last use of `gone`;
    // the work is done on the copy.
    const ValueEdit& gone = edits_[index];
    std::vector<ValueEdit> after = edits_;
    // The next edit of the same value now changes what stood there before.
    for (std::size_t i = index + 1; i < after.size(); ++i) {
        ValueEdit& e = after[i];
        if (e.File == gone.File && e.Line == gone.Line && e.Start == gone.Start && e.Length == gone.Length) {
            // With 5 -> 12 and 12 -> 8 in the list, undoing the first leaves 5 -> 8. Later edits
            // of the span already follow on from one another, so only the next one is touched.
            e.OldText = gone.OldText;
            break;
        }
    }
    after.erase(after.begin() + static_cast<std::ptrdiff_t>(index));
    // Taking an edit away can change how the line is decoded just as adding one can, so undo may
    // throw as well.
    checkLine(file(gone.File), gone.Line, after);
    edits_ = std::move(after);
}

void EditList::undoLast() {
    if (edits_.empty()) throw EditError("Es gibt keine \xC3\x84nderung, die zur\xC3\xBC" "ckgenommen werden k\xC3\xB6nnte.");
    undo(edits_.size() - 1);
}

// Puts an edit back at a place in the list, with its span given in the loaded line as in the list
// itself. With 5 -> 8 in the list, restoring 5 -> 12 at index 0 gives 5 -> 12 and 12 -> 8.
void EditList::restore(std::size_t index, const ValueEdit& edit) {
    const File& f = file(edit.File);
    std::string_view loaded;
    if (!lineOf(f.loaded, edit.Line, loaded) || edit.Start + edit.Length > loaded.size())
        throw EditError("Die Datei \"" + f.path + "\" hat keine Zeile " + std::to_string(edit.Line) + ".");
    // An index past the end appends.
    index = std::min(index, edits_.size());
    const auto sameSpan = [&](const ValueEdit& e) {
        return e.File == edit.File && e.Line == edit.Line && e.Start == edit.Start && e.Length == edit.Length;
    };
    ValueEdit back = edit;
    // It starts from what its span reads at its place in the list, and the
    // next edit of the span from its new text again.
    back.OldText = decodeLine(loaded.substr(edit.Start, edit.Length), encodingOf(loaded));
    std::vector<ValueEdit> after = edits_;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const ValueEdit& e = after[i];
        if (e.File != edit.File || e.Line != edit.Line) continue;
        // Two half-open spans overlap when each begins before the other ends; spans that merely
        // touch are allowed. The same span is no conflict but an earlier or later edit of the same
        // value.
        if (!sameSpan(e) && e.Start < edit.Start + edit.Length && edit.Start < e.Start + e.Length)
            throw EditError("Die Stelle in " + where(edit.Line, f.path) +
                            " \xC3\xBC" "berschneidet sich mit einem schon ge\xC3\xA4nderten Wert.");
        // The loop runs on, so the last edit of the span before `index` decides the old text.
        if (sameSpan(e) && i < index) back.OldText = e.NewText;
    }
    for (std::size_t i = index; i < after.size(); ++i)
        if (sameSpan(after[i])) {
            after[i].OldText = back.NewText;
            break;
        }
    after.insert(after.begin() + static_cast<std::ptrdiff_t>(index), std::move(back));
    checkLine(f, edit.Line, after);
    edits_ = std::move(after);
}

std::string EditList::editedBytes(const std::string& path) const {
    const File& f = file(path);
    std::map<std::size_t, std::vector<const ValueEdit*>> lines;
    // Called once for each edited line, since linePieces already gathers all edits of it. The map
    // keeps the lines in ascending order, which the single walk below relies on.
    for (const ValueEdit& e : edits_)
        if (e.File == f.path && !lines.count(e.Line)) lines[e.Line] = linePieces(edits_, f.path, e.Line);
    if (lines.empty()) return f.loaded;

    std::string out;
    out.reserve(f.loaded.size() + 64 * lines.size());
    std::size_t copied = 0;
    auto next = lines.begin();
    walkLines(f.loaded, [&](std::size_t n, std::size_t offset, std::size_t length) {
        // Lines without edits are not copied one by one: they go out with their line breaks in one
        // run, up to the next edited line.
        if (n < next->first) return true;
        out.append(f.loaded, copied, offset - copied);
        out += editedLine(std::string_view(f.loaded).substr(offset, length), next->second);
        copied = offset + length;
        // Stops after the last edited line; `next` would otherwise be read past the end of the
        // map.
        return ++next != lines.end();
    });
    out.append(f.loaded, copied);
    return out;
}

std::string EditList::currentLine(const std::string& path, std::size_t line) const {
    const File& f = file(path);
    std::string_view loaded;
    if (line == 0 || !lineOf(f.loaded, line, loaded))
        throw EditError("Die Datei \"" + f.path + "\" hat keine Zeile " + std::to_string(line) + ".");
    // These are the line's bytes in the file's own encoding, without the line break.
    return editedLine(loaded, linePieces(edits_, f.path, line));
}

std::vector<std::string> EditList::changedFiles() const {
    std::vector<std::string> changed;
    for (const File& f : files_) {
        const bool edited = std::any_of(edits_.begin(), edits_.end(), [&](const ValueEdit& e) { return e.File == f.path; });
        // Having edits is not enough: 5 -> 12 -> 5 leads back to the loaded bytes, and such a file
        // does not count as changed.
        if (edited && editedBytes(f.path) != f.loaded) changed.push_back(f.path);
    }
    return changed;
}

void EditList::markWritten(const std::string& path, const SourceStamp& now) {
    // Must come first, as it needs both the old bytes and the edits that are replaced and removed
    // below.
    std::string written = editedBytes(path);
    for (File& f : files_) {
        if (f.path != path) continue;
        f.loaded = std::move(written);
        f.atLoad = now;
    }
    // The spans of these edits count in the old bytes and would point to wrong places in the new
    // ones. They also can no longer be undone from here on.
    std::erase_if(edits_, [&](const ValueEdit& e) { return e.File == path; });
}
