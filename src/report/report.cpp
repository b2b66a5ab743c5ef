#include "report/report.h"

#include <algorithm>
#include <initializer_list>

#include "arith/numbers.h"
#include "model/lookups.h"

const char* const kStanceCaptions[3] = {"Stance: Offensiv", "Stance: Normal", "Stance: Deffensiv"};

std::vector<ReportCall> columnCalls(const ColumnInput& column, const Categories& c) {
    if (column.WithHorde) {
        ReportFlags horde;
        horde.E1 = c.Kosten;
        horde.E2 = c.Ausbildungszeit;
        horde.E5 = c.Geschwindigkeit;
        horde.E11 = c.Kommandeurspunkte;
        horde.E12 = true;
        ReportFlags unit;
        unit.E3 = c.Leben;
        unit.E4 = c.Ruestung;
        unit.E6 = c.Schaden;
        unit.E7 = c.Schadensart;
        unit.E8 = c.Angriffsdauer;
        unit.E9 = c.Angriffsreichweite;
        unit.E10 = c.Ueberreitschaden;
        return {{column.Horde, horde}, {column.Unit, unit}};
    }
    ReportFlags alone{c.Kosten,          c.Ausbildungszeit, c.Leben,         c.Ruestung,
                      c.Geschwindigkeit, c.Schaden,         c.Schadensart,   c.Angriffsdauer,
                      c.Angriffsreichweite, c.Ueberreitschaden, c.Kommandeurspunkte, true};
    return {{column.Unit, alone}};
}

namespace {

constexpr std::size_t npos = static_cast<std::size_t>(-1);

std::string num(double value) { return FloatToStr(value); }

bool listed(const CheckList& list, const std::string& text) {
    return std::any_of(list.begin(), list.end(), [&](const CheckItem& item) { return item.Text == text; });
}

void appendOnce(CheckList& list, const std::string& text) {
    if (!listed(list, text)) list.push_back(CheckItem{text, false, true});
}

// The object's upgrades and those its current weapon's nuggets name.
void appendUpgrades(const TObjecte& object, CheckList& list) {
    for (const std::string& name : *object.Upgrades) appendOnce(list, name);
    for (const TDamageNugget& nugget : object.Weapon->DamageNugget) {
        for (const std::string& name : nugget.Required) appendOnce(list, name);
        for (const std::string& name : nugget.Forbidden) appendOnce(list, name);
    }
}

// The check-list item of each level of the object, npos where it has none.
// A refill moves each level's upgrade to a new, disabled item at the end,
// one per level even when two levels name the same upgrade. Otherwise the
// items placed by the refill are found again: the disabled ones, in level
// order. Either way no ordinary upgrade is ever taken for a level.
std::vector<std::size_t> levelItems(const TObjecte& object, bool refill, CheckList& list) {
    const std::size_t levels = object.ExperienceLevel.size();
    std::vector<std::size_t> items(levels, npos);
    if (refill) {
        for (std::size_t j = 0; j < levels; ++j) {
            const std::string& upgrade = object.ExperienceLevel[j]->Upgrade;
            // The items of this call's earlier levels are the last j items.
            const auto end = list.end() - static_cast<std::ptrdiff_t>(j);
            const auto old = std::find_if(list.begin(), end, [&](const CheckItem& i) { return i.Text == upgrade; });
            if (old != end) list.erase(old);
            list.push_back(CheckItem{upgrade, false, false});
        }
        for (std::size_t j = 0; j < levels; ++j) items[j] = list.size() - levels + j;
        return items;
    }
    std::vector<bool> taken(list.size(), false);
    for (std::size_t j = 0; j < levels; ++j) {
        const std::string& upgrade = object.ExperienceLevel[j]->Upgrade;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (taken[i] || list[i].Enabled || list[i].Text != upgrade) continue;
            taken[i] = true;
            items[j] = i;
            break;
        }
    }
    return items;
}

void appendModifiers(const ModifierLines& lines, std::initializer_list<ModifierRefs*> targets) {
    for (const TModifier& modifier : lines)
        for (ModifierRefs* target : targets) target->push_back(&modifier);
}

struct ModifierSets {
    ModifierRefs full;            // SL
    ModifierRefs previousLevel;   // SL2
    ModifierRefs withoutUpgrades; // SL3
    ModifierRefs normalStance;    // SL4
};

ModifierSets gatherModifiers(const TObjecte& object, int levelUsed, int stance, const CheckList& list) {
    ModifierSets m;
    for (int j = 0; j <= levelUsed; ++j)
        appendModifiers(*object.ExperienceLevel[j]->MModifier, {&m.full, &m.withoutUpgrades, &m.normalStance});
    for (const TModifier* modifier : AttributeModifier(object.AttributeModifier, list)) {
        m.full.push_back(modifier);
        m.previousLevel.push_back(modifier);
        m.normalStance.push_back(modifier);
    }
    for (int j = 0; j < levelUsed; ++j) appendModifiers(*object.ExperienceLevel[j]->MModifier, {&m.previousLevel});
    const TStances& stances = *object.Stances;
    appendModifiers(*stances.NormalModifierList->Modifier, {&m.normalStance});
    if (stance == 0)
        appendModifiers(*stances.OffensivModifierList->Modifier, {&m.full, &m.previousLevel, &m.withoutUpgrades});
    if (stance == 2)
        appendModifiers(*stances.DeffensivModifierList->Modifier, {&m.full, &m.previousLevel, &m.withoutUpgrades});
    return m;
}

// One value set. `weapon` is the weapon chosen with the column's list: its
// duration and range count in every set; the damage comes from the weapon
// chosen with `list`, which becomes the object's weapon.
ValueSet computeValues(const Registries& data, TObjecte& object, const TWeapon& weapon,
                       const std::vector<std::string>& damageTypes, const ModifierRefs& modifiers,
                       const CheckList& list, std::string& damageType) {
    ValueSet v;
    const double health = Runden(ZahlModifier("HEALTH", modifiers, Runden(object.Health), object.Health, 1));
    v.Health = Runden(ZahlModifier("HEALTH_MULT", modifiers, health, object.Health, 2));
    v.ArmorBonus = Runden(ZahlModifier("ARMOR", modifiers, 0, 0, 3));
    v.Speed = Runden(ZahlModifier("SPEED", modifiers, Runden(object.Speed), object.Speed, 2));
    if (!damageTypes.empty()) {
        object.Weapon = WeaponName(data, *object.WeaponSet, *object.WeaponUpgrade, list);
        for (const std::string& type : damageTypes) {
            damageType = type;
            // A nugget without a type is a type of its own: the first
            // enabled nugget must not choose one for it.
            v.Damage.push_back(Runden(DamageUpgrade(object.Weapon->DamageNugget, modifiers, list, damageType, false)));
        }
    }
    v.Duration = Runden(ZahlModifier("RATE_OF_FIRE", modifiers, Runden(weapon.Duration), weapon.Duration, 2));
    v.Range = Runden(ZahlModifier("RANGE", modifiers, Runden(weapon.Range), weapon.Range, 1));
    damageType.clear();
    v.Crush = Runden(DamageUpgrade(object.CrushWeapon->DamageNugget, modifiers, list, damageType, true));
    return v;
}

// ---- lines -----------------------------------------------------------------------

void differenceLines(StringList& out, const ValueSet& full, const ValueSet& other, const std::string& crushString) {
    auto line = [&out](const std::string& label, double difference) {
        if (difference != 0) out.push_back(label + num(difference));
    };
    line("Leben\t\t", full.Health - other.Health);
    const double armor = full.ArmorBonus - other.ArmorBonus;
    if (armor != 0) out.push_back("Rüstung\t\t" + num(armor * 100) + "%");
    line("Geschwindigkeit\t", full.Speed - other.Speed);
    line("Angriffsdauer\t", full.Duration - other.Duration);
    line("Angriffsreichweite\t", full.Range - other.Range);
    line(crushString + "\t", full.Crush - other.Crush);
}

// The stance and upgrade sections name the damage before its type.
void damageDifferenceLines(StringList& out, const ObjectValues& v, const ValueSet& other) {
    for (std::size_t i = 0; i < v.DamageTypes.size(); ++i) {
        const double difference = v.Full.Damage[i] - other.Damage[i];
        if (difference == 0) continue;
        out.push_back("Schaden\t\t" + num(difference));
        out.push_back("Schadensart\t" + v.DamageTypes[i]);
    }
}

std::string armorRow(const TArmorZeile& row, double armorBonus) {
    std::string line = row.Anfang + row.DamageType;
    if (line.find("RANGED") == std::string::npos && line.find("STRUCTURAL") == std::string::npos) line += "\t";
    const double divisor = armorBonus + 1;
    if (divisor == 0) throw ConversionError(row.Wert == 0 ? kInvalidOperationText : kDivisionByZeroText);
    return line + "\t" + num(Runden(row.Wert / divisor * 100)) + "%";
}

void writeLines(const TObjecte& object, const TWeapon& weapon, const ReportFlags& E, const ReportOptions& options,
                const ObjectValues& v, ColumnPanes& panes) {
    StringList& main = panes.Main;
    StringList& bonus = panes.Bonus;
    bonus.clear();
    bonus.push_back("Boni für Level " + std::to_string(v.LevelUsed + 1));

    if (E.E12) main.insert(main.begin(), v.Name);
    if (v.Anzahl > 0) main.push_back("Anzahl\t\t" + num(v.Anzahl));
    if (E.E1) main.push_back("Baukosten\t\t" + num(v.BuildCost));
    if (E.E2) main.push_back("Bauzeit\t\t" + num(v.BuildTime));
    if (E.E11) main.push_back("CP\t\t" + num(v.CP));
    if (E.E3) main.push_back("Leben\t\t" + num(v.Full.Health));
    if (E.E4) {
        main.push_back("Armor\t\t" + v.ArmorName);
        panes.Armor.push_back(object.Armor->Name);
        for (const TArmorZeile& row : object.Armor->ArmorZeilenList) panes.Armor.push_back(armorRow(row, v.Full.ArmorBonus));
        panes.Armor.push_back("End");
    }
    if (E.E5) main.push_back("Geschwindigkeit\t" + num(v.Full.Speed));
    if (E.E6 || E.E7 || E.E8 || E.E9)
        panes.Weapon.insert(panes.Weapon.end(), weapon.StringList.begin(), weapon.StringList.end());
    for (std::size_t i = 0; i < v.DamageTypes.size(); ++i) {
        const std::string& type = v.DamageTypes[i];
        if (v.Full.Damage[i] > 0) {
            if (E.E7) main.push_back("Schadensart\t" + type);
            if (E.E6) main.push_back("Schaden\t\t" + num(v.Full.Damage[i]));
        }
        const double difference = v.Full.Damage[i] - v.PreviousLevel.Damage[i];
        if (difference != 0) {
            bonus.push_back("Schadensart\t" + type);
            bonus.push_back("Schaden\t\t" + num(difference));
        }
    }
    if (E.E8) main.push_back("Angriffsdauer\t" + num(v.Full.Duration));
    if (E.E9) main.push_back("Angriffsreichweite\t" + num(v.Full.Range));
    if (E.E10) main.push_back(v.CrushString + "\t" + num(v.Full.Crush));
    if (E.E12)
        for (int slot = 0; slot < 6; ++slot) {
            std::string label = object.CommandSet->CommandButton[slot]->Label1;
            label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
            panes.Abilities.push_back(std::move(label));
        }

    differenceLines(bonus, v.Full, v.PreviousLevel, v.CrushString);

    const bool knownStance = options.Stance >= 0 && options.Stance < 3;
    bonus.insert(bonus.end(), {"", "", std::string("Boni für ") + (knownStance ? kStanceCaptions[options.Stance] : "")});
    damageDifferenceLines(bonus, v, v.NormalStance);
    differenceLines(bonus, v.Full, v.NormalStance, v.CrushString);

    bonus.insert(bonus.end(), {"", "", "Boni für ausgewählte Upgrades:"});
    if (v.ArmorChanged) bonus.push_back("ArmorSetÄnderung");
    damageDifferenceLines(bonus, v, v.WithoutUpgrades);
    differenceLines(bonus, v.Full, v.WithoutUpgrades, v.CrushString);
}

// The report of one object; the lines only when `panes` is given.
ObjectReport report(const Registries& data, std::string_view S, const ReportFlags& E, bool refill,
                    const ReportOptions& options, CheckList& upgrades, LevelSelector& levels, ColumnPanes* panes,
                    ReportState& state) {
    ObjectReport report;
    const Ref<TObjecte> found = findObjectIgnoringCase(data, S);
    if (!found) {
        if (!data.ObjectList.empty()) report.Message = "Das Object " + std::string(S) + " konnte nicht gefunden werden.";
        return report;
    }
    report.Found = true;
    TObjecte& object = *found;
    ObjectValues& v = report.Values;

    // The upgrade list and the level selector.
    if (refill) appendUpgrades(object, upgrades);
    const std::vector<std::size_t> items = levelItems(object, refill, upgrades);
    const int levelCount = static_cast<int>(object.ExperienceLevel.size());
    levels.Items.clear();
    for (const auto& level : object.ExperienceLevel) levels.Items.push_back("Level " + level->Rank);
    v.LevelUsed = levelCount > 0 && options.Level >= 0 ? std::min(options.Level, levelCount - 1) : -1;
    levels.Selected = v.LevelUsed;
    for (int j = 0; j < levelCount; ++j)
        if (items[j] != npos) upgrades[items[j]].Checked = j <= v.LevelUsed;

    // Weapon, damage types, stances, modifiers, armor.
    const Ref<const TWeapon> weapon = WeaponName(data, *object.WeaponSet, *object.WeaponUpgrade, upgrades);
    object.Weapon = weapon;
    for (const TDamageNugget& nugget : weapon->DamageNugget)
        if (std::find(v.DamageTypes.begin(), v.DamageTypes.end(), nugget.DamageType) == v.DamageTypes.end())
            v.DamageTypes.push_back(nugget.DamageType);
    if (E.E12)
        state.SpeicherStances = object.Stances;
    else
        object.Stances = state.SpeicherStances ? state.SpeicherStances : emptyRecord<TStances>();
    const ModifierSets modifiers = gatherModifiers(object, v.LevelUsed, options.Stance, upgrades);
    object.Armor = ArmorName(data, *object.ArmorSet, *object.ArmorUpgrade, upgrades);
    if (panes)
        v.ArmorChanged = ArmorName(data, *object.ArmorSet, *object.ArmorUpgrade, CheckList{})->Name != object.Armor->Name;

    // Values.
    v.Name = object.Name;
    v.Anzahl = object.Anzahl;
    v.BuildCost = Runden(object.BuildCost);
    v.BuildTime = Runden(object.BuildTime);
    v.CP = Runden(object.CP);
    v.ArmorName = object.Armor->Name;
    v.CrushString = object.CrushString;
    std::string& damageType = state.DamageType;
    v.Full = computeValues(data, object, *weapon, v.DamageTypes, modifiers.full, upgrades, damageType);
    if (panes) {
        v.PreviousLevel =
            computeValues(data, object, *weapon, v.DamageTypes, modifiers.previousLevel, upgrades, damageType);
        v.NormalStance = computeValues(data, object, *weapon, v.DamageTypes, modifiers.normalStance, upgrades, damageType);
        v.WithoutUpgrades =
            computeValues(data, object, *weapon, v.DamageTypes, modifiers.withoutUpgrades, CheckList{}, damageType);
    } else if (!v.DamageTypes.empty()) {
        // The bonus sets only make lines; the object is left with the
        // weapon the last of them would have chosen all the same.
        object.Weapon = WeaponName(data, *object.WeaponSet, *object.WeaponUpgrade, CheckList{});
    }

    if (panes) writeLines(object, *weapon, E, options, v, *panes);
    return report;
}

std::vector<ObjectReport> evaluate(const Registries& data, const ColumnInput& column, const Categories& categories,
                                   bool refill, const ReportOptions& options, CheckList& upgrades,
                                   LevelSelector& levels, ColumnPanes* panes, ReportState& state,
                                   const std::function<void(const std::string&)>& onMessage) {
    std::vector<ObjectReport> reports;
    for (const ReportCall& call : columnCalls(column, categories)) {
        reports.push_back(report(data, call.Name, call.Flags, refill, options, upgrades, levels, panes, state));
        if (onMessage && !reports.back().Message.empty()) onMessage(reports.back().Message);
    }
    return reports;
}

}  // namespace

ObjectReport Objecte(const Registries& data, std::string_view S, const ReportFlags& E, bool refill,
                     const ReportOptions& options, CheckList& upgrades, LevelSelector& levels, ColumnPanes& panes,
                     ReportState& state) {
    return report(data, S, E, refill, options, upgrades, levels, &panes, state);
}

std::vector<ObjectReport> evaluateColumn(const Registries& data, const ColumnInput& column,
                                         const Categories& categories, bool refill, const ReportOptions& options,
                                         CheckList& upgrades, LevelSelector& levels, ColumnPanes& panes,
                                         ReportState& state, const std::function<void(const std::string&)>& onMessage) {
    return evaluate(data, column, categories, refill, options, upgrades, levels, &panes, state, onMessage);
}

std::vector<ObjectReport> evaluateColumnValues(const Registries& data, const ColumnInput& column, bool refill,
                                               const ReportOptions& options, CheckList& upgrades,
                                               LevelSelector& levels, ReportState& state) {
    // The categories only choose lines; without lines any will do.
    return evaluate(data, column, Categories::all(), refill, options, upgrades, levels, nullptr, state, {});
}
