/*
 * Searches objects by their display text and looks up units and hordes by name. SearchIndex folds
 * the display texts into one block and links each entry to the objects that carry its label, so a
 * search scans one string and gets pairs of object and entry positions. ObjectSuchen and
 * ObjectHits share that index, kept in the registries, and turn the pairs into lines.
 * EinheitSuchen and HordeSuchen walk the object list directly.
 */
#include "search/object_search.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "model/line_map.h"
#include "model/lookups.h"
#include "model/text.h"

namespace search {

namespace {

// Line breaks end every display text and every typed name; a text holding
// one can match nothing.
bool holdsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The key of objectsByLabel_; building the index and looking up in it must use the same one.
struct DisplayLabel {
    std::string_view operator()(const Ref<TObjecte>& object) const { return object->DisplayName; }
};

std::string hitLine(const Registries& data, std::size_t object, std::size_t entry) {
    const std::string& name = data.ObjectList[object]->Name;
    const std::string& text = data.StringTableList[entry].Wert;
    std::string line;
    line.reserve(name.size() + text.size() + 3);
    line.append(name).append(" (").append(text).append(")");
    return line;
}

// The index is built at the first search and kept in data; the reference holds until it is
// replaced there.
const SearchIndex& searchIndex(const Registries& data) {
    // The registries stay as loaded until the next load replaces them all, and
    // with them this index; the check only guards against records added later.
    if (!data.searchIndex || !data.searchIndex->matches(data))
        data.searchIndex = std::make_shared<const SearchIndex>(data);
    return *data.searchIndex;
}

}  // namespace

SearchIndex::SearchIndex(const Registries& data)
    : objects_(data.ObjectList.data()),
      objectCount_(data.ObjectList.size()),
      entries_(data.StringTableList.data()),
      entryCount_(data.StringTableList.size()) {
    std::size_t total = 0;
    for (const TStringEntry& entry : data.StringTableList) total += entry.Wert.size() + 1;
    folded_.reserve(total);
    start_.reserve(data.StringTableList.size() + 1);
    for (const TStringEntry& entry : data.StringTableList) {
        start_.push_back(folded_.size());
        // An inner line feed becomes a carriage return, so a line feed stands only at the end of
        // an entry and no offset shifts. findObjects turns away texts holding either character, so
        // no hit crosses into the next entry.
        for (char c : entry.Wert) folded_.push_back(c == '\n' ? '\r' : foldAscii(c));
        folded_.push_back('\n');
    }
    // The extra start gives the last entry an end at start_[e + 1] like the others.
    start_.push_back(folded_.size());

    objectsByLabel_ = NameIndex(data.ObjectList, NameCase::Exact, DisplayLabel{});
    firstObject_.reserve(data.StringTableList.size());
    for (const TStringEntry& entry : data.StringTableList)
        firstObject_.push_back(objectsByLabel_.first(data.ObjectList, entry.Name, DisplayLabel{}));
}

// Compares where the lists stand and how long they are, not what they hold.
bool SearchIndex::matches(const Registries& data) const {
    return objects_ == data.ObjectList.data() && objectCount_ == data.ObjectList.size() &&
           entries_ == data.StringTableList.data() && entryCount_ == data.StringTableList.size();
}

// False tells the caller to stop because the limit is reached, even if by this entry's last
// object.
bool SearchIndex::addLines(std::size_t entry, std::vector<std::pair<std::size_t, std::size_t>>& lines,
                           std::size_t limit) const {
    for (std::size_t object = firstObject_[entry]; object != NameIndex::npos; object = objectsByLabel_.next(object)) {
        if (lines.size() >= limit) return false;
        lines.emplace_back(object, entry);
    }
    return lines.size() < limit;
}

std::vector<std::string> SearchIndex::find(const Registries& data, std::string_view text) const {
    std::vector<std::string> lines;
    for (const auto& [object, entry] : findObjects(text)) lines.push_back(hitLine(data, object, entry));
    return lines;
}

std::vector<std::pair<std::size_t, std::size_t>> SearchIndex::findObjects(std::string_view text) const {
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    // An empty text occurs in no display text.
    if (text.empty() || holdsLineBreak(text)) return lines;
    const std::string wanted = foldedCopy(text);
    constexpr std::size_t kUnlimited = static_cast<std::size_t>(-1);

    const std::size_t entries = start_.size() - 1;
    // This pass has no limit: objects whose text begins with the search text are listed even
    // beyond kObjectSearchLines, and the second pass only fills up to that number.
    for (std::size_t e = 0; e < entries; ++e) {
        const std::string_view entry = foldedEntry(e);
        // The size test must come first: wanted holds at least one character, so entry[0] and the
        // comparison then stay inside the entry.
        if (entry.size() >= wanted.size() && entry[0] == wanted[0] &&
            std::memcmp(entry.data(), wanted.data(), wanted.size()) == 0)
            addLines(e, lines, kUnlimited);
    }
    if (lines.size() >= kObjectSearchLines) return lines;

    // The entries that hold the text only further on, in order: the first hit
    // at or after the start of an entry is that entry's first occurrence.
    const char* const begin = folded_.data();
    const char* const end = begin + folded_.size();
    std::size_t e = 0;
    const char* from = begin;
    while (from < end) {
        const std::size_t at = folded_.find(wanted, static_cast<std::size_t>(from - begin));
        if (at == std::string_view::npos) break;
        while (start_[e + 1] <= at) ++e;
        // A hit at the start of an entry was listed by the first pass. Going on at the next entry
        // keeps one from being listed twice: with "abc" and "xab" the starts are 0, 4 and 8; "ab"
        // hits at 0, which is skipped, then at 5, which is listed, and the scan ends at 8.
        if (at != start_[e] && !addLines(e, lines, kObjectSearchLines)) break;
        from = begin + start_[e + 1];
    }
    return lines;
}

std::vector<std::string> ObjectSuchen(const Registries& data, std::string_view text) {
    return searchIndex(data).find(data, text);
}

bool standsAside(std::string_view file) {
    static constexpr std::string_view kAside[] = {"cinematic", "obsolete", "unused"};
    const std::size_t lastSlash = file.rfind('/');
    if (lastSlash == std::string_view::npos) return false;
    // Only folders count, and a word may be part of a longer one: "data/unused_old/a.ini" stands
    // aside, "data/unused.ini" does not.
    const std::string folders = foldedCopy(file.substr(0, lastSlash));
    return std::any_of(std::begin(kAside), std::end(kAside),
                       [&](std::string_view word) { return folders.find(word) != std::string::npos; });
}

std::vector<ObjectHit> ObjectHits(const Registries& data, std::string_view text) {
    std::vector<ObjectHit> hits;
    const LineMap* lines = data.Lines.get();
    for (const auto& [object, entry] : searchIndex(data).findObjects(text)) {
        const LineNo line = data.ObjectList[object]->Line;
        ObjectHit hit;
        hit.line = hitLine(data, object, entry);
        if (line != 0) hit.place = lineText(lines, line);
        if (lines && line != 0) hit.aside = standsAside(lines->fileOf(lines->at(line)));
        hits.push_back(std::move(hit));
    }
    // Hits that stand aside go last; within both groups the order of the search stays.
    std::stable_partition(hits.begin(), hits.end(), [](const ObjectHit& hit) { return !hit.aside; });
    return hits;
}

std::vector<std::string> EinheitSuchen(const Registries& data, std::string_view text) {
    const std::string wanted = foldedCopy(text);
    for (const auto& object : data.ObjectList)
        if (equalsFolded(object->Name, wanted)) {
            // Fewer than two payloads give a list of exactly one element, the Einheit as stored.
            if (object->Payloads.size() < 2) return {object->Einheit};
            std::vector<std::string> units;
            for (const HordeMember& member : hordeMembers(*object)) units.push_back(member.Name);
            return units;
        }
    return {};
}

std::vector<std::string> HordeSuchen(const Registries& data, std::string_view text) {
    const std::string wanted = foldedCopy(text);
    std::vector<std::string> lines;
    // Einheit and payloads are tested in one condition, so an object is listed once even when
    // several of them match.
    for (const auto& object : data.ObjectList)
        if (equalsFolded(object->Einheit, wanted) ||
            std::any_of(object->Payloads.begin(), object->Payloads.end(),
                        [&](const TPayload& payload) { return equalsFolded(payload.Name, wanted); }))
            lines.push_back(object->Name);
    return lines;
}

}  // namespace search
