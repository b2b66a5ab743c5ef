#pragma once
// Names that forgive a typing error: the names nearest to one that the data
// do not have, and the object a typed text means when it is no object's
// name but the display text of exactly one. Pure: data in, names out.
//
//     const ObjectLookup found = lookUpObject(data, "Feldherr Arandor");
//     if (found.Name.empty()) message += notFoundText(found, typed);

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/registries.h"

namespace search {

// A message names at most this many.
inline constexpr std::size_t kSuggestedNames = 3;

// The edit distance of two names with A to Z as a to z: an inserted,
// removed or replaced character costs one, and so does a swap of two
// neighbours ("Fihgter" for "Fighter").
std::size_t nameDistance(std::string_view a, std::string_view b);

// Up to three of `names` nearest to `typed`, nearest first, names at the same
// distance in the order given; only names within max(2, length of typed / 4),
// each name once (A to Z case ignored). None for an empty text.
std::vector<std::string> nearestNames(std::string_view typed, const std::vector<std::string_view>& names);

// " Meinten Sie: A, B oder C?" to append to a message, or nothing for no names.
std::string meintenSie(const std::vector<std::string>& names);

// What a typed object name means. `Name` is the object's name when the text
// is one (A to Z case ignored; an exact name always wins), or else the
// display text of exactly one object; empty otherwise. `Showing` holds the
// objects when a display text names several, `Nearest` the nearest names
// when nothing matched. `hordesOnly` takes and suggests only hordes
// (objects with an InitialPayload) where the text is no object's name.
struct ObjectLookup {
    std::string Name;
    std::vector<std::string> Showing;
    std::vector<std::string> Nearest;
};
ObjectLookup lookUpObject(const Registries& data, std::string_view typed, bool hordesOnly = false);

// The German text to append to the message that `typed` names no object:
// the objects that show it as their display text, or the nearest names.
std::string notFoundText(const ObjectLookup& lookup, std::string_view typed);

}  // namespace search
