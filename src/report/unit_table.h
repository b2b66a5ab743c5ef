#pragma once
// The figures the table of all units adds to the export's values: horde
// totals, cost efficiency and the fight against one chosen target.
//
// Each function takes plain values and returns a figure, or nothing where
// the figure cannot be computed (no damage, no target, a divisor of 0): a
// table shows such a cell empty, never as 0 or infinity. The figures are
// not rounded: one made of others would carry their roundings along, so the
// table rounds each once, where it shows it. The hits to kill are whole hits.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/records.h"

// One damage type of a row and its damage per hit.
using DamageByType = std::vector<std::pair<std::string, double>>;

// What a horde fields in all: every member's count times its health and
// its damage per second, summed over the members (hordeTotal).
struct HordeTotals {
    double Health = 0;
    std::optional<double> DamagePerSecond;  // nothing where no member does damage
};
// The values of a horde's member other than the unit a row shows.
struct MemberValues {
    std::string Name;
    double Health = 0;
    std::optional<double> DamagePerSecond;
};
HordeTotals hordeTotals(const TObjecte& horde, const std::string& unit, double health,
                        std::optional<double> damagePerSecond, const std::vector<MemberValues>& others);

// Damage per second over every damage type of a hit; the attack duration
// is in milliseconds. Nothing without damage or without a duration.
std::optional<double> damagePerSecondOf(const DamageByType& damage, double duration);

// `value` per `per` of `divisor` (health per 100 cost: per = 100); nothing
// without a value or for a divisor of 0.
std::optional<double> efficiency(std::optional<double> value, double divisor, double per = 1);

// The target of the table's fight columns, evaluated at the table's level,
// stance and upgrades.
struct TargetValues {
    double Count = 1;  // a unit counts as 1, a horde as its member count
    double Health = 0; // one member's
    Ref<const TArmor> Armor;
    double ArmorBonus = 0;  // 0.25 for +25 %
};

// The share of a damage type's damage that the target takes, as its armor
// tab shows it: the armor line of that type, else its DEFAULT line, else
// all of it (1). Nothing when the armor bonus makes the divisor 0.
std::optional<double> armorFactor(const TargetValues& target, const std::string& damageType);

// ⌈target health ÷ Σ damage × armor factor⌉ over this row's damage types.
std::optional<double> hitsToKill(const DamageByType& damage, const TargetValues& target);

// (target count × target health) ÷ (row count × Σ damage per second ×
// armor factor): how long `count` members of this row need to beat the
// whole target.
std::optional<double> secondsToBeat(const DamageByType& damage, double duration, double count,
                                    const TargetValues& target);
