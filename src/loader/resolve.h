#pragma once
// Links the records of one load after the scan: warhead damage merged into
// the weapons, stance and level modifiers, command buttons, child objects
// completed from their parents, experience levels in rank order.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/name_index.h"
#include "model/registries.h"

// The lookups of the resolution walk a registry in list order, so first(),
// last() and each occurrence in turn give what the walk would find.
template <class T>
using IndexedRecords = IndexedList<std::vector<Ref<T>>>;

// The registries of a load by name, built once after the scan: the names do
// not change while the records are linked, and the load notes look up the
// same names afterwards.
struct RegistryIndex {
    explicit RegistryIndex(const Registries& data);
    IndexedRecords<TObjecte> objects;
    IndexedRecords<TWeapon> weapons;
    IndexedRecords<TStances> stances;
    IndexedRecords<TCommandSet> commandSets;
    IndexedRecords<TCommandButton> buttons;
    IndexedRecords<TModifierList> modifierLists;
    IndexedRecords<TExperienceLevel> levels;
    IndexedList<std::vector<TStringEntry>> texts;
    IndexedList<std::vector<TExperienceObject>> experienceGroups;  // the object names of non-numeric #define lines
    IndexedList<std::vector<TExperience>> experienceTargets;       // the TargetNames of experience levels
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
