#pragma once
// Which weapon, armor, modifiers and damage apply under the upgrades the
// user owns. The owned upgrades come as an upgrade check list: an upgrade
// counts as owned when an item has exactly its name (case-sensitive) and
// is checked. None of these functions changes a record.

#include <string>
#include <string_view>
#include <vector>

#include "arith/trace.h"
#include "model/object_filter.h"
#include "model/records.h"

struct Registries;

// One item of an upgrade check list. A disabled item cannot be switched by
// the user; the report disables exactly the items that stand for levels.
struct CheckItem {
    std::string Text;
    bool Checked = false;
    bool Enabled = true;
};
using CheckList = std::vector<CheckItem>;

// References to modifier lines owned by the modifier lists of a load; a
// list of them never owns what it names.
using ModifierRefs = std::vector<const TModifier*>;

// Upgrade names as the user types them, separated by ",": each trimmed,
// empty ones left out.
StringList splitUpgrades(std::string_view text);

bool IsChecked(const CheckList& list, std::string_view upgrade);

// True when `required` is empty or every name in it is checked.
bool RequiredUpgradesMet(const StringList& required, const CheckList& list);

// Applies every modifier named `name` in `modifiers`, starting from `start`:
// mode 1 adds (a percentage as a share of `base`), mode 2 multiplies,
// mode 3 adds the plain value.
// With a trace, each modifier applied is recorded with the value after it.
double applyModifiers(std::string_view name, const ModifierRefs& modifiers, double start, double base, int mode,
                      Trace* trace = nullptr);

// The modifier lines of the attribute modifier upgrades that the checked
// upgrades activate, in order, duplicates kept.
// With `sources`, the attribute modifier each line comes from, aligned.
ModifierRefs AttributeModifier(const std::vector<TAttributeModifier>& upgrades, const CheckList& list,
                               std::vector<const TAttributeModifier*>* sources = nullptr);

// The weapon in effect: the last passing set upgrade chooses the condition
// ("none" without one), the first set of that condition names the weapon.
// When no set has the condition, the choice is made once more with
// `noUpgrades` (the always empty list that stands for "nothing owned").
// The empty weapon when nothing matches or the name is unknown.
Ref<const TWeapon> WeaponName(const Registries& data, const std::vector<TWeaponSet>& sets,
                              const std::vector<TWeaponUpgrade>& setUpgrades, const CheckList& list,
                              const CheckList& noUpgrades = {});

// The armor in effect, chosen like the weapon but without the second try.
Ref<const TArmor> ArmorName(const Registries& data, const std::vector<TArmorSet>& sets,
                            const std::vector<TArmorUpgrade>& setUpgrades, const CheckList& list);

// The damage of the enabled nuggets of type `damageType`, with the
// DAMAGE_ADD and DAMAGE_MULT modifiers of `modifiers`. A nugget is enabled when
// its required upgrades are owned and none of its forbidden ones is.
// With `firstEnabledChoosesType` and an empty `damageType`, the first
// enabled nugget sets `damageType` to its own type (the crush damage is
// computed so). Without it, an empty `damageType` means the nuggets that
// have no type.
//
// With `reach`, only the nuggets that reach its target count (see
// model/object_filter.h): without a target, a nugget whose filter admits
// only named objects counts for nothing. A counted nugget with a filter
// names it in its portion of the trace.
struct NuggetReach {
    const Registries* Data = nullptr;
    const FilterTarget* Target = nullptr;  // nullptr: no one chosen
    bool counts(const TDamageNugget& nugget) const {
        return !Data || nugget.Filter == 0 || nuggetCounts(*Data, nugget, Target);
    }
};
double DamageUpgrade(const std::vector<TDamageNugget>& nuggets, const ModifierRefs& modifiers, const CheckList& list,
                     std::string& damageType, bool firstEnabledChoosesType = true, Trace* trace = nullptr,
                     const NuggetReach& reach = {});
