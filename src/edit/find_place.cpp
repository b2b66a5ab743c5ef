#include "edit/find_place.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "arith/numbers.h"
#include "edit/line_encoding.h"
#include "loader/block_headers.h"
#include "loader/line_breaks.h"
#include "loader/line_text.h"
#include "model/text.h"

namespace {

struct Block {
    std::size_t line = 0;  // the header, 1-based scanned line
    std::size_t end = 0;   // the first line after the block
    BlockKind kind = BlockKind::None;
    std::string keyword;
    std::string name;
    std::string base;
};

bool isObjectKind(BlockKind kind) {
    return kind == BlockKind::Object || kind == BlockKind::ChildObject || kind == BlockKind::ObjectReskin;
}

// Objects of every header form are one kind: one registry holds them.
std::string kindGroup(const Block& b) { return isObjectKind(b.kind) ? "Object" : b.keyword; }

std::string quoted(std::string_view text) {
    std::string out(1, '"');
    out += text;
    out += '"';
    return out;
}

class Lines {
public:
    explicit Lines(const SourceText& source) : source_(source) {
        line_breaks::forEachLine(source.view(), [&](std::string_view line) { lines_.push_back(line); });
    }
    std::string_view raw(std::size_t line) const { return line >= 1 && line <= lines_.size() ? lines_[line - 1] : ""; }

    // Every top-level header with the line its block ends before: the next
    // header, or the start of the next file of a folder.
    const std::vector<Block>& blocks() {
        if (!blocks_.empty() || lines_.empty()) return blocks_;
        std::vector<std::size_t> ends;  // 1-based lines that end a block
        for (std::size_t start : source_.fileStarts) ends.push_back(start + 1);
        std::string store;
        HeaderReader headers;
        auto nextStart = source_.fileStarts.begin();
        for (std::size_t i = 1; i <= lines_.size(); ++i) {
            while (nextStart != source_.fileStarts.end() && *nextStart < i - 1) ++nextStart;
            if (nextStart != source_.fileStarts.end() && *nextStart == i - 1) headers.fileStart();
            const std::string_view raw = lines_[i - 1];
            if (raw.find_first_not_of(" \t") == std::string_view::npos) continue;
            const BlockHeader h = headers.next(cleanedLine(raw, store));
            if (h.kind == BlockKind::None) continue;
            ends.push_back(i);
            if (h.kind == BlockKind::Skipped) continue;
            blocks_.push_back({i, 0, h.kind, std::string(h.keyword), std::string(h.name), std::string(h.base)});
        }
        std::sort(ends.begin(), ends.end());
        for (Block& b : blocks_) {
            const auto next = std::upper_bound(ends.begin(), ends.end(), b.line);
            b.end = next == ends.end() ? lines_.size() + 1 : *next;
        }
        return blocks_;
    }

    std::size_t count() const { return lines_.size(); }
    std::string shown(std::size_t line) const { return lineText(source_.map.get(), line); }

    // The file's absolute path and the line in it.
    void place(std::size_t line, EditRequest& request) const {
        if (!source_.map) {
            request.File = sourceFileKey(source_.stamp.Path);
            request.Line = line;
            return;
        }
        const LinePlace at = source_.map->at(line);
        request.File = source_.map->Absolute.at(at.file);
        request.Line = at.line;
    }

private:
    const SourceText& source_;
    std::vector<std::string_view> lines_;
    std::vector<Block> blocks_;
};

// The code of a line without its comment, TABs as blanks: the offsets are
// those of the raw line.
std::string codeOf(std::string_view raw) {
    std::string code(raw.substr(0, commentStart(raw)));
    std::replace(code.begin(), code.end(), '\t', ' ');
    return code;
}

// The value's span in a key line "KEY = VALUE", as the loader reads one
// value; false when the line is no line of that key or has no value.
bool keyValueSpan(std::string_view raw, std::string_view key, std::size_t& start, std::size_t& length) {
    const std::string code = codeOf(raw);
    const std::string_view text = code;
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos || text.substr(at, key.size()) != key) return false;
    at += key.size();
    if (at < text.size() && text[at] != ' ' && text[at] != '=') return false;
    at = std::min(text.find_first_not_of(' ', at), text.size());
    if (at == text.size() || text[at] != '=') return false;
    const std::string_view value = firstValue(text.substr(at));
    if (value.empty()) return false;
    start = static_cast<std::size_t>(value.data() - text.data());
    length = value.size();
    return true;
}

// The value of a "#define NAME VALUE" line: all that stands after the name.
bool defineValueSpan(std::string_view raw, std::size_t& start, std::size_t& length) {
    const std::string code = codeOf(raw);
    const std::string_view text = code;
    std::size_t at = text.find("#define");
    if (at == std::string_view::npos) return false;
    at = text.find_first_not_of(' ', at + 7);                     // the name
    if (at != std::string_view::npos) at = text.find(' ', at);   // after it
    if (at != std::string_view::npos) at = text.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return false;
    const std::size_t end = text.find_last_not_of(' ') + 1;
    start = at;
    length = end - at;
    return true;
}

ValuePlaceFound placeAt(const Lines& lines, std::size_t line, std::size_t start, std::size_t length, ValuePlace place) {
    ValuePlaceFound result;
    lines.place(line, result.Request);
    const std::string_view raw = lines.raw(line);
    result.Request.Start = start;
    result.Request.Length = length;
    result.Request.OldText = decodeLine(raw.substr(start, length), encodingOf(raw));
    result.Place = place;
    result.ScannedLine = line;
    result.Shown = lines.shown(line);
    return result;
}

// The key of a line "KEY = ..." and the values after "=", or an empty key.
std::string_view lineKey(std::string_view code, std::string_view& values) {
    const std::size_t equals = code.find('=');
    if (equals == std::string_view::npos) return {};
    const std::string_view key = trim(code.substr(0, equals));
    if (key.empty() || key.find(' ') != std::string_view::npos) return {};
    values = code.substr(equals);
    return key;
}

// The keys of the lines whose value is the macro: the value itself, or the
// number after a word ("Armor = SLASH NAME", "Modifier = HEALTH NAME").
std::vector<std::string> keysNaming(std::string_view name, const Lines& lines) {
    std::vector<std::string> keys;
    for (std::size_t i = 1; i <= lines.count(); ++i) {
        const std::string_view raw = lines.raw(i);
        if (raw.find(name) == std::string_view::npos) continue;
        const std::string code = codeOf(raw);
        std::string_view values;
        const std::string_view key = lineKey(code, values);
        if (key.empty()) continue;
        std::string_view rest;
        std::string_view value = firstValue(values, &rest);
        if (!equalIgnoringCase(value, name)) value = firstValue(rest);
        if (equalIgnoringCase(value, name) && std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.emplace_back(key);
    }
    return keys;
}

ValuePlaceFound macroPlace(std::string_view name, const Registries& data, const Lines& lines) {
    const TGame* macro = data.findMacro(name);
    if (!macro) {
        std::vector<std::string> known;
        for (const TGame& g : data.GameDataList) known.push_back(g.Name);
        throw UnknownNameError("Ein Makro " + quoted(name) + " mit Zahlenwert (#define) gibt es in den Daten nicht.",
                               std::string(name), std::move(known));
    }
    std::size_t start = 0, length = 0;
    if (!defineValueSpan(lines.raw(macro->Line), start, length))
        throw EditError("Die Zeile des Makros " + quoted(name) + " (" + lines.shown(macro->Line) +
                        ") ist nicht mehr die geladene. Bitte neu laden.");
    ValuePlaceFound place = placeAt(lines, macro->Line, start, length, ValuePlace::Define);
    place.Keys = keysNaming(macro->Name, lines);
    return place;
}

// A line of the block with the span of its value.
struct ValueLine {
    std::size_t line = 0;
    std::size_t start = 0;
    std::size_t length = 0;
};

// The lines of `key` in the block, in order.
std::vector<ValueLine> keyLines(const Block& b, std::string_view key, const Lines& lines) {
    std::vector<ValueLine> found;
    ValueLine at;
    for (std::size_t i = b.line + 1; i < b.end; ++i)
        if (keyValueSpan(lines.raw(i), key, at.start, at.length)) {
            at.line = i;
            found.push_back(at);
        }
    return found;
}

// An armor's entries "Armor = TYPE VALUE" of one damage type (A to Z case
// ignored, as the game reads it), each with the span of its value.
std::vector<ValueLine> entryLines(const Block& b, std::string_view type, const Lines& lines) {
    std::vector<ValueLine> found;
    ValueLine at;
    for (std::size_t i = b.line + 1; i < b.end; ++i) {
        if (!keyValueSpan(lines.raw(i), "Armor", at.start, at.length)) continue;
        const std::string code = codeOf(lines.raw(i));
        if (!equalIgnoringCase(std::string_view(code).substr(at.start, at.length), type)) continue;
        const std::string_view value = firstValue(std::string_view(code).substr(at.start + at.length));
        if (value.empty()) continue;
        at.start = static_cast<std::size_t>(value.data() - code.data());
        at.length = value.size();
        at.line = i;
        found.push_back(at);
    }
    return found;
}

// The keys of the block's lines, each once, and an armor's damage types:
// what the block offers in place of a name it lacks.
std::vector<std::string> namesIn(const Block& b, const Lines& lines) {
    std::vector<std::string> names;
    auto add = [&names](std::string_view name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
    };
    for (std::size_t i = b.line + 1; i < b.end; ++i) {
        const std::string code = codeOf(lines.raw(i));
        std::string_view values;
        const std::string_view key = lineKey(code, values);
        add(key);
        if (b.kind == BlockKind::Armor && key == "Armor") add(firstValue(values));
    }
    return names;
}

// A block of the kind named (any kind for none); "Object" takes every object.
bool ofKind(const Block& b, std::string_view kind) {
    return kind.empty() || equalIgnoringCase(kind, b.keyword) ||
           (isObjectKind(b.kind) && equalIgnoringCase(kind, "Object"));
}

// The blocks named `name`: exactly so, else with A-Z case ignored.
std::vector<const Block*> blocksNamed(const std::vector<Block>& blocks, std::string_view name,
                                      std::string_view kind) {
    std::vector<const Block*> exact, folded;
    for (const Block& b : blocks) {
        if (!ofKind(b, kind)) continue;
        if (b.name == name) exact.push_back(&b);
        else if (equalIgnoringCase(b.name, name)) folded.push_back(&b);
    }
    return exact.empty() ? folded : exact;
}

// "KEY" or "KEY[2]" for the line number from 1, as a message shows it.
std::string keyShown(std::string_view key, std::size_t index) {
    std::string text(key);
    if (index) text += "[" + std::to_string(index) + "]";
    return text;
}

ValuePlaceFound blockKeyPlace(std::string_view kind, std::string_view blockName, std::string_view key,
                              std::size_t index, Lines& lines) {
    const std::vector<Block>& blocks = lines.blocks();
    if (!kind.empty()) {
        static const char* const kKinds[] = {"Object", "ChildObject", "ObjectReskin", "Weapon", "Armor",
                                             "ModifierList", "ExperienceLevel", "CommandSet", "CommandButton",
                                             "StanceTemplate"};
        if (std::none_of(std::begin(kKinds), std::end(kKinds), [&](const char* k) { return equalIgnoringCase(kind, k); }))
            throw EditError("Die Art " + quoted(kind) +
                            " kennt das Programm nicht; es liest Object, ChildObject, ObjectReskin, Weapon, Armor, "
                            "ModifierList, ExperienceLevel, CommandSet, CommandButton und StanceTemplate.");
    }
    const std::vector<const Block*> named = blocksNamed(blocks, blockName, kind);
    if (named.empty()) {
        std::vector<std::string> known;
        for (const Block& b : blocks)
            if (ofKind(b, kind)) known.push_back(b.name);
        throw UnknownNameError("Einen Block " + (kind.empty() ? std::string() : std::string(kind) + " ") +
                                   quoted(blockName) + " gibt es in den Daten nicht.",
                               std::string(blockName), std::move(known));
    }
    std::vector<std::string> groups;
    for (const Block* b : named)
        if (std::find(groups.begin(), groups.end(), kindGroup(*b)) == groups.end()) groups.push_back(kindGroup(*b));
    if (groups.size() > 1) {
        std::string list;
        for (std::size_t i = 0; i < groups.size(); ++i)
            list += (i == 0 ? "" : i + 1 == groups.size() ? " und " : ", ") + groups[i];
        throw EditError("Den Namen " + quoted(blockName) + " tragen Bl\xC3\xB6" "cke der Arten " + list +
                        "; bitte die Art voranstellen, etwa " + groups.back() + ":" + std::string(blockName) + "." +
                        keyShown(key, index) + ".");
    }
    // The first of that name, as the loader's lookups find it.
    const Block& block = *named.front();
    const std::string where =
        "Der Block " + block.keyword + " " + quoted(block.name) + " (" + lines.shown(block.line) + ")";
    std::vector<ValueLine> found = keyLines(block, key, lines);
    bool entry = false;
    if (found.empty() && block.kind == BlockKind::Armor) {
        found = entryLines(block, key, lines);
        entry = !found.empty();
    } else if (!found.empty() && block.kind == BlockKind::Armor && key == "Armor") {
        // The value of "Armor = SLASH 85%" is the word; the number belongs to the damage type.
        const ValueLine& first = found.front();
        const std::string type = codeOf(lines.raw(first.line)).substr(first.start, first.length);
        throw EditError(where + " nennt seine Zeilen \"Armor = ...\" je Schadensart: bitte die Schadensart angeben, "
                        "etwa Armor:" + block.name + "." + type + "=WERT.");
    }
    if (!found.empty()) {
        const std::size_t wanted = index ? index : 1;
        if (wanted > found.size()) {
            const std::string line = entry ? "Armor = " + std::string(key) + " ..." : std::string(key) + " = ...";
            const std::string lineCount =
                found.size() == 1 ? "nur eine Zeile " : "nur " + std::to_string(found.size()) + " Zeilen ";
            throw EditError(where + " hat " + lineCount + quoted(line) + ", keine " + std::to_string(wanted) + ".");
        }
        const ValueLine& at = found[wanted - 1];
        ValuePlaceFound place = placeAt(lines, at.line, at.start, at.length, ValuePlace::Key);
        place.Keys = {entry ? std::string("Armor") : std::string(key)};
        return place;
    }
    // A child that does not set the key takes its parent's value: the line
    // to change is the parent's.
    const Block* holder = &block;
    for (int depth = 0; depth < 64 && (holder->kind == BlockKind::ChildObject || holder->kind == BlockKind::ObjectReskin);
         ++depth) {
        const std::vector<const Block*> parents = blocksNamed(blocks, holder->base, "Object");
        if (parents.empty()) break;
        holder = parents.front();
        if (const std::vector<ValueLine> held = keyLines(*holder, key, lines); !held.empty())
            throw EditError(quoted(block.name) + " setzt " + std::string(key) + " nicht selbst, sondern erbt den Wert von " +
                            quoted(holder->name) + " (" + lines.shown(held.front().line) + "). Bitte --setze " +
                            holder->name + "." + keyShown(key, index) +
                            "=WERT angeben; das \xC3\xA4ndert alle, die ihn erben.");
    }
    std::string text = where + " hat keine Zeile " + quoted(std::string(key) + " = ...");
    if (block.kind == BlockKind::Armor) text += " und keinen Eintrag " + quoted("Armor = " + std::string(key) + " ...");
    throw UnknownNameError(text + ".", std::string(key), namesIn(block, lines));
}

}  // namespace

bool lineValueSpan(std::string_view raw, ValuePlace place, const Registries& data, std::size_t& start,
                   std::size_t& length) {
    if (place == ValuePlace::Define) return defineValueSpan(raw, start, length);
    const std::string code = codeOf(raw);
    const std::string_view text = code;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return false;
    std::size_t at = equals;
    // The word that names what a number is for, then the number.
    for (int value = 0; value < 2; ++value) {
        const std::string_view found = firstValue(text.substr(at));
        if (found.empty()) return false;
        start = static_cast<std::size_t>(found.data() - text.data());
        length = found.size();
        if (checkValueText(found, found, data).empty()) return true;
        at = start + length;
    }
    return false;
}

ValuePlaceFound findValuePlace(std::string_view name, const Registries& data, const SourceText& source) {
    Lines lines(source);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        if (name.empty()) throw EditError("Es fehlt der Name des Makros oder BLOCK.SCHL\xC3\x9C" "SSEL.");
        return macroPlace(name, data, lines);
    }
    std::string_view block = name.substr(0, dot);
    std::string_view key = name.substr(dot + 1);
    // "Damage[2]": the key's second line in the block.
    std::size_t index = 0;
    if (const std::size_t open = key.find('['); open != std::string_view::npos) {
        const std::string_view number = key.substr(open + 1, key.size() - open - 2);
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
        if (key.back() != ']' || error != std::errc() || end != number.data() + number.size() || index == 0)
            throw EditError(quoted(key) +
                            ": in eckigen Klammern steht die Nummer der Zeile des Schl\xC3\xBC" "ssels im Block, ab 1 "
                            "gez\xC3\xA4hlt (etwa Damage[2] f\xC3\xBCr die zweite Zeile Damage).");
        key = key.substr(0, open);
    }
    std::string_view kind;
    if (const std::size_t colon = block.find(':'); colon != std::string_view::npos) {
        kind = block.substr(0, colon);
        block = block.substr(colon + 1);
    }
    if (block.empty() || key.empty() || (kind.empty() && name.find(':') != std::string_view::npos))
        throw EditError(quoted(name) + " ist weder ein Makro noch BLOCK.SCHL\xC3\x9C" "SSEL (etwa GondorFighter.MaxHealth "
                        "oder Weapon:GondorSword.Damage).");
    ValuePlaceFound place = blockKeyPlace(kind, block, key, index, lines);
    // Only numbers follow the change through every report value.
    if (const std::string why = checkValueText(place.Request.OldText, place.Request.OldText, data); !why.empty())
        throw EditError("Der Wert von " + std::string(name) + " (" + place.Shown + ") ist " +
                        quoted(place.Request.OldText) +
                        ", keine Zahl: --setze \xC3\xA4ndert nur Zahlen, Prozentwerte und Makros mit Zahlenwert.");
    return place;
}
