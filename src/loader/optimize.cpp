#include "loader/optimize.h"

#include <filesystem>

#include "loader/copy_record.h"
#include "loader/data_source.h"
#include "loader/line_breaks.h"
#include "loader/line_text.h"
#include "loader/platform.h"
#include "loader/registry_dump.h"
#include "loader/scanner.h"
#include "loader/text_file.h"

namespace {

constexpr std::string_view kStartMarker = "#define";
constexpr std::string_view kStopMarker = "function";

// The scan reads two kinds of line whole, comment and all, when it looks at
// the line after them: the label line of a string-table entry, and a line
// naming MeleeBehavior before an "End". Such a line keeps its comment in the
// copy, or the copy would load to other labels or stance templates than
// the data file. `nextCleaned` is the next line as the scan sees it.
bool readWholeForNextLine(std::string_view raw, std::string_view nextCleaned) {
    const bool nextIsEntry = nextCleaned.size() >= 2 && nextCleaned.front() == '"' && nextCleaned.back() == '"';
    return nextIsEntry || (nextCleaned == "End" && contains(raw, "MeleeBehavior"));
}

void makeFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(platform::toPath(folder), ec);
    if (ec)
        throw FileError("Der Ordner \"" + folder + "\" kann nicht angelegt werden: " +
                        systemErrorText(ec.default_error_condition().value()) + ".");
}

// Loads a text as a data file and gives its data as text.
struct Fingerprint {
    std::string dump;
    std::string error;  // the load's error instead, when it failed
};
Fingerprint fingerprint(std::string_view text, const StringList& nuggets, const LoadSource& source,
                        const ProgressFn& progress) {
    try {
        CategoryLists lists;
        const std::unique_ptr<Registries> data =
            loadText(text, countLines(text), nuggets, source, lists, nullptr, progress);
        return {dumpRegistries(*data) + dumpCategoryLists(lists), {}};
    } catch (const LoadError& e) {
        return {{}, e.what()};
    }
}

// Positions `from` to `to` of the bar for a step that reports 1 to 1000.
ProgressFn part(const ProgressFn& progress, int from, int to) {
    if (!progress) return {};
    return [progress, from, to](int position) { progress(from + (to - from) * position / 1000); };
}

}  // namespace

std::string_view processedLine(std::string_view raw) {
    const std::string_view line = trim(raw);
    return line.substr(0, commentStart(line));
}

std::string optimizedText(std::string_view text, std::size_t lineCount, const ProgressFn& progress,
                          CopyExtent extent) {
    std::string out;
    // Lines only get shorter; an LF alone may become CR LF.
    out.reserve(text.size() + lineCount);
    int position = 0;
    long long threshold = progressThreshold(lineCount, position);
    const bool whole = extent == CopyExtent::Whole;
    bool copying = whole;
    std::size_t skipped = 0;  // lines before the stretch, not yet written

    // A kept line is written once the next line is known (see
    // readWholeForNextLine).
    bool pending = false;
    std::string_view pendingRaw;
    std::string_view pendingProcessed;
    auto writePending = [&](std::string_view nextCleaned) {
        if (!pending) return;
        out.append(readWholeForNextLine(pendingRaw, nextCleaned) ? trim(pendingRaw) : pendingProcessed);
        out.append("\r\n");
        pending = false;
    };

    const char* p = text.data();
    const char* const end = p + text.size();
    for (std::size_t index = 0; p < end; ++index) {
        const char* q = line_breaks::find(p, end);
        const std::string_view raw(p, static_cast<std::size_t>(q - p));
        if (q < end && *q == '\r' && q + 1 < end && q[1] == '\n') ++q;
        p = q + 1;

        if (static_cast<long long>(index) == threshold) {
            ++position;
            if (progress) progress(position);
            threshold = progressThreshold(lineCount, position);
        }
        const std::string_view processed = processedLine(raw);
        writePending(trimRight(processed));
        if (startsWith(processed, kStartMarker)) copying = true;
        if (!whole && startsWith(processed, kStopMarker)) break;
        // In the copy the record line takes the place of line 1, a comment
        // in the data files a copy is made for. A line left out before the
        // stretch stays as an empty line, so that every line of the copy has
        // the number of the data file's line it stands for: traces and load
        // notes from a copy name the lines a modder edits.
        // Written only once a kept line follows: a file without a stretch
        // still gives an empty copy.
        if (index == 0) continue;
        if (!copying) {
            ++skipped;
            continue;
        }
        for (; skipped > 0; --skipped) out.append("\r\n");
        pending = true;
        pendingRaw = raw;
        pendingProcessed = processed;
    }
    writePending({});
    return out;
}

CopyOutcome writeOptimizedCopy(const OptimizeOptions& options, const ProgressFn& progress) {
    // Its lines have no effect; an installation without it is incomplete.
    const std::string markerFile = options.variablen + "Optimieren.txt";
    if (readTextLines(markerFile).size() < 2)
        throw FileError("Die Datei \"" + markerFile + "\" muss mindestens zwei Zeilen enthalten.");
    if (options.dataFile.empty()) throw FileError("Es ist keine Datei ausgew\xC3\xA4hlt.");
    // A copy stands for one file; the lines of a folder or of #include
    // files would need a record of every file, and a copy that misses one
    // would show old data.
    const char* const kNoCopy =
        " Eine optimierte Kopie gibt es nur f\xC3\xBCr eine einzelne Datei ohne #include-Zeilen; die Daten werden "
        "weiterhin selbst gelesen.";
    if (isDataFolder(options.dataFile)) {
        CopyOutcome outcome;
        outcome.message = "Es wurde keine optimierte Kopie erstellt: \"" + options.dataFile + "\" ist ein Ordner." +
                          kNoCopy;
        return outcome;
    }
    const StringList nuggets = readNuggetList(options.variablen);

    // Taken before the file is read: a file that changes while it is read
    // no longer matches the record, and its copy is never used.
    const std::optional<CopyRecord> record = recordOf(options.dataFile);
    FileBuffer file = FileBuffer::read(options.dataFile);
    if (!record) throw FileError("Die Datei \"" + options.dataFile + "\" kann nicht gelesen werden.");
    if (hasIncludeLine(file.view())) {
        CopyOutcome outcome;
        outcome.message = "Es wurde keine optimierte Kopie erstellt: Die Datei enth\xC3\xA4lt #include-Zeilen." +
                          std::string(kNoCopy);
        return outcome;
    }
    // Reading the file may have moved its last-access time (relatime moves
    // it on the first read after a change). The name is taken afterwards,
    // from the time the next start will find.
    const std::string name = copyName(GetFileLastAccessTime(options.dataFile));
    CopyOutcome outcome;
    const std::string folder = options.variablen + "Kopien/";
    outcome.path = folder + name;

    // What the file itself loads to; a file that does not load gets no copy.
    const Fingerprint expected = fingerprint(file.view(), nuggets, fileSource(options.dataFile), part(progress, 1, 400));
    if (!expected.error.empty()) throw LoadError("Es wurde keine optimierte Kopie erstellt.\r\n" + expected.error);

    // The copy without its lines outside the stretch, or, where those hold
    // data, with them.
    const std::string header = recordLine(*record) + "\r\n";
    std::string text;
    bool same = false;
    for (CopyExtent extent : {CopyExtent::Stretch, CopyExtent::Whole}) {
        const bool first = extent == CopyExtent::Stretch;
        const ProgressFn making = part(progress, first ? 400 : 700, first ? 550 : 750);
        const ProgressFn checking = part(progress, first ? 550 : 750, first ? 700 : 1000);
        text = header + optimizedText(file.view(), file.lineCount(), making, extent);
        const Fingerprint copied = fingerprint(text, nuggets, fileSource(options.dataFile, outcome.path), checking);
        same = copied.error.empty() && copied.dump == expected.dump;
        outcome.extent = extent;
        if (same) break;
    }
    const char* const begin = file.view().data();
    const char* const firstBreak = line_breaks::find(begin, begin + file.view().size());
    const bool firstLineHoldsData =
        !processedLine(std::string_view(begin, static_cast<std::size_t>(firstBreak - begin))).empty();
    file.release();

    if (!same) {
        // A copy of an earlier run must not stand in for the file either.
        if (findCopy(options.variablen, options.dataFile).state == FoundCopy::State::Current) {
            std::error_code ignored;
            std::filesystem::remove(platform::toPath(outcome.path), ignored);
        }
        // Line 1 of the copy holds its record: data in the file's line 1
        // has no place there.
        outcome.message = firstLineHoldsData
                              ? "Es wurde keine optimierte Kopie erstellt: In Zeile 1 der Datei stehen Daten; in der "
                                "Kopie steht dort der Vermerk, aus welcher Datei sie gemacht ist.\r\nDie Datei wird "
                                "weiterhin selbst gelesen."
                              : "Es wurde keine optimierte Kopie erstellt: Eine Kopie ohne Kommentare erg\xC3\xA4"
                                "be andere Daten als die Datei selbst.\r\nDie Datei wird weiterhin selbst gelesen.";
        return outcome;
    }
    makeFolder(folder);
    writeFile(outcome.path, text);
    outcome.written = true;
    outcome.message = outcome.extent == CopyExtent::Stretch
                          ? std::string("Es wurde erfolgreich eine optimierte Kopie erstellt.\r\n")
                          : std::string("Es wurde erfolgreich eine optimierte Kopie erstellt. Sie enth\xC3\xA4lt auch die "
                                        "Zeilen vor dem ersten #define und ab der ersten function-Zeile, weil dort "
                                        "Daten stehen, die der Loader liest; nur Kommentare sind entfernt.\r\n");
    outcome.message += "Solange exakt die selbe Datei ausgew\xC3\xA4hlt ist, wird automatisch die Kopie genommen.";
    return outcome;
}
