#pragma once
// The three lookups behind the search buttons: objects by the text the game
// displays for them, the unit inside a horde, and the hordes around a unit.
// Each returns the lines for the list box, in the order found. Texts are used
// as typed, untrimmed; case is ignored for A to Z only.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/registries.h"

namespace search {

// The prefix pass lists every hit; inner hits fill the list up to this many lines.
inline constexpr std::size_t kObjectSearchLines = 20;

// One line "Name (Wert)" per object whose display label names a string-table
// entry that matches: first the entries whose text begins with `text`, all
// of them, in string-table order; then, while fewer than 20 lines stand,
// the entries that contain it only further on. Several objects naming one
// entry give a line each, in object order.
std::vector<std::string> ObjectSuchen(const Registries& data, std::string_view text);

// One line of the display-text search with where its object stands.
struct ObjectHit {
    std::string line;    // "Name (Wert)", as ObjectSuchen gives it
    std::string place;   // "data/ini/units.ini:12", or "Zeile 12" in a single data file
    bool aside = false;  // stands in a folder of copies the game does not field
};

// The lines of ObjectSuchen with their places, the hits that stand aside
// after the others, each part in the order ObjectSuchen gives. A mod keeps
// cinematic copies and retired objects under the same display text as the
// playable unit; they only crowd the list's top.
std::vector<ObjectHit> ObjectHits(const Registries& data, std::string_view text);

// True when a folder of `file` (a path with "/", relative to the mod; not
// the file's own name) is named like "cinematic", "obsolete" or "unused",
// case ignored: "Cinematics/", "_obsolete/", "unused_units/".
bool standsAside(std::string_view file);

// The unit of the first object named `text`: one line (empty for an object
// that is no horde), or none when no object has that name.
std::vector<std::string> EinheitSuchen(const Registries& data, std::string_view text);

// The name of every object whose unit is `text`, in object order.
std::vector<std::string> HordeSuchen(const Registries& data, std::string_view text);

// What the display-text search needs to answer without walking the object
// list once per matching entry: the folded texts of the string table in one
// block, and for each entry the objects that name its label. Built by the
// first search after a load and kept with the registries it was made from.
class SearchIndex {
public:
    explicit SearchIndex(const Registries& data);
    // False when the registries changed since, so the index must be made anew.
    bool matches(const Registries& data) const;
    std::vector<std::string> find(const Registries& data, std::string_view text) const;
    // The same hits as (object, string-table entry) pairs.
    std::vector<std::pair<std::size_t, std::size_t>> findObjects(std::string_view text) const;

private:
    std::string_view foldedEntry(std::size_t entry) const {
        return std::string_view(folded_).substr(start_[entry], start_[entry + 1] - start_[entry] - 1);
    }
    // Adds the lines of one entry until `limit` lines stand; false when it is reached.
    bool addLines(std::size_t entry, std::vector<std::pair<std::size_t, std::size_t>>& lines, std::size_t limit) const;

    // Every display text folded, each followed by a line feed, which no
    // display text holds, so that a hit never runs from one into the next.
    std::string folded_;
    std::vector<std::size_t> start_;  // entry i is folded_[start_[i], start_[i + 1] - 1)
    NameIndex objectsByLabel_;           // the objects by display label, in object order
    std::vector<std::size_t> firstObject_;  // entry -> the first object naming its label, or npos

    const void* objects_ = nullptr;
    std::size_t objectCount_ = 0;
    const void* entries_ = nullptr;
    std::size_t entryCount_ = 0;
};

}  // namespace search
