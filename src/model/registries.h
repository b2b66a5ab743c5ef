#pragma once
// The twelve registries of one load.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/line_map.h"
#include "model/lookups.h"
#include "model/name_index.h"
#include "model/records.h"

namespace search {
class SearchIndex;
}

// The file a load read and its size and modification time then: the line
// numbers of the records count in it.
struct SourceStamp {
    std::string Path;
    std::uintmax_t Size = 0;
    long long Time = 0;  // modification time, in the file system's own ticks
    bool Copy = false;   // an optimized copy stood in for the data file
    bool operator==(const SourceStamp&) const = default;
};

struct Registries {
    SourceStamp Source;
    // Where the scanned lines stand when they are not all the data file's
    // own (a folder, #include files); null otherwise.
    std::shared_ptr<const LineMap> Lines;
    std::vector<TGame> GameDataList;
    std::vector<Ref<TObjecte>> ObjectList;
    std::vector<TStringEntry> StringTableList;
    std::vector<Ref<TWeapon>> WeaponList;
    std::vector<Ref<TArmor>> ArmorList;
    std::vector<TExperience> ExperienceList;
    std::vector<Ref<TExperienceLevel>> ExperienceLevelList;
    std::vector<TExperienceObject> ExperienceObjectList;
    std::vector<Ref<TModifierList>> ModifierList;
    std::vector<Ref<TCommandSet>> CommandSet;
    std::vector<Ref<TCommandButton>> CommandButton;
    std::vector<Ref<TStances>> Stances;
    // Each KindOf text once (TObjecte::KindOf).
    StringList KindOfTexts;
    std::string_view kindOfText(const TObjecte& object) const {
        return object.KindOf == 0 ? std::string_view() : std::string_view(KindOfTexts[object.KindOf - 1]);
    }
    // The SpecialObjectFilters of the damage nuggets (TDamageNugget::Filter).
    std::vector<TObjectFilter> ObjectFilters;

    // Every numeric macro by name, kept in step with GameDataList, as
    // spelled and with A-Z case ignored.
    NameIndex Macros;
    NameIndex MacrosFolded{NameCase::FoldAZ};

    void addMacro(TGame g) {
        GameDataList.push_back(std::move(g));
        Macros.addNew(GameDataList);
        MacrosFolded.addNew(GameDataList);
    }
    // The game compares macro names with A-Z case ignored: the exact
    // spelling wins, otherwise the first definition that matches, as a walk
    // from the first #define finds it. nullptr when no numeric #define of
    // that name exists. A caller that notes other spellings compares the
    // found macro's Name with its own.
    const TGame* findMacro(std::string_view name) const {
        std::size_t i = Macros.first(GameDataList, name);
        if (i == NameIndex::npos) i = MacrosFolded.first(GameDataList, name);
        return i == NameIndex::npos ? nullptr : &GameDataList[i];
    }

    // Made by the first display-text search of this load; a new load brings
    // new registries and with them no index.
    mutable std::shared_ptr<const search::SearchIndex> searchIndex;

    // The report's name lookups, built on first use (model/lookups.h).
    mutable RecordLookups Lookups;
};
