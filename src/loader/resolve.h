#pragma once
// Links the records of one load after the scan: warhead damage merged into
// the weapons, stance and level modifiers, command buttons, child objects
// completed from their parents, experience levels in rank order.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/registries.h"

// Positions of every record by name, in list order. The lookups of the
// resolution walk a registry in the same order, so first(), last() and each
// occurrence in turn give what the walk would find. Open addressing keeps
// the index in two flat arrays: a load builds several over tens of
// thousands of names.
class NameIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    template <class List, class NameOf>
    NameIndex(const List& list, NameOf nameOf) : next_(list.size(), npos) {
        std::size_t capacity = 16;
        while (capacity < list.size() * 2) capacity *= 2;
        slots_.resize(capacity);
        mask_ = capacity - 1;
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string_view name = nameOf(list[i]);
            const std::size_t hash = hashOf(name);
            Slot& slot = find(name, hash);
            if (slot.first == npos) {
                slot.name = name;
                slot.hash = hash;
                slot.first = slot.last = i;
            } else {
                next_[slot.last] = i;
                slot.last = i;
            }
        }
    }
    std::size_t first(std::string_view name) const { return findConst(name, hashOf(name)).first; }
    // The same with the name's hashOf already at hand.
    std::size_t first(std::string_view name, std::size_t hash) const { return findConst(name, hash).first; }
    std::size_t last(std::string_view name) const { return findConst(name, hashOf(name)).last; }
    // The position after `position` with the same name, or npos.
    std::size_t next(std::size_t position) const { return next_[position]; }
    static std::size_t hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }

private:
    struct Slot {
        std::string_view name;
        std::size_t hash = 0;  // compared first: names of one length are common
        std::size_t first = npos;
        std::size_t last = npos;
    };
    Slot& find(std::string_view name, std::size_t hash) {
        std::size_t i = hash & mask_;
        while (slots_[i].first != npos && (slots_[i].hash != hash || slots_[i].name != name)) i = (i + 1) & mask_;
        return slots_[i];
    }
    const Slot& findConst(std::string_view name, std::size_t hash) const {
        return const_cast<NameIndex*>(this)->find(name, hash);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::vector<std::size_t> next_;
};

// The name of a record, held directly or through a shared reference.
struct RecordNameOf {
    template <class R>
    std::string_view operator()(const Ref<R>& record) const { return record->Name; }
    template <class R>
    std::string_view operator()(const R& record) const { return record.Name; }
};
inline constexpr RecordNameOf recordName{};

// The registries of a load by name, built once after the scan: the names do
// not change while the records are linked, and the load notes look up the
// same names afterwards.
struct RegistryIndex {
    explicit RegistryIndex(const Registries& data);
    NameIndex objects;
    NameIndex weapons;
    NameIndex stances;
    NameIndex commandSets;
    NameIndex buttons;
    NameIndex modifierLists;
    NameIndex levels;
    NameIndex texts;
    NameIndex experienceGroups;   // the object names of non-numeric #define lines
    NameIndex experienceTargets;  // the TargetNames of experience levels
};

// An error of the resolution that belongs to one record, named by its
// registry and position; the load names the record's header line.
class ResolveError : public std::runtime_error {
public:
    enum class Block { Weapon, ExperienceLevel };
    ResolveError(const std::string& reason, Block block, std::size_t index)
        : std::runtime_error(reason), block(block), index(index) {}
    Block block;
    std::size_t index;
};

// Throws ResolveError when the records cannot be linked (a level without a
// whole-number rank where an object has several levels, warheads that copy
// without end).
void resolveReferences(Registries& data);
void resolveReferences(Registries& data, const RegistryIndex& index);
