/*
 * Finds what a typed name may mean and words the hint for a message. lookUpObject tries the object
 * names, then the display texts, and only then nearestNames, which ranks by nameDistance.
 * notFoundText turns the resulting ObjectLookup into German text.
 */
#include "search/name_suggestions.h"

#include <algorithm>
#include <unordered_set>

#include "model/lookups.h"
#include "model/text.h"

namespace search {

std::size_t nameDistance(std::string_view a, std::string_view b) {
    // Three rows of the table: two back for a swap of neighbours.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    // Building the first j characters of b from nothing takes j insertions.
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        const char ai = foldAscii(a[i - 1]);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const char bj = foldAscii(b[j - 1]);
            // The three neighbours stand for removing a character of a, inserting one of b, and
            // keeping or replacing one.
            std::size_t cost = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (ai == bj ? 0 : 1)});
            if (i > 1 && j > 1 && ai == foldAscii(b[j - 2]) && foldAscii(a[i - 2]) == bj)
                cost = std::min(cost, before[j - 2] + 1);
            current[j] = cost;
        }
        // The finished row becomes previous, the row above it becomes before, and the oldest is
        // overwritten next. The result therefore ends in previous, even when a is empty.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

std::vector<std::string> nearestNames(std::string_view typed, const std::vector<std::string_view>& names) {
    if (typed.empty()) return {};
    // Nine typed characters allow 2 edits, sixteen allow 4.
    const std::size_t limit = std::max<std::size_t>(2, typed.size() / 4);
    struct Near {
        std::size_t distance;
        std::string_view name;
    };
    std::vector<Near> near;
    std::unordered_set<std::string> seen;
    for (std::string_view name : names) {
        // A name longer or shorter by more than the limit is farther anyway;
        // most of a long list ends here without the table.
        const std::size_t gap = name.size() > typed.size() ? name.size() - typed.size() : typed.size() - name.size();
        if (gap > limit || name.empty()) continue;
        const std::size_t distance = nameDistance(typed, name);
        // Of names that differ only in case, the first spelling stays.
        if (distance > limit || !seen.insert(foldedCopy(name)).second) continue;
        near.push_back({distance, name});
    }
    // The stable sort keeps names at the same distance in the order given.
    std::stable_sort(near.begin(), near.end(), [](const Near& a, const Near& b) { return a.distance < b.distance; });
    std::vector<std::string> out;
    for (std::size_t i = 0; i < near.size() && i < kSuggestedNames; ++i) out.emplace_back(near[i].name);
    return out;
}

namespace {

// "A", "A oder B", "A, B oder C".
std::string listed(const std::vector<std::string>& names, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? last : ", ") + names[i];
    return text;
}

bool isHorde(const TObjecte& object) { return !object.Einheit.empty() || !object.Payloads.empty(); }

}  // namespace

std::string meintenSie(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    return " Meinten Sie: " + listed(names, " oder ") + "?";
}

ObjectLookup lookUpObject(const Registries& data, std::string_view typed, bool hordesOnly) {
    ObjectLookup lookup;
    if (typed.empty()) return lookup;
    if (const Ref<const TObjecte> object = findObjectIgnoringCase(data, typed)) {
        lookup.Name = object->Name;
        return lookup;
    }
    // An object shows the text of the first entry of its label.
    const std::string folded = foldedCopy(typed);
    // The insertion comes first in the condition below: a label is marked at its first entry
    // whatever the text, so a later entry of the same name cannot count. The views point into
    // data, which outlives both sets.
    std::unordered_set<std::string_view> labels, showing;
    for (const TStringEntry& entry : data.StringTableList)
        if (labels.insert(entry.Name).second && equalsFolded(entry.Wert, folded)) showing.insert(entry.Name);
    std::unordered_set<std::string> named;
    std::vector<std::string_view> names;
    for (const auto& object : data.ObjectList) {
        // The horde filter acts only after the name lookup has failed, and it limits both the
        // display-text matches and the suggestions.
        if (hordesOnly && !isHorde(*object)) continue;
        names.push_back(object->Name);
        if (!showing.empty() && showing.count(object->DisplayName) && named.insert(foldedCopy(object->Name)).second)
            lookup.Showing.push_back(object->Name);
    }
    // One object settles the text; several stay in Showing for notFoundText to list; only with
    // none are the nearest names sought.
    if (lookup.Showing.size() == 1) {
        lookup.Name = lookup.Showing.front();
        lookup.Showing.clear();
    } else if (lookup.Showing.empty()) {
        lookup.Nearest = nearestNames(typed, names);
    }
    return lookup;
}

std::string notFoundText(const ObjectLookup& lookup, std::string_view typed) {
    if (lookup.Showing.empty()) return meintenSie(lookup.Nearest);
    std::string text = " Den Anzeigetext \"";
    text += typed;
    text += "\" tragen mehrere: " + listed(lookup.Showing, " und ") + "; bitte den Namen eines davon angeben.";
    return text;
}

}  // namespace search
