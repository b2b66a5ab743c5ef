#pragma once
// Name lookups of the report: the object by its name ignoring the case of
// A to Z, a weapon or an armor by its exact name. Each answers with the
// record that a walk from the front of the registry finds first, but in
// constant time: an evaluation looks names up dozens of times in
// registries of tens of thousands of records.
//
// The index of a registry is built on its first lookup and kept with the
// registries (a new load brings new, empty ones). Registries do not change
// after a load; a list that has grown since is indexed anew. Building on
// first use makes a lookup a write: one thread at a time.

#include <cstddef>
#include <string_view>
#include <vector>

#include "model/records.h"

struct Registries;

// Positions of a list's names, first occurrence only. Holds positions, not
// names, so a copy of the registries keeps a valid index of its own lists.
class FirstMatchIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    bool builtFor(std::size_t count) const { return built_ && count_ == count; }
    // `nameAt(i)` gives the i-th name; `foldCase` compares A to Z as a to z.
    template <class NameAt>
    void build(std::size_t count, NameAt nameAt, bool foldCase);
    template <class NameAt>
    std::size_t find(std::string_view name, NameAt nameAt) const;

private:
    struct Slot {
        std::size_t hash = 0;
        std::size_t position = npos;
    };
    std::size_t hashOf(std::string_view name) const;
    bool same(std::string_view a, std::string_view b) const;

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    bool built_ = false;
    bool foldCase_ = false;
};

struct RecordLookups {
    FirstMatchIndex Objects;  // lower-cased names
    FirstMatchIndex Weapons;
    FirstMatchIndex Armors;
};

// The first object whose name equals `name` when both are lower-cased
// (A to Z only); nullptr when there is none.
Ref<const TObjecte> findObjectIgnoringCase(const Registries& data, std::string_view name);
// The first weapon or armor of exactly that name; nullptr when there is none.
Ref<const TWeapon> findWeapon(const Registries& data, std::string_view name);
Ref<const TArmor> findArmor(const Registries& data, std::string_view name);

// Lower case of the letters A to Z only, as the report's lookup compares.
char lowerAscii(char c);
// Equal when the letters A to Z count as a to z.
bool equalIgnoringCase(std::string_view a, std::string_view b);

// ---- implementation of the templates -------------------------------------------

template <class NameAt>
void FirstMatchIndex::build(std::size_t count, NameAt nameAt, bool foldCase) {
    foldCase_ = foldCase;
    count_ = count;
    built_ = true;
    std::size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    slots_.assign(capacity, Slot{});
    const std::size_t mask = capacity - 1;
    for (std::size_t position = 0; position < count; ++position) {
        const std::string_view name = nameAt(position);
        const std::size_t hash = hashOf(name);
        std::size_t i = hash & mask;
        while (slots_[i].position != npos && !(slots_[i].hash == hash && same(nameAt(slots_[i].position), name)))
            i = (i + 1) & mask;
        if (slots_[i].position == npos) slots_[i] = Slot{hash, position};  // a later namesake never wins
    }
}

template <class NameAt>
std::size_t FirstMatchIndex::find(std::string_view name, NameAt nameAt) const {
    if (slots_.empty()) return npos;
    const std::size_t mask = slots_.size() - 1;
    const std::size_t hash = hashOf(name);
    std::size_t i = hash & mask;
    while (slots_[i].position != npos) {
        if (slots_[i].hash == hash && same(nameAt(slots_[i].position), name)) return slots_[i].position;
        i = (i + 1) & mask;
    }
    return npos;
}
