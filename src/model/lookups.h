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

#include <string_view>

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
