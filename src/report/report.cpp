#include "report/report.h"

#include <algorithm>
#include <initializer_list>

#include "arith/numbers.h"
#include "model/lookups.h"
#include "model/text.h"

const char* const kStanceCaptions[3] = {"Stance: Offensiv", "Stance: Normal", "Stance: Deffensiv"};

std::vector<ReportCall> columnCalls(const ColumnInput& column, const Categories& c) {
    if (column.WithHorde) {
        ReportFlags horde;
        horde.cost = c.Kosten;
        horde.buildTime = c.Ausbildungszeit;
        horde.speed = c.Geschwindigkeit;
        horde.commandPoints = c.Kommandeurspunkte;
        horde.primaryObject = true;
        ReportFlags unit;
        unit.health = c.Leben;
        unit.armor = c.Ruestung;
        unit.damage = c.Schaden;
        unit.damageType = c.Schadensart;
        unit.attackDuration = c.Angriffsdauer;
        unit.attackRange = c.Angriffsreichweite;
        unit.crush = c.Ueberreitschaden;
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

// The object's upgrades, then those that the nuggets of its weapon name,
// of the weapon chosen with no upgrade owned: the weapon in effect would
// make the list depend on the marks it is being filled for.
void appendUpgrades(const Registries& data, const TObjecte& object, CheckList& list) {
    for (const std::string& name : *object.Upgrades) appendOnce(list, name);
    const Ref<const TWeapon> plain = WeaponName(data, *object.WeaponSet, *object.WeaponUpgrade, CheckList{});
    for (const TDamageNugget& nugget : plain->DamageNugget) {
        for (const std::string& name : nugget.Required) appendOnce(list, name);
        for (const std::string& name : nugget.Forbidden) appendOnce(list, name);
    }
}

// The upgrades a level grants, in their order; a level that names none
// has one empty item, as it always had.
const StringList& levelUpgrades(const TExperienceLevel& level) {
    static const StringList none{std::string()};
    return level.Upgrades.empty() ? none : level.Upgrades;
}

// The check-list items of the levels' upgrades: for each, the level and the
// item, npos where it has none. A refill moves each upgrade of a level to a
// new, disabled item at the end, one per level and upgrade even when two
// levels name the same upgrade. Otherwise the items placed by the refill
// are found again: the disabled ones, in level order. Either way no
// ordinary upgrade is ever taken for a level.
std::vector<std::pair<int, std::size_t>> levelItems(const TObjecte& object, bool refill, CheckList& list) {
    const std::size_t levels = object.ExperienceLevel.size();
    std::vector<std::pair<int, std::size_t>> items;
    if (refill) {
        std::size_t placed = 0;
        for (std::size_t j = 0; j < levels; ++j) {
            for (const std::string& upgrade : levelUpgrades(*object.ExperienceLevel[j])) {
                // The items of this call's earlier upgrades are the last ones.
                const auto end = list.end() - static_cast<std::ptrdiff_t>(placed);
                const auto old = std::find_if(list.begin(), end, [&](const CheckItem& i) { return i.Text == upgrade; });
                if (old != end) list.erase(old);
                list.push_back(CheckItem{upgrade, false, false});
                items.emplace_back(static_cast<int>(j), 0);
                ++placed;
            }
        }
        for (std::size_t k = 0; k < placed; ++k) items[k].second = list.size() - placed + k;
        return items;
    }
    std::vector<bool> taken(list.size(), false);
    for (std::size_t j = 0; j < levels; ++j) {
        for (const std::string& upgrade : levelUpgrades(*object.ExperienceLevel[j])) {
            std::size_t item = npos;
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (taken[i] || list[i].Enabled || list[i].Text != upgrade) continue;
                taken[i] = true;
                item = i;
                break;
            }
            items.emplace_back(static_cast<int>(j), item);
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
    // Only for a trace: where each entry of `full` comes from.
    std::vector<ModifierOrigin> fullOrigins;
};

// Where each modifier of a level comes from: its lists in their order, each
// the first list of its name, as the load links them.
void appendLevelOrigins(std::vector<ModifierOrigin>& origins, const Registries& data, const TExperienceLevel& level) {
    const std::string why = "Level " + level.Rank;
    for (const std::string& name : level.Modifiers) {
        const auto list = std::find_if(data.ModifierList.begin(), data.ModifierList.end(),
                                       [&](const Ref<TModifierList>& l) { return l->Name == name; });
        if (list == data.ModifierList.end()) continue;
        for (std::size_t i = 0; i < (*list)->Modifier->size(); ++i) origins.push_back({why, name, (*list)->Line});
    }
}

std::string activatedBy(const TAttributeModifier& upgrade, const CheckList& list) {
    if (upgrade.Required.empty()) return "Attributmodifikator ohne Bedingung";
    std::string names;
    for (const std::string& name : upgrade.Required) {
        if (!IsChecked(list, name)) continue;
        if (!names.empty()) names += ", ";
        names += name;
        if (!upgrade.RequiresAllTriggers) break;
    }
    return "Upgrade " + names;
}

void appendOrigins(std::vector<ModifierOrigin>& origins, std::size_t count, const std::string& why,
                   const TModifierList& list) {
    for (std::size_t i = 0; i < count; ++i) origins.push_back({why, list.Name, list.Line});
}

ModifierSets gatherModifiers(const Registries& data, const TObjecte& object, const TStances& stances, int levelUsed,
                             int stance, const CheckList& list, bool withOrigins) {
    ModifierSets m;
    std::vector<ModifierOrigin>& origins = m.fullOrigins;
    for (int j = 0; j <= levelUsed; ++j) {
        const TExperienceLevel& level = *object.ExperienceLevel[j];
        appendModifiers(*level.MModifier, {&m.full, &m.withoutUpgrades, &m.normalStance});
        if (withOrigins) appendLevelOrigins(origins, data, level);
    }
    std::vector<const TAttributeModifier*> sources;
    for (const TModifier* modifier : AttributeModifier(object.AttributeModifier, list, withOrigins ? &sources : nullptr)) {
        m.full.push_back(modifier);
        m.previousLevel.push_back(modifier);
        m.normalStance.push_back(modifier);
    }
    for (const TAttributeModifier* source : sources)
        origins.push_back({activatedBy(*source, list), source->ModifierList->Name, source->ModifierList->Line});
    for (int j = 0; j < levelUsed; ++j) appendModifiers(*object.ExperienceLevel[j]->MModifier, {&m.previousLevel});
    appendModifiers(*stances.NormalModifierList->Modifier, {&m.normalStance});
    if (stance == 0) {
        appendModifiers(*stances.OffensivModifierList->Modifier, {&m.full, &m.previousLevel, &m.withoutUpgrades});
        if (withOrigins)
            appendOrigins(origins, stances.OffensivModifierList->Modifier->size(), "Haltung Offensiv",
                          *stances.OffensivModifierList);
    }
    if (stance == 2) {
        appendModifiers(*stances.DeffensivModifierList->Modifier, {&m.full, &m.previousLevel, &m.withoutUpgrades});
        if (withOrigins)
            appendOrigins(origins, stances.DeffensivModifierList->Modifier->size(), "Haltung Defensiv",
                          *stances.DeffensivModifierList);
    }
    return m;
}

// Collects the histories of the values a report call prints; does nothing
// when no trace is asked for.
struct ValueTracing {
    std::vector<ValueTrace>* out = nullptr;
    const std::vector<ModifierOrigin>* origins = nullptr;
    // The armor whose rows the Armor pane shows, for their histories.
    const TArmor* armor = nullptr;
    Trace trace;

    // The trace of the next value when `wanted`, else null.
    Trace* begin(bool wanted) {
        if (!out || !wanted) return nullptr;
        trace.Steps.clear();
        trace.Origins = origins;
        return &trace;
    }
    void end(const Trace* t, std::string name, double value) {
        if (!t) return;
        out->push_back(ValueTrace{std::move(name), value, std::move(trace.Steps)});
        trace.Steps.clear();
    }
};

// The duration read from the weapon: the timing key's value, then the
// PreAttackDelay added as a second portion, so that the history starts at
// the lines the duration is computed from.
void traceDurationParts(Trace& t, const TWeapon& weapon) {
    const bool keyed = *weapon.DurationKey != '\0';
    t.base(keyed ? weapon.DurationKey : "Angriffsdauer", weapon.Name, weapon.DurationLine,
           keyed ? weapon.DurationBase : weapon.Duration);
    if (!weapon.WithDelay) return;
    TraceStep& portion = t.Steps.emplace_back();
    portion.Kind = StepKind::Portion;
    portion.Label = "PreAttackDelay";
    portion.Line = weapon.DelayLine;
    portion.Amount = weapon.DurationDelay;
    portion.Value = weapon.DurationDelay;
    TraceStep& sum = t.Steps.emplace_back();
    sum.Kind = StepKind::Sum;
    sum.Operation = '+';
    sum.Amount = weapon.DurationDelay;
    sum.Value = weapon.Duration;
}

// A step of the pane's own arithmetic: no line, its name says what it does.
void arithmeticStep(Trace& t, const char* label, char operation, double amount, double value) {
    TraceStep& s = t.Steps.emplace_back();
    s.Kind = StepKind::Modifier;
    s.Label = label;
    s.Operation = operation;
    s.Amount = amount;
    s.Value = value;
}

// The number an armor row shows: the share of damage it lets through under
// the armor bonus, in per cent, rounded.

// One history per row of the Armor pane, from the row's line to the number
// the pane shows for it.
void traceArmorRows(ValueTracing& tr, const TArmor& armor, double armorBonus) {
    // A bonus of -100 % leaves the pane with an error, not with numbers.
    if (armorBonus + 1 == 0) return;
    for (const TArmorZeile& row : armor.ArmorZeilenList) {
        Trace* t = tr.begin(true);
        if (!t) return;
        const bool armorLine = row.Anfang == kArmorLineDefault;
        const std::string key(trim(row.Anfang.substr(0, row.Anfang.find('='))));
        t->base(key, armor.Name, row.Line, row.Wert);
        const double shown = armorPercent(row, armorBonus, t);
        tr.end(t, armorLine ? "Rüstung " + row.DamageType : key, shown);
    }
}

// The damage of each type against `target`: the types of the nuggets that
// reach it, each summed over those nuggets as the value set sums its types.
std::vector<std::pair<std::string, double>> damageAgainst(const Registries& data, const TObjecte& target,
                                                          const TWeapon& weapon, const ObjectValues& v,
                                                          const ModifierRefs& modifiers, const CheckList& list) {
    std::vector<std::pair<std::string, double>> damage;
    const bool filtered = std::any_of(weapon.DamageNugget.begin(), weapon.DamageNugget.end(),
                                      [](const TDamageNugget& nugget) { return nugget.Filter != 0; });
    if (!filtered) {
        for (std::size_t i = 0; i < v.DamageTypes.size(); ++i) damage.emplace_back(v.DamageTypes[i], v.Full.Damage[i]);
        return damage;
    }
    const FilterTarget fought{target.Name, kindOfWords(data, target)};
    const NuggetReach reach{&data, &fought};
    for (const TDamageNugget& nugget : weapon.DamageNugget)
        if (reach.counts(nugget) && std::none_of(damage.begin(), damage.end(), [&](const auto& d) {
                return d.first == nugget.DamageType;
            }))
            damage.emplace_back(nugget.DamageType, 0);
    for (auto& [type, value] : damage) {
        std::string damageType = type;
        value = Runden(DamageUpgrade(weapon.DamageNugget, modifiers, list, damageType, false, nullptr, reach));
    }
    return damage;
}

// The nuggets whose filter admits only named objects: no part of the
// damage, listed apart with their filter below the weapon's text.
void namedOnlyLines(const Registries& data, const TWeapon& weapon, StringList& out) {
    bool first = true;
    for (const TDamageNugget& nugget : weapon.DamageNugget) {
        const TObjectFilter* filter = filterOf(data, nugget);
        if (!filter || !admitsOnlyNamed(data, *filter)) continue;
        if (first) out.insert(out.end(), {"", "Nicht im Schaden (trifft nur die genannten Objekte):"});
        first = false;
        out.push_back("   DamageNugget " + nugget.DamageType + " " + num(nugget.Damage) +
                      "   SpecialObjectFilter = " + filter->Text);
    }
}

// One value set. `weapon` is the weapon in effect under the column's list:
// its duration and range count in every set. The damage comes from
// `damageWeapon`, the weapon chosen with `list`.
// With `tracing`, the values that `flags` print are recorded step by step.
// Only the nuggets that `reach` lets count give damage.
ValueSet computeValues(const TObjecte& object, const TWeapon& weapon, const TWeapon& damageWeapon,
                       const std::vector<std::string>& damageTypes, const ModifierRefs& modifiers,
                       const CheckList& list, const NuggetReach& reach, ValueTracing* tracing = nullptr,
                       const ReportFlags& flags = {}) {
    ValueTracing none;
    ValueTracing& tr = tracing ? *tracing : none;
    ValueSet v;
    Trace* t = tr.begin(flags.health);
    if (t) t->base("MaxHealth", "", object.HealthLine, object.Health);
    const double health = Runden(applyModifiers("HEALTH", modifiers, Runden(object.Health, t), object.Health, 1, t), t);
    v.Health = Runden(applyModifiers("HEALTH_MULT", modifiers, health, object.Health, 2, t), t);
    tr.end(t, "Leben", v.Health);

    t = tr.begin(flags.armor);
    if (t) t->base("Rüstungsbonus", "", 0, 0);
    v.ArmorBonus = Runden(applyModifiers("ARMOR", modifiers, 0, 0, 3, t), t);
    tr.end(t, "Rüstungsbonus", v.ArmorBonus);
    if (tr.armor && flags.armor) traceArmorRows(tr, *tr.armor, v.ArmorBonus);

    t = tr.begin(flags.speed);
    if (t) t->base("Speed", "", object.SpeedLine, object.Speed);
    v.Speed = Runden(applyModifiers("SPEED", modifiers, Runden(object.Speed, t), object.Speed, 2, t), t);
    tr.end(t, "Geschwindigkeit", v.Speed);

    std::string damageType;
    for (const std::string& type : damageTypes) {
        damageType = type;
        t = tr.begin(flags.damage);
        if (t) t->base("Schaden", damageWeapon.Name, damageWeapon.Line, 0);
        // A nugget without a type is a type of its own: the first enabled
        // nugget must not choose one for it.
        v.Damage.push_back(Runden(DamageUpgrade(damageWeapon.DamageNugget, modifiers, list, damageType, false, t, reach), t));
        tr.end(t, "Schaden " + type, v.Damage.back());
    }
    t = tr.begin(flags.attackDuration);
    if (t) traceDurationParts(*t, weapon);
    v.Duration =
        Runden(applyModifiers("RATE_OF_FIRE", modifiers, Runden(weapon.Duration, t), weapon.Duration, 2, t), t);
    tr.end(t, "Angriffsdauer", v.Duration);

    t = tr.begin(flags.attackRange);
    if (t) t->base("AttackRange", weapon.Name, weapon.RangeLine, weapon.Range);
    v.Range = Runden(applyModifiers("RANGE", modifiers, Runden(weapon.Range, t), weapon.Range, 1, t), t);
    tr.end(t, "Angriffsreichweite", v.Range);

    damageType.clear();
    t = tr.begin(flags.crush);
    if (t) t->base("Schaden", object.CrushWeapon->Name, object.CrushWeapon->Line, 0);
    v.Crush = Runden(DamageUpgrade(object.CrushWeapon->DamageNugget, modifiers, list, damageType, true, t, reach), t);
    // The pane's word for it: a crush revenge weapon's damage is
    // "Antiüberreitschaden" there, and so it is here.
    tr.end(t, std::string(trim(object.CrushString)), v.Crush);
    return v;
}

// ---- lines -----------------------------------------------------------------------

// `speed` is the difference in the speed the column shows: a horde's, where
// its unit's bonuses are listed, since the horde is what moves.
void differenceLines(StringList& out, const ValueSet& full, const ValueSet& other, double speed,
                     const std::string& crushString) {
    auto line = [&out](const std::string& label, double difference) {
        if (difference != 0) out.push_back(label + num(difference));
    };
    line("Leben\t\t", full.Health - other.Health);
    const double armor = full.ArmorBonus - other.ArmorBonus;
    if (armor != 0) out.push_back("Rüstung\t\t" + num(armor * 100) + "%");
    line("Geschwindigkeit\t", speed);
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
    return line + "\t" + num(armorPercent(row, armorBonus)) + "%";
}

// `speedShown`: the values whose speed the column prints, when another
// object of the column (its horde) prints it.
void writeLines(const Registries& data, const ObjectReport& report, const ReportFlags& flags,
                const ReportOptions& options, ColumnPanes& panes, const ObjectValues* speedShown) {
    const ObjectValues& v = report.Values;
    const ObjectValues& s = speedShown ? *speedShown : v;
    StringList& main = panes.Main;
    StringList& bonus = panes.Bonus;
    bonus.clear();
    bonus.push_back("Boni für Level " + std::to_string(v.LevelUsed + 1));

    if (flags.primaryObject) main.insert(main.begin(), v.Name);
    if (v.Anzahl > 0) main.push_back("Anzahl\t\t" + num(v.Anzahl));
    if (!v.OtherMembers.empty()) main.push_back("Au\xC3\x9F" "erdem in der Horde: " + v.OtherMembers);
    if (!v.OtherVariations.empty()) main.push_back("Varianten: " + v.OtherVariations);
    if (flags.cost) main.push_back("Baukosten\t\t" + num(v.BuildCost));
    if (flags.buildTime) main.push_back("Bauzeit\t\t" + num(v.BuildTime));
    if (flags.commandPoints) main.push_back("CP\t\t" + num(v.CP));
    if (flags.health) main.push_back("Leben\t\t" + num(v.Full.Health));
    if (flags.armor) {
        main.push_back("Armor\t\t" + v.ArmorName);
        panes.Armor.push_back(report.Armor->Name);
        for (const TArmorZeile& row : report.Armor->ArmorZeilenList) panes.Armor.push_back(armorRow(row, v.Full.ArmorBonus));
        panes.Armor.push_back("End");
    }
    if (flags.speed) main.push_back("Geschwindigkeit\t" + num(v.Full.Speed));
    if (flags.damage || flags.damageType || flags.attackDuration || flags.attackRange) {
        panes.Weapon.insert(panes.Weapon.end(), report.Weapon->StringList.begin(), report.Weapon->StringList.end());
        namedOnlyLines(data, *report.Weapon, panes.Weapon);
    }
    for (std::size_t i = 0; i < v.DamageTypes.size(); ++i) {
        const std::string& type = v.DamageTypes[i];
        if (v.Full.Damage[i] > 0) {
            if (flags.damageType) main.push_back("Schadensart\t" + type);
            if (flags.damage) main.push_back("Schaden\t\t" + num(v.Full.Damage[i]));
        }
        const double difference = v.Full.Damage[i] - v.PreviousLevel.Damage[i];
        if (difference != 0) {
            bonus.push_back("Schadensart\t" + type);
            bonus.push_back("Schaden\t\t" + num(difference));
        }
    }
    if (flags.attackDuration) main.push_back("Angriffsdauer\t" + num(v.Full.Duration));
    if (flags.attackRange) main.push_back("Angriffsreichweite\t" + num(v.Full.Range));
    if (flags.crush) main.push_back(v.CrushString + "\t" + num(v.Full.Crush));
    if (flags.primaryObject)
        for (int slot = 0; slot < 6; ++slot) {
            std::string label = report.Object->CommandSet->CommandButton[slot]->Label1;
            label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
            panes.Abilities.push_back(std::move(label));
        }

    differenceLines(bonus, v.Full, v.PreviousLevel, s.Full.Speed - s.PreviousLevel.Speed, v.CrushString);

    const bool knownStance = options.Stance >= 0 && options.Stance < 3;
    bonus.insert(bonus.end(), {"", "", std::string("Boni für ") + (knownStance ? kStanceCaptions[options.Stance] : "")});
    damageDifferenceLines(bonus, v, v.NormalStance);
    differenceLines(bonus, v.Full, v.NormalStance, s.Full.Speed - s.NormalStance.Speed, v.CrushString);

    bonus.insert(bonus.end(), {"", "", "Boni für ausgewählte Upgrades:"});
    if (v.ArmorChanged) bonus.push_back("ArmorSetÄnderung");
    damageDifferenceLines(bonus, v, v.WithoutUpgrades);
    differenceLines(bonus, v.Full, v.WithoutUpgrades, s.Full.Speed - s.WithoutUpgrades.Speed, v.CrushString);
}

// One object of a column: its values and, unless only values are asked
// for, its lines appended to the column's panes. Fills and marks the
// column's upgrade list and sets its level selector. `SpeicherStances` are
// the stances of the pair's primary object, null when there is none.
ObjectReport Objecte(const Registries& data, const ReportCall& call, const ColumnRequest& request, bool refill,
                     const Ref<const TStances>& SpeicherStances, ColumnReport& column) {
    const std::string& S = call.Name;
    const ReportFlags& flags = call.Flags;
    const ReportOptions& options = request.Options;
    const bool lines = !request.ValuesOnly;
    CheckList& upgrades = column.Upgrades;

    ObjectReport report;
    const Ref<const TObjecte> found = findObjectIgnoringCase(data, S);
    if (!found) {
        if (!data.ObjectList.empty()) report.Message = "Das Object " + S + " konnte nicht gefunden werden.";
        return report;
    }
    report.Found = true;
    // An object that names BuildVariations is built as one of them: the
    // first one's values stand for it, and the others are named.
    const BuiltVariation variation = builtVariation(data, *found);
    report.Object = variation.Object ? variation.Object : found;
    const TObjecte& object = *report.Object;
    ObjectValues& v = report.Values;
    if (variation.Object) {
        v.Variation = variation.Object->Name;
        for (std::size_t i = 0; i < found->BuildVariations.size(); ++i)
            if (i != variation.Index)
                v.OtherVariations.append(v.OtherVariations.empty() ? "" : ", ").append(found->BuildVariations[i]);
    }

    // The upgrade list and the level selector.
    if (refill) appendUpgrades(data, object, upgrades);
    const std::vector<std::pair<int, std::size_t>> items = levelItems(object, refill, upgrades);
    const int levelCount = static_cast<int>(object.ExperienceLevel.size());
    LevelSelector& levels = column.Levels.emplace();
    for (const auto& level : object.ExperienceLevel) levels.Items.push_back("Level " + level->Rank);
    v.LevelUsed = levelCount > 0 && options.Level >= 0 ? std::min(options.Level, levelCount - 1) : -1;
    levels.Selected = v.LevelUsed;
    for (const auto& [level, item] : items)
        if (item != npos) upgrades[item].Checked = level <= v.LevelUsed;

    // Weapon, damage types, stances, modifiers, armor.
    report.Weapon = WeaponName(data, *object.WeaponSet, *object.WeaponUpgrade, upgrades);
    const NuggetReach reach{&data, nullptr};
    for (const TDamageNugget& nugget : report.Weapon->DamageNugget)
        if (reach.counts(nugget) &&
            std::find(v.DamageTypes.begin(), v.DamageTypes.end(), nugget.DamageType) == v.DamageTypes.end())
            v.DamageTypes.push_back(nugget.DamageType);
    report.Stances = !flags.primaryObject && SpeicherStances ? SpeicherStances : object.Stances;
    const ModifierSets modifiers =
        gatherModifiers(data, object, *report.Stances, v.LevelUsed, options.Stance, upgrades, request.Trace);
    report.Armor = ArmorName(data, *object.ArmorSet, *object.ArmorUpgrade, upgrades);
    if (lines)
        v.ArmorChanged = ArmorName(data, *object.ArmorSet, *object.ArmorUpgrade, CheckList{})->Name != report.Armor->Name;

    // Values. The name stays the one named: a horde's payload names it.
    v.Name = found->Name;
    // A horde reported with one of its units counts that unit.
    const std::string& unit =
        request.Column.WithHorde && !request.Column.Unit.empty() ? request.Column.Unit : object.Einheit;
    v.Anzahl = flags.primaryObject ? memberCount(object, unit) : object.Anzahl;
    if (flags.primaryObject) v.OtherMembers = otherMembersText(object, unit);
    ValueTracing tracing;
    if (request.Trace) {
        tracing.out = &report.Traces;
        tracing.origins = &modifiers.fullOrigins;
        tracing.armor = report.Armor.get();
    }
    if (variation.Object) {
        // The place in the list, counted from 1, at the line that names it.
        Trace* t = tracing.begin(true);
        const double place = static_cast<double>(variation.Index + 1);
        if (t) t->base("BuildVariations", "", found->BuildVariationsLine, place);
        tracing.end(t, "Variante " + v.Variation, place);
    }
    auto plain = [&tracing](bool wanted, const char* key, const char* name, double value, LineNo line) {
        Trace* t = tracing.begin(wanted);
        if (t) t->base(key, "", line, value);
        const double rounded = Runden(value, t);
        tracing.end(t, name, rounded);
        return rounded;
    };
    v.BuildCost = plain(flags.cost, "BuildCost", "Baukosten", object.BuildCost, object.BuildCostLine);
    v.BuildTime = plain(flags.buildTime, "BuildTime", "Bauzeit", object.BuildTime, object.BuildTimeLine);
    v.CP = plain(flags.commandPoints, "CommandPoints", "CP", object.CP, object.CPLine);
    // A horde of several payload lines: the count is the sum of the unit's lines.
    if (flags.primaryObject && object.Payloads.size() > 1 && tracing.out) {
        Trace* t = tracing.begin(true);
        double count = 0;
        for (const TPayload& line : object.Payloads) {
            if (!equalIgnoringCase(line.Name, unit)) continue;
            if (t->Steps.empty()) {
                t->base("InitialPayload", "", line.Line, line.Count);
            } else {
                TraceStep& portion = t->Steps.emplace_back();
                portion.Kind = StepKind::Portion;
                portion.Label = "InitialPayload";
                portion.Line = line.Line;
                portion.Amount = line.Count;
                portion.Value = line.Count;
                TraceStep& sum = t->Steps.emplace_back();
                sum.Kind = StepKind::Sum;
                sum.Operation = '+';
                sum.Amount = line.Count;
                sum.Value = count + line.Count;
            }
            count += line.Count;
        }
        if (t->Steps.empty()) tracing.trace.Steps.clear();
        else tracing.end(t, "Anzahl", Runden(count, t));
    }
    v.ArmorName = report.Armor->Name;
    v.CrushString = object.CrushString;
    const TWeapon& weapon = *report.Weapon;
    v.Full = computeValues(object, weapon, weapon, v.DamageTypes, modifiers.full, upgrades, reach,
                           request.Trace ? &tracing : nullptr, flags);
    if (request.Target) v.TargetDamage = damageAgainst(data, *request.Target, weapon, v, modifiers.full, upgrades);
    if (lines) {
        v.PreviousLevel =
            computeValues(object, weapon, weapon, v.DamageTypes, modifiers.previousLevel, upgrades, reach);
        v.NormalStance = computeValues(object, weapon, weapon, v.DamageTypes, modifiers.normalStance, upgrades, reach);
        // Only the damage of the set without upgrades comes from the weapon
        // chosen without them.
        const Ref<const TWeapon> plain = v.DamageTypes.empty()
                                             ? report.Weapon
                                             : WeaponName(data, *object.WeaponSet, *object.WeaponUpgrade, CheckList{});
        v.WithoutUpgrades =
            computeValues(object, weapon, *plain, v.DamageTypes, modifiers.withoutUpgrades, CheckList{}, reach);
        // The bonus pane lists the speed bonuses of the speed the column
        // shows: in a pair that is the horde's, printed before its unit.
        const ObjectValues* speedShown =
            !column.Objects.empty() && column.Objects.front().Found ? &column.Objects.front().Values : nullptr;
        writeLines(data, report, flags, options, column.Panes, speedShown);
    }
    return report;
}

// A horde typed beside a unit it does not hold would show one's cost beside
// the other's fighting values without a word.
std::string wrongUnitWarning(const ColumnInput& column, const ObjectReport& horde) {
    if (!column.WithHorde || !horde.Found || column.Unit.empty()) return {};
    const std::string& unit = horde.Object->Einheit;
    if (unit.empty() || equalIgnoringCase(unit, column.Unit)) return {};
    // A horde of several units holds each of them, not only its first.
    for (const TPayload& member : horde.Object->Payloads)
        if (equalIgnoringCase(member.Name, column.Unit)) return {};
    return "Achtung: Die Horde " + horde.Object->Name + " enthält " + unit + ", nicht " + column.Unit + ".";
}

}  // namespace

double armorPercent(const TArmorZeile& row, double armorBonus, Trace* t) {
    const double divisor = armorBonus + 1;
    if (divisor == 0) throw ConversionError(row.Wert == 0 ? kInvalidOperationText : kDivisionByZeroText);
    const double share = row.Wert / divisor;
    // Without a bonus the division changes nothing and would only be noise.
    if (t && divisor != 1) arithmeticStep(*t, "1 + Rüstungsbonus", '/', divisor, share);
    const double percent = share * 100;
    if (t) arithmeticStep(*t, "in Prozent", '*', 100, percent);
    return Runden(percent, t);
}

std::string otherMembersText(const TObjecte& horde, std::string_view unit) {
    std::string text;
    for (const HordeMember& other : otherMembers(horde, unit))
        text.append(text.empty() ? "" : ", ").append(num(other.Count)).append(" \xC3\x97 ").append(other.Name);
    return text;
}

void keepTicks(const CheckList& before, CheckList& fresh) {
    for (CheckItem& item : fresh) {
        if (!item.Enabled) continue;
        item.Checked = std::any_of(before.begin(), before.end(), [&](const CheckItem& old) {
            return old.Enabled && old.Checked && old.Text == item.Text;
        });
    }
}

ColumnReport evaluateColumn(const Registries& data, const ColumnRequest& request, const ReportMessage& onMessage,
                            ColumnReport* sofar) {
    ColumnReport column;
    column.Upgrades = request.Upgrades;
    // A list left empty (no object found, an empty edit) is filled as a
    // fresh evaluation would fill it.
    const bool refill = request.Refill || request.Upgrades.empty();
    // The primary object's stances go to the member unit of the pair, but
    // only when that object was found here: never those of an earlier report.
    Ref<const TStances> SpeicherStances;
    for (const ReportCall& call : columnCalls(request.Column, request.Shown)) {
        try {
            const ObjectReport& done =
                column.Objects.emplace_back(Objecte(data, call, request, refill, SpeicherStances, column));
            if (call.Flags.primaryObject && done.Found) SpeicherStances = done.Stances;
            if (onMessage && !done.Message.empty()) onMessage(column, done.Message);
        } catch (...) {
            if (sofar) *sofar = column;
            throw;
        }
    }
    if (request.Column.WithHorde && column.Objects.front().Found && column.Objects.size() == 2) {
        // Each other unit as a fresh report of it shows it, values only.
        ColumnRequest member = request;
        member.ValuesOnly = true;
        member.Trace = false;
        const ReportFlags unitFlags = columnCalls(request.Column, request.Shown).back().Flags;
        for (const HordeMember& other : otherMembers(*column.Objects.front().Object, request.Column.Unit)) {
            ColumnReport scratch;
            column.Members.push_back(
                Objecte(data, ReportCall{other.Name, unitFlags}, member, true, SpeicherStances, scratch));
        }
    }
    column.Warning = wrongUnitWarning(request.Column, column.Objects.front());
    if (!column.Warning.empty() && !request.ValuesOnly)
        column.Panes.Main.insert(column.Panes.Main.end(), {"", column.Warning});
    return column;
}
