/*
 * Computes a row's figures from plain numbers. The fight figures share one path: armorFactor gives
 * the share of a damage type that gets through, effective sums the weighted damage of one hit, and
 * hitsToKill and secondsToBeat divide the target's health by it. A share that cannot be computed
 * travels up this path as nullopt.
 */
#include "report/unit_table.h"

#include <cmath>

#include "arith/numbers.h"
#include "model/lookups.h"
#include "model/text.h"
#include "report/report.h"

HordeTotals hordeTotals(const TObjecte& horde, const std::string& unit, double health,
                        std::optional<double> damagePerSecond, const std::vector<MemberValues>& others) {
    // The inner callback answers for one member by name. The row's own unit is tested first, so
    // the health and damage passed in win over an entry of that name in others.
    auto total = [&](auto valueOf) {
        return hordeTotal(horde, unit, [&](const std::string& member) -> std::optional<double> {
            if (equalIgnoringCase(member, unit)) return valueOf(health, damagePerSecond);
            for (const MemberValues& other : others)
                if (equalIgnoringCase(other.Name, member)) return valueOf(other.Health, other.DamagePerSecond);
            return std::nullopt;
        });
    };
    HordeTotals totals;
    // Health without a total ends as 0, while damage without one stays nothing.
    totals.Health = total([](double h, std::optional<double>) -> std::optional<double> { return h; }).value_or(0);
    totals.DamagePerSecond = total([](double, std::optional<double> d) { return d; });
    return totals;
}

namespace {

// 40 and 10 damage every 2000 ms give 25 per second. The caller must rule out a duration of 0.
double rawDamagePerSecond(const DamageByType& damage, double duration) {
    double sum = 0;
    for (const auto& [type, amount] : damage) sum += amount;
    return sum * 1000 / duration;
}

}  // namespace

std::optional<double> damagePerSecondOf(const DamageByType& damage, double duration) {
    if (damage.empty() || duration == 0) return std::nullopt;
    const double perSecond = rawDamagePerSecond(damage, duration);
    if (perSecond <= 0) return std::nullopt;
    return perSecond;
}

std::optional<double> efficiency(std::optional<double> value, double divisor, double per) {
    if (!value || divisor == 0) return std::nullopt;
    // 300 health at a cost of 600 with per = 100 gives 50.
    return *value * per / divisor;
}

std::optional<double> armorFactor(const TargetValues& target, const std::string& damageType) {
    const double divisor = 1 + target.ArmorBonus;
    if (divisor == 0) return std::nullopt;
    // The first line of each kind wins, and a line for the type itself beats DEFAULT wherever the
    // two stand.
    const TArmorZeile* own = nullptr;
    const TArmorZeile* fallback = nullptr;
    if (target.Armor)
        for (const TArmorZeile& line : target.Armor->ArmorZeilenList) {
            if (line.Anfang != kArmorLineDefault) continue;  // FlankedPenalty is no damage type
            if (!own && line.DamageType == damageType) own = &line;
            if (!fallback && line.DamageType == "DEFAULT") fallback = &line;
        }
    const TArmorZeile* line = own ? own : fallback;
    if (!line) return 1.0;
    // The percentage the armor tab prints, as a share.
    return armorPercent(*line, target.ArmorBonus) / 100;
}

namespace {

// Σ amount × armor factor, or nothing when a factor cannot be computed.
std::optional<double> effective(const DamageByType& damage, const TargetValues& target) {
    double sum = 0;
    for (const auto& [type, amount] : damage) {
        const auto factor = armorFactor(target, type);
        if (!factor) return std::nullopt;
        sum += amount * *factor;
    }
    return sum;
}

}  // namespace

// 100 health against 30 effective damage is 3.33, so 4 hits.
std::optional<double> hitsToKill(const DamageByType& damage, const TargetValues& target) {
    const auto perHit = effective(damage, target);
    if (!perHit || *perHit <= 0 || target.Health <= 0) return std::nullopt;
    // A ratio like 3.0000000000000004 from the decimal shares is 3 hits.
    return std::ceil(target.Health / *perHit - 1e-9);
}

std::optional<double> secondsToBeat(const DamageByType& damage, double duration, double count,
                                    const TargetValues& target) {
    if (duration == 0 || count <= 0 || target.Health <= 0) return std::nullopt;
    const auto perHit = effective(damage, target);
    if (!perHit || *perHit <= 0) return std::nullopt;
    const double perSecond = *perHit * 1000 / duration;
    // Five targets of 200 health are 1000 in all; ten attackers dealing 50 per hit every 2000 ms
    // remove 250 per second, so 4 seconds.
    return target.Count * target.Health / (count * perSecond);
}
