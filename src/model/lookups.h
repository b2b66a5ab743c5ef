#pragma once
// Name lookups of the report: the object by its name ignoring the case of
// A to Z, a weapon or an armor by its exact name. Each answers with the
// record that a walk from the front of the registry finds first, but in
// constant time: an evaluation looks names up dozens of times in
// registries of tens of thousands of records.
//
// The index of a registry is built on its first lookup and kept with the
// registries (a new load brings new, empty ones). Registries do not change
// after a load; records added since are indexed when they are looked for. Building on
// first use makes a lookup a write: one thread at a time.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/name_index.h"
#include "model/records.h"

struct Registries;

struct RecordLookups {
    NameIndex Objects{NameCase::FoldAZ};
    NameIndex Weapons;
    NameIndex Armors;
};

// The first object whose name equals `name` when both are lower-cased
// (A to Z only); nullptr when there is none.
Ref<const TObjecte> findObjectIgnoringCase(const Registries& data, std::string_view name);
// The first weapon or armor of exactly that name; nullptr when there is none.
Ref<const TWeapon> findWeapon(const Registries& data, std::string_view name);
Ref<const TArmor> findArmor(const Registries& data, std::string_view name);

// ---- hordes of several units --------------------------------------------------

// One unit of a horde with all its payload lines: the game fields every
// line, so the counts of one unit's lines add up.
struct HordeMember {
    std::string Name;  // as its first line writes it
    double Count = 0;
    std::vector<const TPayload*> Lines;  // in the order of the file
};
// Each unit of the horde once (A-Z case ignored), in the order of its first
// line; none for a horde of one payload line.
std::vector<HordeMember> hordeMembers(const TObjecte& horde);
// A horde's count of `unit` (A-Z case ignored): the sum of its payload lines
// where the horde has several lines, else the horde's slots, as a horde of
// one line always counted.
double memberCount(const TObjecte& horde, std::string_view unit);
// The horde's other units than `unit`, in order, each with its summed
// count; none for a horde of one payload line.
std::vector<HordeMember> otherMembers(const TObjecte& horde, std::string_view unit);
// A horde's total of a value: every member's count times its value, for
// `unit` with memberCount; a member whose value `valueOf` does not know
// (nullopt) adds nothing. nullopt when no member has a value.
std::optional<double> hordeTotal(const TObjecte& horde, std::string_view unit,
                                 const std::function<std::optional<double>(const std::string& member)>& valueOf);

// The object `object` is built as: the first of its BuildVariations that
// names an object (A-Z case ignored), with its place in the list; null
// where it names none, and the object is built as itself.
struct BuiltVariation {
    Ref<const TObjecte> Object;
    std::size_t Index = 0;
};
BuiltVariation builtVariation(const Registries& data, const TObjecte& object);
