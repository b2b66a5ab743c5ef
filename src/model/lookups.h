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

// A horde's count of `unit` (A-Z case ignored): its payload's count where
// the horde names several units, else the horde's slots, as a horde of one
// unit always counted.
double memberCount(const TObjecte& horde, std::string_view unit);
// The payloads of the horde's other units than `unit`, in order; none for a
// horde of one unit.
std::vector<const TPayload*> otherMembers(const TObjecte& horde, std::string_view unit);
// A horde's total of a value: every member's count times its value, for
// `unit` with memberCount; a member whose value `valueOf` does not know
// (nullopt) adds nothing. nullopt when no member has a value.
std::optional<double> hordeTotal(const TObjecte& horde, std::string_view unit,
                                 const std::function<std::optional<double>(const std::string& member)>& valueOf);
