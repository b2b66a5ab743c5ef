/*
 * Works out, from a check list of owned upgrades, which weapon, armor, modifier lines and damage
 * apply. The upgrade tests decide everything else: set upgrades yield a condition text that picks
 * a weapon or armor set, attribute upgrades yield the modifier lines, and damage nuggets are kept
 * or dropped by their required and forbidden names. Modifier lines gathered by AttributeModifier
 * can be fed to applyModifiers and DamageUpgrade, which do the arithmetic and, given a trace,
 * append one step per change. No state is shared between calls except the constant default
 * condition.
 */
#include "arith/selection.h"

#include "model/lookups.h"
#include "model/registries.h"
#include "model/text.h"

StringList splitUpgrades(std::string_view text) {
    StringList names;
    std::size_t start = 0;
    // With `<=`, an empty text or a trailing "," gives one last empty piece, which is dropped
    // below. After the last piece `start` becomes size + 1, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view name = trim(text.substr(start, end - start));
        if (!name.empty()) names.emplace_back(name);
        start = end + 1;
    }
    return names;
}

bool IsChecked(const CheckList& list, std::string_view upgrade) {
    for (const CheckItem& item : list)
        if (item.Checked && item.Text == upgrade) return true;
    return false;
}

bool RequiredUpgradesMet(const StringList& required, const CheckList& list) {
    for (const std::string& name : required)
        if (!IsChecked(list, name)) return false;
    return true;
}

namespace {

// False for an empty list, where RequiredUpgradesMet is true: an empty Forbidden therefore blocks
// nothing.
bool anyChecked(const StringList& names, const CheckList& list) {
    for (const std::string& name : names)
        if (IsChecked(list, name)) return true;
    return false;
}

// The condition that the set upgrades switch on: the last passing one wins.
template <class Upgrade>
const std::string& chosenCondition(const std::vector<Upgrade>& upgrades, const CheckList& list) {
    // Static because the function returns a reference, which must outlive the call when no upgrade
    // passes.
    static const std::string kNone = "none";
    const std::string* condition = &kNone;
    for (const Upgrade& upgrade : upgrades)
        if (RequiredUpgradesMet(upgrade.Required, list)) condition = &upgrade.Conditions;
    return *condition;
}

template <class Set>
const Set* firstSetFor(const std::vector<Set>& sets, const std::string& condition) {
    for (const Set& set : sets)
        if (set.Conditions == condition) return &set;
    return nullptr;
}

}  // namespace

namespace {

// `index` is the position in the whole modifier list, not among the applied ones, because Origins
// is aligned with that list.
void traceModifier(Trace& trace, const TModifier& modifier, std::size_t index, char operation, double amount,
                   double value) {
    TraceStep& step = trace.Steps.emplace_back();
    step.Kind = StepKind::Modifier;
    step.Label = modifier.Name;
    step.Line = modifier.Line;
    if (trace.Origins && index < trace.Origins->size()) {
        const ModifierOrigin& origin = (*trace.Origins)[index];
        step.Why = origin.Why;
        step.List = origin.List;
        step.ListLine = origin.ListLine;
    }
    step.Operation = operation;
    step.Amount = amount;
    step.Value = value;
}

}  // namespace

double applyModifiers(std::string_view name, const ModifierRefs& modifiers, double start, double base, int mode,
                      Trace* trace) {
    double result = start;
    for (std::size_t i = 0; i < modifiers.size(); ++i) {
        const TModifier* modifier = modifiers[i];
        if (modifier->Name != name) continue;
        double amount = modifier->Wert;
        char operation = '+';
        switch (mode) {
            case 1:
                // A percentage is a share of the fixed `base`, not of the running result: from 200
                // with base 200, two modifiers of 0.25 give 300, not 312.5.
                amount = modifier->Prozent ? base * modifier->Wert : modifier->Wert;
                result += amount;
                break;
            case 2:
                result *= amount;
                operation = '*';
                break;
            case 3: result += amount; break;
            // Continues the loop, so an unknown mode neither changes the result nor records a
            // step.
            default: continue;
        }
        if (trace) traceModifier(*trace, *modifier, i, operation, amount, result);
    }
    return result;
}

ModifierRefs AttributeModifier(const std::vector<TAttributeModifier>& upgrades, const CheckList& list,
                               std::vector<const TAttributeModifier*>* sources) {
    ModifierRefs result;
    for (const TAttributeModifier& upgrade : upgrades) {
        // The empty case is tested first because anyChecked would turn an upgrade without
        // requirements off.
        const bool active = upgrade.Required.empty() ||
                            (upgrade.RequiresAllTriggers ? RequiredUpgradesMet(upgrade.Required, list)
                                                         : anyChecked(upgrade.Required, list));
        if (!active) continue;
        for (const TModifier& modifier : *upgrade.ModifierList->Modifier) {
            result.push_back(&modifier);
            // Pushed once per modifier line, not per upgrade, to keep both lists aligned; this
            // holds if `sources` arrives empty.
            if (sources) sources->push_back(&upgrade);
        }
    }
    return result;
}

Ref<const TWeapon> WeaponName(const Registries& data, const std::vector<TWeaponSet>& sets,
                              const std::vector<TWeaponUpgrade>& setUpgrades, const CheckList& list,
                              const CheckList& noUpgrades) {
    if (sets.empty()) return emptyRecord<TWeapon>();
    for (const CheckList* upgrades : {&list, &noUpgrades}) {
        if (const TWeaponSet* set = firstSetFor(sets, chosenCondition(setUpgrades, *upgrades))) {
            Ref<const TWeapon> weapon = findWeapon(data, set->Name);
            // A matching set ends the search even if its weapon is unknown; only a condition
            // without a set leads to the second list.
            return weapon ? weapon : emptyRecord<TWeapon>();
        }
    }
    return emptyRecord<TWeapon>();
}

Ref<const TArmor> ArmorName(const Registries& data, const std::vector<TArmorSet>& sets,
                            const std::vector<TArmorUpgrade>& setUpgrades, const CheckList& list) {
    // Empty `sets` need no check of their own, as firstSetFor then returns null.
    if (const TArmorSet* set = firstSetFor(sets, chosenCondition(setUpgrades, list))) {
        Ref<const TArmor> armor = findArmor(data, set->Name);
        if (armor) return armor;
    }
    return emptyRecord<TArmor>();
}

double DamageUpgrade(const std::vector<TDamageNugget>& nuggets, const ModifierRefs& modifiers, const CheckList& list,
                     std::string& damageType, bool firstEnabledChoosesType, Trace* trace, const NuggetReach& reach) {
    double total = 0;
    for (const TDamageNugget& nugget : nuggets) {
        const bool enabled = RequiredUpgradesMet(nugget.Required, list) && !anyChecked(nugget.Forbidden, list) &&
                             reach.counts(nugget);
        if (!enabled) continue;
        if (firstEnabledChoosesType && damageType.empty()) damageType = nugget.DamageType;
        if (nugget.DamageType != damageType) continue;
        double share = nugget.Damage;
        if (trace) {
            // The reference stays inside this block because applyModifiers may append to Steps,
            // which can move the elements.
            TraceStep& step = trace->Steps.emplace_back();
            step.Kind = StepKind::Portion;
            step.Label = nugget.DamageType;
            step.Line = nugget.DamageLine;
            if (reach.Data)
                if (const TObjectFilter* filter = filterOf(*reach.Data, nugget))
                    step.Why = "SpecialObjectFilter = " + filter->Text;
            step.Amount = share;
            step.Value = share;
        }
        // Additions apply per nugget, with its own damage as the base, while DAMAGE_MULT applies
        // once to the sum. Nuggets of 80 (with DamageAdd) and 40 (without), a DAMAGE_ADD of 25%
        // and a DAMAGE_MULT of 1.5 give (100 + 40) * 1.5 = 210.
        if (nugget.DamageAdd) share = applyModifiers("DAMAGE_ADD", modifiers, share, nugget.Damage, 1, trace);
        total += share;
        if (trace) {
            TraceStep& step = trace->Steps.emplace_back();
            step.Kind = StepKind::Sum;
            step.Operation = '+';
            step.Amount = share;
            step.Value = total;
        }
    }
    return applyModifiers("DAMAGE_MULT", modifiers, total, 0, 2, trace);
}
