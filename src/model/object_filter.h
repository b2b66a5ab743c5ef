#pragma once
// Whom a damage nugget reaches: the game's reading of an object filter
// (a nugget's SpecialObjectFilter), applied to the one object a report
// fights. The rules follow the game's own order:
//
//  1. a relationship word (ALLIES, ENEMIES, NEUTRAL, SAME_PLAYER) limits the
//     filter to objects of those relationships; the one fought is an enemy;
//  2. `+Name` admits the object of that name, `-Name` refuses it, before
//     any kind counts;
//  3. `-KIND` refuses every object of that kind;
//  4. then the rule word: ALL admits the rest, ANY an object with at least
//     one of the `+KIND` kinds, NONE one with every `+KIND` kind; ANY or
//     NONE without a `+KIND` admit no object by its kinds.
//
// An X of `+X` / `-X` is an object's name when the data hold an object of
// that name (A to Z case ignored, as every lookup of the tool), otherwise
// a KindOf word. GOOD and EVIL (the players' sides) are read and ignored:
// the tool knows no player.

#include <string_view>

#include "model/records.h"

struct Registries;

// Reads the text after "SpecialObjectFilter =".
TObjectFilter readObjectFilter(std::string_view text);

// The one a nugget is to hit: its name and its KindOf words.
struct FilterTarget {
    std::string_view Name;
    std::string_view Kinds;
};

// The KindOf words of an object as the data give them (empty without a
// KindOf line): every kind test of a filter asks here.
std::string_view kindOfWords(const Registries& data, const TObjecte& object);

// The nugget's filter, nullptr for none.
const TObjectFilter* filterOf(const Registries& data, const TDamageNugget& nugget);

// Whether the filter admits the target (see the rules above). A filter the
// game does not apply (unreadable, or NONE without a `+` entry) admits all.
bool admits(const Registries& data, const TObjectFilter& filter, const FilterTarget& target);

// Whether the filter can admit an object only by its name (NONE +Name, ANY
// without a kind): its nugget hits no unit but the ones named, typically
// the unit itself, and is no part of a unit's damage against others.
bool admitsOnlyNamed(const Registries& data, const TObjectFilter& filter);

// Whether a nugget counts: against `target` when given, else unless its
// filter admits only named objects.
bool nuggetCounts(const Registries& data, const TDamageNugget& nugget, const FilterTarget* target);
