#include "loader/resolve.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "arith/numbers.h"

namespace {

constexpr std::size_t npos = NameIndex::npos;

// What copying texts costs, in bytes: their characters and the string
// itself. Counting entries alone would let long texts and long condition
// lists be copied without bound.
std::size_t copyCost(const std::string& text) { return sizeof(std::string) + text.size(); }
std::size_t copyCost(const StringList& texts) {
    std::size_t cost = 0;
    for (const auto& text : texts) cost += copyCost(text);
    return cost;
}
std::size_t copyCost(const TDamageNugget& n) {
    return copyCost(n.Name) + copyCost(n.DamageType) + copyCost(n.Required) + copyCost(n.Forbidden);
}
std::size_t copyCost(const TWeapon& weapon) {
    std::size_t cost = copyCost(weapon.StringList);
    for (const auto& nugget : weapon.DamageNugget) cost += copyCost(nugget);
    return cost;
}

// Self-referencing warheads, or chains of weapons that each name the one
// before twice, double a weapon's nuggets with every step; real data copy
// a fraction of what the weapons hold (a fifth in generated game-sized
// data). Far beyond that the data are broken, and going on would only keep
// the window frozen and exhaust the memory.
std::size_t mergeBudget(const Registries& data) {
    std::size_t own = 0;
    for (const auto& weapon : data.WeaponList) own += copyCost(*weapon);
    return std::max<std::size_t>(std::size_t{8} << 20, 4 * own);
}

// Room for `more` elements, growing geometrically: a weapon that takes the
// nuggets of thousands of warheads must not move its list for each.
template <class T>
void makeRoom(std::vector<T>& list, std::size_t more) {
    if (list.capacity() - list.size() < more) list.reserve(std::max(list.size() + more, 2 * list.capacity()));
}

void mergeWarheads(Registries& data, const IndexedRecords<TWeapon>& weapons) {
    const std::size_t budget = mergeBudget(data);
    std::size_t merged = 0;
    const std::size_t weaponCount = data.WeaponList.size();
    for (std::size_t w = 0; w < weaponCount; ++w) {
        TWeapon& weapon = *data.WeaponList[w];
        const std::size_t warheadCount = weapon.Warhead.size();
        for (std::size_t h = 0; h < warheadCount; ++h) {
            for (std::size_t v = weapons.first(weapon.Warhead[h].Name); v != npos; v = weapons.next(v)) {
                TWeapon& source = *data.WeaponList[v];
                const TWarhead& warhead = weapon.Warhead[h];
                const std::size_t nuggetCount = source.DamageNugget.size();
                const std::size_t lineCount = source.StringList.size();
                merged += copyCost(source) + nuggetCount * (copyCost(warhead.Required) + copyCost(warhead.Forbidden));
                if (merged > budget)
                    throw ResolveError(
                        "Die Sprengk\xC3\xB6" "pfe (WarheadTemplateName) der Waffe \"" + weapon.Name +
                        "\" ergeben zu viele Schadenseintr\xC3\xA4ge. Vermutlich verweisen Waffen im Kreis aufeinander "
                        "oder viele Waffen tragen denselben Namen.",
                        ResolveError::Block::Weapon, w);
                makeRoom(weapon.DamageNugget, nuggetCount);
                for (std::size_t d = 0; d < nuggetCount; ++d) {
                    const TDamageNugget& from = source.DamageNugget[d];
                    TDamageNugget copy;
                    copy.Name = from.Name;
                    copy.Damage = from.Damage;
                    copy.DamageType = from.DamageType;
                    copy.DamageAdd = from.DamageAdd;
                    copy.DamageLine = from.DamageLine;
                    copy.Filter = from.Filter;
                    copy.Required = from.Required;
                    copy.Required.insert(copy.Required.end(), warhead.Required.begin(), warhead.Required.end());
                    copy.Forbidden = from.Forbidden;
                    copy.Forbidden.insert(copy.Forbidden.end(), warhead.Forbidden.begin(), warhead.Forbidden.end());
                    weapon.DamageNugget.push_back(std::move(copy));
                }
                makeRoom(weapon.StringList, lineCount);
                for (std::size_t l = 0; l < lineCount; ++l) weapon.StringList.push_back(source.StringList[l]);
                // The lines and parts go along, so that a trace names the
                // warhead weapon's lines the values were read from.
                if (source.Duration > 0) {
                    weapon.Duration = source.Duration;
                    weapon.DurationLine = source.DurationLine;
                    weapon.DurationBase = source.DurationBase;
                    weapon.DurationDelay = source.DurationDelay;
                    weapon.DelayLine = source.DelayLine;
                    weapon.DurationKey = source.DurationKey;
                    weapon.WithDelay = source.WithDelay;
                }
                if (source.Range > 0) {
                    weapon.Range = source.Range;
                    weapon.RangeLine = source.RangeLine;
                }
            }
        }
    }
}

void linkStances(Registries& data, const IndexedRecords<TModifierList>& modifierLists) {
    for (auto& stances : data.Stances) {
        // Of several lists with the same name the last one wins.
        std::size_t i = modifierLists.last(stances->Offensiv);
        if (i != npos) stances->OffensivModifierList = data.ModifierList[i];
        i = modifierLists.last(stances->Normal);
        if (i != npos) stances->NormalModifierList = data.ModifierList[i];
        i = modifierLists.last(stances->Deffensiv);
        if (i != npos) stances->DeffensivModifierList = data.ModifierList[i];
    }
}

void linkLevelModifiers(Registries& data, const IndexedRecords<TModifierList>& modifierLists) {
    std::vector<const TModifierList*> found;
    for (auto& level : data.ExperienceLevelList) {
        found.clear();
        for (const std::string& name : level->Modifiers)
            if (std::size_t i = modifierLists.first(name); i != npos) found.push_back(data.ModifierList[i].get());
        if (found.empty()) continue;
        level->MDuration = found.front()->Duration;
        level->MUpgrade = found.front()->Upgrade;
        if (found.size() == 1) {
            level->MModifier = found.front()->Modifier;
            continue;
        }
        auto lines = std::make_shared<ModifierLines>();
        for (const TModifierList* list : found) lines->insert(lines->end(), list->Modifier->begin(), list->Modifier->end());
        level->MModifier = std::move(lines);
    }
}

void linkButtonTexts(Registries& data, const IndexedList<std::vector<TStringEntry>>& texts) {
    // The game finds a label with A-Z case ignored; the exact spelling wins.
    std::optional<IndexedList<std::vector<TStringEntry>>> folded;
    for (auto& button : data.CommandButton) {
        for (const std::string& label : button->TextLabel) {
            std::size_t i = texts.first(label);
            if (i == npos) {
                if (!folded) folded.emplace(data.StringTableList, NameCase::FoldAZ);
                i = folded->first(label);
            }
            if (i == npos) continue;
            if (!button->Label1.empty()) button->Label1 += '\t';
            button->Label1 += data.StringTableList[i].Wert;
        }
    }
}

void linkCommandSlots(Registries& data, const IndexedRecords<TCommandButton>& buttons) {
    for (auto& set : data.CommandSet) {
        // Only the first six slots are shown, so only they are linked.
        for (std::size_t n = 0; n < 6; ++n) {
            std::size_t i = buttons.first(set->CommandButtonName[n]);
            if (i != npos) set->CommandButton[n] = data.CommandButton[i];
        }
    }
}

void inherit(TObjecte& child, const TObjecte& parent) {
    auto takeText = [](std::string& own, const std::string& from) {
        if (own.empty()) own = from;
    };
    takeText(child.DisplayName, parent.DisplayName);
    takeText(child.Side, parent.Side);
    if (child.Payloads.empty() && child.Einheit.empty()) {
        child.Einheit = parent.Einheit;
        child.Payloads = parent.Payloads;
    }
    if (child.BuildVariationsLine == 0 && parent.BuildVariationsLine != 0) {
        child.BuildVariations = parent.BuildVariations;
        child.BuildVariationsLine = parent.BuildVariationsLine;
    }
    takeText(child.CommandSetName, parent.CommandSetName);
    takeText(child.StancesName, parent.StancesName);
    takeText(child.CrushDamageWeaponName, parent.CrushDamageWeaponName);
    if (child.KindOfLine == 0) {
        child.KindOf = parent.KindOf;
        child.KindOfLine = parent.KindOfLine;
    }
    // Only a value the child's block does not set is the parent's; a 0 it
    // sets is its own (a summoned copy that costs no command points). A value
    // taken from the parent names the parent's line.
    auto takeNumberAt = [](double& own, LineNo& ownLine, double from, LineNo fromLine) {
        if (own != 0 || ownLine != 0) return;
        own = from;
        ownLine = fromLine;
    };
    takeNumberAt(child.Anzahl, child.AnzahlLine, parent.Anzahl, parent.AnzahlLine);
    takeNumberAt(child.BuildCost, child.BuildCostLine, parent.BuildCost, parent.BuildCostLine);
    takeNumberAt(child.BuildTime, child.BuildTimeLine, parent.BuildTime, parent.BuildTimeLine);
    takeNumberAt(child.CP, child.CPLine, parent.CP, parent.CPLine);
    takeNumberAt(child.Health, child.HealthLine, parent.Health, parent.HealthLine);
    takeNumberAt(child.Speed, child.SpeedLine, parent.Speed, parent.SpeedLine);
    if (child.CrushString == kCrushStringDefault) child.CrushString = parent.CrushString;
    if (child.CrushDamageAdd) child.CrushDamageAdd = parent.CrushDamageAdd;
    // Shared, not copied: the child sees its parent's very lists.
    if (child.Upgrades->empty()) child.Upgrades = parent.Upgrades;
    if (child.ArmorSet->empty()) child.ArmorSet = parent.ArmorSet;
    if (child.ArmorUpgrade->empty()) child.ArmorUpgrade = parent.ArmorUpgrade;
    if (child.WeaponSet->empty()) child.WeaponSet = parent.WeaponSet;
    if (child.WeaponUpgrade->empty()) child.WeaponUpgrade = parent.WeaponUpgrade;
}

int rankOf(const TExperienceLevel& level, const TObjecte& object, const Registries& data) {
    try {
        return StrToInt(level.Rank);
    } catch (const ConversionError&) {
        std::size_t position = 0;
        while (position < data.ExperienceLevelList.size() && data.ExperienceLevelList[position].get() != &level)
            ++position;
        throw ResolveError((level.Rank.empty() ? std::string("Der Rank fehlt")
                                               : "Der Rank \"" + level.Rank + "\" ist keine ganze Zahl") +
                               "; Object " + object.Name +
                               " hat mehrere Level, die nur nach ganzzahligem Rank geordnet werden k\xC3\xB6nnen",
                           ResolveError::Block::ExperienceLevel, position);
    }
}

void orderByRank(TObjecte& object, const Registries& data) {
    std::vector<Ref<TExperienceLevel>>& levels = object.ExperienceLevel;
    if (levels.size() < 2) return;
    std::vector<std::pair<int, Ref<TExperienceLevel>>> ranked;
    ranked.reserve(levels.size());
    for (auto& level : levels) ranked.emplace_back(rankOf(*level, object, data), level);
    // Equal ranks keep their order, as the neighbour exchanges do.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = ranked[i].second;
}

// The game finds a string-table label with A-Z case ignored. A label
// spelled otherwise is taken in the table's spelling, so that the report,
// the export and the search find its text; the notes name both spellings.
void matchDisplayLabels(Registries& data, const IndexedList<std::vector<TStringEntry>>& texts) {
    std::optional<IndexedList<std::vector<TStringEntry>>> folded;
    for (auto& object : data.ObjectList) {
        if (object->DisplayName.empty() || texts.first(object->DisplayName) != npos) continue;
        if (!folded) folded.emplace(data.StringTableList, NameCase::FoldAZ);
        if (std::size_t i = folded->first(object->DisplayName); i != npos)
            object->DisplayName = data.StringTableList[i].Name;
    }
}

void resolveObjects(Registries& data, const RegistryIndex& index) {
    const auto& objects = index.objects;
    const auto& stances = index.stances;
    const auto& weapons = index.weapons;
    const auto& commandSets = index.commandSets;
    const auto& modifierLists = index.modifierLists;
    const auto& levels = index.levels;
    const auto& experienceGroups = index.experienceGroups;
    const auto& experienceTargets = index.experienceTargets;

    for (std::size_t o = 0; o < data.ObjectList.size(); ++o) {
        TObjecte& object = *data.ObjectList[o];
        if (!object.ChildObject.empty()) {
            // The parent is looked for only among the objects up to this one.
            std::size_t p = objects.first(object.ChildObject);
            if (p != npos && p <= o) inherit(object, *data.ObjectList[p]);
        }
        if (std::size_t i = stances.first(object.StancesName); i != npos) object.Stances = data.Stances[i];
        if (std::size_t i = weapons.first(object.CrushDamageWeaponName); i != npos) object.CrushWeapon = data.WeaponList[i];
        if (std::size_t i = commandSets.first(object.CommandSetName); i != npos) object.CommandSet = data.CommandSet[i];
        for (auto& modifier : object.AttributeModifier)
            if (std::size_t i = modifierLists.first(modifier.Name); i != npos) modifier.ModifierList = data.ModifierList[i];

        if (!data.ExperienceObjectList.empty()) {
            std::size_t g = experienceGroups.first(object.Name);
            const std::string& key = g != npos ? data.ExperienceObjectList[g].Experience : object.Name;
            for (std::size_t t = experienceTargets.first(key); t != npos; t = experienceTargets.next(t)) {
                std::size_t l = levels.first(data.ExperienceList[t].ExperienceLevel);
                // A level named twice for one object is offered once.
                if (l == npos) continue;
                const Ref<TExperienceLevel>& level = data.ExperienceLevelList[l];
                if (std::find(object.ExperienceLevel.begin(), object.ExperienceLevel.end(), level) ==
                    object.ExperienceLevel.end())
                    object.ExperienceLevel.push_back(level);
            }
        }
        orderByRank(object, data);
    }
}

}  // namespace

RegistryIndex::RegistryIndex(const Registries& data)
    : objects(data.ObjectList),
      weapons(data.WeaponList),
      stances(data.Stances),
      commandSets(data.CommandSet),
      buttons(data.CommandButton),
      modifierLists(data.ModifierList),
      levels(data.ExperienceLevelList),
      texts(data.StringTableList),
      experienceGroups(data.ExperienceObjectList),
      experienceTargets(data.ExperienceList) {}

void resolveReferences(Registries& data) { resolveReferences(data, RegistryIndex(data)); }

void resolveReferences(Registries& data, const RegistryIndex& index) {
    mergeWarheads(data, index.weapons);
    linkStances(data, index.modifierLists);
    linkLevelModifiers(data, index.modifierLists);
    linkButtonTexts(data, index.texts);
    linkCommandSlots(data, index.buttons);
    matchDisplayLabels(data, index.texts);
    resolveObjects(data, index);
}
