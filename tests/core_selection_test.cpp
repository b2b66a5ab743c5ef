// Which modifiers, weapon, armor and damage apply under the checked upgrades.

#include <gtest/gtest.h>

#include "arith/selection.h"
#include "model/registries.h"

namespace {

// `value` is a fraction when `percent` is set: 0.1 means ten percent. The second field of
// TModifier stays empty, as no test here depends on it.
TModifier mod(const char* name, double value, bool percent = false) { return TModifier{name, "", value, percent}; }

// Collects pointers to the given lines without copying them, so the lines must outlive the result;
// a temporary list would leave it dangling.
ModifierRefs refs(const ModifierLines& lines) {
    ModifierRefs out;
    for (const auto& m : lines) out.push_back(&m);
    return out;
}

// Sets both flags of every item, which makes the names count as owned. Tests that need other flags
// build the CheckList themselves.
CheckList checked(std::initializer_list<const char*> names) {
    CheckList list;
    for (const char* name : names) list.push_back(CheckItem{name, true, true});
    return list;
}

// Commas separate, blanks and tabs around a name are dropped, and pieces left empty disappear.
// Order and repeats are kept: Upgrade_A typed twice comes back twice.
TEST(SplitUpgrades, TrimmedNamesWithoutEmptyOnes) {
    struct Case { const char* typed; StringList names; };
    const Case cases[] = {
        {"", {}},
        {" , ,", {}},
        {"Upgrade_A", {"Upgrade_A"}},
        {" Upgrade_A ,\tUpgrade_B,,Upgrade_A ", {"Upgrade_A", "Upgrade_B", "Upgrade_A"}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitUpgrades(c.typed), c.names) << c.typed;
}

TEST(ApplyModifiers, AppliesEveryModifierOfTheNameByMode) {
    const ModifierLines health = {mod("HEALTH", 0.1, true), mod("HEALTH", 50), mod("health", 1000), mod("ARMOR", 9)};
    const ModifierLines mult = {mod("DAMAGE_MULT", 1.1, true), mod("DAMAGE_MULT", 1.2, true)};
    const ModifierLines armor = {mod("ARMOR", 0.25, true), mod("ARMOR", 0.1)};
    struct Case { const char* what; const ModifierLines* lines; const char* name; double start, base; int mode; double expected; };
    // Mode 1 adds percentages of `base` and plain values: 200 + 0.1 * 200 + 50 = 270, and with
    // another base 210 + 0.1 * 100 + 50 = 270. Mode 2 multiplies, 10 * 1.1 * 1.2 = 13.2, and mode
    // 3 adds the values as they are, 0.25 + 0.1 = 0.35; neither needs the base. The line named
    // "health" would add 1000 if names were folded.
    const Case cases[] = {
        {"percent of the base plus plain value", &health, "HEALTH", 200, 200, 1, 270},
        {"percent of another base", &health, "HEALTH", 210, 100, 1, 270},
        {"multiplies, percent or not", &mult, "DAMAGE_MULT", 10, 0, 2, 13.2},
        {"no match keeps the start", &mult, "SPEED", 7, 0, 2, 7},
        {"plain addition of fractions", &armor, "ARMOR", 0, 0, 3, 0.35},
        {"names compare exactly", &health, "Health", 5, 5, 1, 5},
    };
    // Compared with a tolerance because fractions such as 0.1 have no exact binary form.
    for (const Case& c : cases)
        EXPECT_NEAR(applyModifiers(c.name, refs(*c.lines), c.start, c.base, c.mode), c.expected, 1e-9) << c.what;
}

TEST(AttributeModifier, ActiveUpgradesContributeTheirModifiersInOrder) {
    auto upgrade = [](StringList required, bool all, ModifierLines lines) {
        TAttributeModifier a;
        a.Required = std::move(required);
        a.RequiresAllTriggers = all;
        *a.ModifierList->Modifier = std::move(lines);
        return a;
    };
    // Each line has its own value, so the numbers returned below show which upgrades applied and
    // in what order.
    const std::vector<TAttributeModifier> list = {
        upgrade({}, false, {mod("HEALTH", 1)}),                      // always
        upgrade({"A", "B"}, true, {mod("HEALTH", 2)}),               // needs both
        upgrade({"A", "B"}, false, {mod("HEALTH", 3)}),              // needs one
        upgrade({"B"}, false, {mod("HEALTH", 4), mod("SPEED", 5)}),
    };
    // The result holds pointers into `list`, so only the values are copied out for comparison.
    auto values = [&](const CheckList& owned) {
        std::vector<double> out;
        for (const TModifier* m : AttributeModifier(list, owned)) out.push_back(m->Wert);
        return out;
    };
    EXPECT_EQ(values({}), (std::vector<double>{1}));
    EXPECT_EQ(values(checked({"A"})), (std::vector<double>{1, 3}));
    // B satisfies the third and fourth upgrade but not the second, which also needs A, hence 1, 3,
    // 4, 5 without 2.
    EXPECT_EQ(values(checked({"B"})), (std::vector<double>{1, 3, 4, 5}));
    EXPECT_EQ(values(checked({"A", "B"})), (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(values(checked({"a", "b"})), (std::vector<double>{1}));  // case matters
    // Being in the list is not enough: with the first flag off, neither A nor B counts as owned,
    // whatever the second flag says.
    EXPECT_EQ(values(CheckList{{"A", false, true}, {"B", false, false}}), (std::vector<double>{1}));

    // The same list twice contributes its lines twice.
    const std::vector<TAttributeModifier> twice = {list[0], list[0]};
    EXPECT_EQ(AttributeModifier(twice, {}).size(), 2u);
}

// Every test gets a fresh fixture with the weapons Sword, Lance and a second Sword, and the armors
// Plain and Heavy. Names missing from these lists, such as "Missing", stand for references that
// lead nowhere.
class SetSelection : public ::testing::Test {
protected:
    Registries data;
    void SetUp() override {
        for (const char* name : {"Sword", "Lance", "Sword"}) {
            data.WeaponList.push_back(makeRef<TWeapon>());
            data.WeaponList.back()->Name = name;
        }
        data.WeaponList[2]->Range = 99;  // a namesake that must never be chosen
        for (const char* name : {"Plain", "Heavy"}) {
            data.ArmorList.push_back(makeRef<TArmor>());
            data.ArmorList.back()->Name = name;
        }
    }
};

TEST_F(SetSelection, WeaponFollowsTheLastPassingSetUpgrade) {
    // A set pairs a weapon with a condition, and an upgrade pairs a condition with the names that
    // trigger it. The condition chosen from the upgrades, or "none", then picks the first set that
    // has it.
    const std::vector<TWeaponSet> sets = {{"Sword", "none"}, {"Lance", "toggle"}, {"Missing", "broken"},
                                          {"Lance", "none"}};
    const std::vector<TWeaponUpgrade> upgrades = {{"toggle", {"Lances"}}, {"broken", {"Break"}}, {"nowhere", {"Lost"}}};
    struct Case { const char* what; CheckList owned; const char* expected; };
    // With Lances and Break owned, both upgrades pass and the later one sets "broken"; its set
    // names the unknown weapon Missing, so the result is the empty record and not a fallback to
    // Lance. With Lost the condition is "nowhere", which no set has, and only then is the choice
    // repeated without upgrades, giving Sword.
    const Case cases[] = {
        {"nothing owned: the first set of none", {}, "Sword"},
        {"one upgrade", checked({"Lances"}), "Lance"},
        {"the later passing upgrade decides", checked({"Lances", "Break"}), ""},  // unknown weapon: empty
        {"no set of that condition: chosen again without upgrades", checked({"Lost"}), "Sword"},
        {"letter case differs: not owned", checked({"lances"}), "Sword"},
    };
    for (const Case& c : cases) {
        const Ref<const TWeapon> weapon = WeaponName(data, sets, upgrades, c.owned);
        // The result can be dereferenced in all these cases, as an unknown weapon gives a record
        // with an empty name.
        EXPECT_EQ(weapon->Name, c.expected) << c.what;
        EXPECT_EQ(weapon->Range, 0) << c.what;  // never the later namesake
    }
}

TEST_F(SetSelection, WeaponRepetitionFindsNothingEither) {
    // An upgrade without triggers always passes: its default condition is
    // chosen in both tries; no set has it.
    const std::vector<TWeaponSet> sets = {{"Sword", "none"}};
    const std::vector<TWeaponUpgrade> always = {{"player_upgrade", {}}};
    EXPECT_EQ(WeaponName(data, sets, always, {}), emptyRecord<TWeapon>());
    EXPECT_EQ(WeaponName(data, {}, {}, {}), emptyRecord<TWeapon>());
    // The second try uses the list given for "nothing owned".
    const std::vector<TWeaponUpgrade> needsA = {{"toggle", {"A"}}};
    const std::vector<TWeaponSet> onlyToggle = {{"Lance", "toggle"}};
    // Nothing is owned in the first try, so the condition is "none" and no set fits. The second
    // try runs with the last argument, where A is checked, and reaches "toggle" and so Lance.
    EXPECT_EQ(WeaponName(data, onlyToggle, needsA, {}, checked({"A"}))->Name, "Lance");
}

TEST_F(SetSelection, ArmorHasNoSecondTry) {
    const std::vector<TArmorSet> sets = {{"Plain", "none"}, {"Heavy", "player_upgrade"}, {"Plain", "player_upgrade"}};
    const std::vector<TArmorUpgrade> upgrades = {{"player_upgrade", {"HeavyArmor"}}, {"nowhere", {"Lost"}}};
    EXPECT_EQ(ArmorName(data, sets, upgrades, {})->Name, "Plain");
    EXPECT_EQ(ArmorName(data, sets, upgrades, checked({"HeavyArmor"}))->Name, "Heavy");  // the first set of it
    // Lost passes last and leads to "nowhere", which no set has. A weapon would be chosen again
    // without upgrades here; armor gives the empty record at once, neither Heavy nor Plain.
    EXPECT_EQ(ArmorName(data, sets, upgrades, checked({"HeavyArmor", "Lost"})), emptyRecord<TArmor>());
    EXPECT_EQ(ArmorName(data, {{"Unknown", "none"}}, {}, {}), emptyRecord<TArmor>());
}

TEST(DamageUpgrade, SumsTheEnabledNuggetsOfOneType) {
    // The defaults describe a nugget that is enabled under any upgrades and accepts DAMAGE_ADD.
    auto nugget = [](const char* type, double damage, StringList required = {}, StringList forbidden = {},
                     bool add = true) {
        TDamageNugget n;
        n.DamageType = type;
        n.Damage = damage;
        n.Required = std::move(required);
        n.Forbidden = std::move(forbidden);
        n.DamageAdd = add;
        return n;
    };
    const std::vector<TDamageNugget> mixed = {nugget("SLASH", 10), nugget("PIERCE", 5), nugget("SLASH", 20)};
    const std::vector<TDamageNugget> gated = {nugget("SLASH", 60, {}, {"Forged"}), nugget("SLASH", 75, {"Forged"}),
                                              nugget("SLASH", 8, {"A"}, {"B"})};
    const std::vector<TDamageNugget> bonus = {nugget("SLASH", 100), nugget("SLASH", 50, {}, {}, false)};
    const std::vector<TDamageNugget> untyped = {nugget("", 7), nugget("SLASH", 20), nugget("", 3)};
    // DAMAGE_MULT is a plain 2 without the percent flag and still doubles the sum, since
    // multipliers ignore that flag.
    const ModifierLines bonusLines = {mod("DAMAGE_ADD", 0.1, true), mod("DAMAGE_ADD", 5), mod("DAMAGE_MULT", 2)};
    const ModifierRefs none;
    struct Case {
        const char* what;
        const std::vector<TDamageNugget>* nuggets;
        // Holds pointers into `bonusLines`, which therefore has to be declared before the cases
        // and live as long as they do.
        ModifierRefs modifiers;
        CheckList owned;
        // The damage type to sum; empty means that none has been chosen yet or, with
        // `firstChooses` off, that nuggets without a type are wanted.
        const char* filter;
        bool firstChooses;
        double expected;
        const char* filterAfter;
    };
    // In the last case the untyped nugget adds 7 and leaves the filter empty, so the next one
    // still chooses: SLASH adds 20, and the final untyped 3 no longer fits, giving 27. With
    // `firstChooses` off the filter stays empty and 7 + 3 = 10. For `gated` with A owned, 60 and 8
    // apply but 75 lacks Forged, hence 68.
    const Case cases[] = {
        {"the first enabled nugget chooses", &mixed, none, {}, "", true, 30, "SLASH"},
        {"a given type", &mixed, none, {}, "PIERCE", true, 5, "PIERCE"},
        {"forbidden upgrade not owned", &gated, none, {}, "SLASH", true, 60, "SLASH"},
        {"required upgrade owned", &gated, none, checked({"Forged"}), "SLASH", true, 75, "SLASH"},
        {"required and not forbidden", &gated, none, checked({"A"}), "SLASH", true, 68, "SLASH"},
        {"required but forbidden", &gated, none, checked({"A", "B"}), "SLASH", true, 60, "SLASH"},
        // (100 + 10 + 5) + 50, then doubled: DAMAGE_ADD only where accepted,
        // its percentage of the nugget's own damage.
        {"damage bonuses", &bonus, refs(bonusLines), {}, "SLASH", true, 330, "SLASH"},
        {"no type is a type of its own", &untyped, none, {}, "", false, 10, ""},
        {"the crush rule lets a later nugget choose", &untyped, none, {}, "", true, 27, "SLASH"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, because the call writes the chosen type back into it;
        // `filterAfter` checks that result.
        std::string filter = c.filter;
        EXPECT_DOUBLE_EQ(DamageUpgrade(*c.nuggets, c.modifiers, c.owned, filter, c.firstChooses), c.expected) << c.what;
        EXPECT_EQ(filter, c.filterAfter) << c.what;
    }
}

}  // namespace
