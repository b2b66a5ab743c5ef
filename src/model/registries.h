#pragma once
// The twelve registries of one load and the globals of the main window.

#include <string>
#include <vector>

#include "model/lookups.h"
#include "model/records.h"

namespace search {
class SearchIndex;
}

// Looks macros up by name the way a walk from the first #define would:
// the first definition of a name wins. Open addressing over positions in
// the macro list: no allocation per macro, and the names are not copied.
class MacroIndex {
public:
    void add(const std::vector<TGame>& list, std::size_t position);
    // nullptr when no numeric #define of that name exists.
    const TGame* find(const std::vector<TGame>& list, std::string_view name) const;
    void clear() {
        slots_.clear();
        used_ = 0;
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::size_t position = kEmpty;
    };
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
    std::size_t probe(const std::vector<TGame>& list, std::string_view name, std::size_t hash) const;
    void grow();

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

struct Registries {
    std::vector<TGame> GameDataList;
    std::vector<Ref<TObjecte>> ObjectList;
    std::vector<TLotr> LotrList;
    std::vector<Ref<TWeapon>> WeaponList;
    std::vector<Ref<TArmor>> ArmorList;
    std::vector<TExperience> ExperienceList;
    std::vector<Ref<TExperienceLevel>> ExperienceLevelList;
    std::vector<TExperienceObject> ExperienceObjectList;
    std::vector<Ref<TModifierList>> ModifierList;
    std::vector<Ref<TCommandSet>> CommandSet;
    std::vector<Ref<TCommandButton>> CommandButton;
    std::vector<Ref<TStances>> Stances;

    // First definition of every numeric macro, kept in step with GameDataList.
    MacroIndex Macros;

    void addMacro(TGame g) {
        GameDataList.push_back(std::move(g));
        Macros.add(GameDataList, GameDataList.size() - 1);
    }
    const TGame* findMacro(std::string_view name) const { return Macros.find(GameDataList, name); }

    // Made by the first display-text search of this load; a new load brings
    // new registries and with them no index.
    mutable std::shared_ptr<const search::SearchIndex> searchIndex;

    // The report's name lookups, built on first use (model/lookups.h).
    mutable RecordLookups Lookups;
};

// ---- globals of the main unit ------------------------------------------------
// The registries of the last load that completed; a load builds a new set
// aside and puts it here only when it has finished.
extern Registries Data;

extern std::string Datei;
extern bool Analyse;
extern bool Button;
extern bool Horde1;
extern bool Horde2;
extern bool Einheit2;
extern bool Anzeigen;
extern bool bAutocomplete1;
extern bool bAutocomplete2;
extern bool bAutocomplete3;
extern bool bAutocomplete4;
extern int Level;
