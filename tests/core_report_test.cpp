// The unit report without a window: lookup, upgrade list and level items,
// the level used, the values and the lines of each pane.

#include <gtest/gtest.h>

#include <fstream>

#include "loader/resolve.h"
#include "model/lookups.h"
#include "report/report.h"
#include "test_support.h"

namespace {

// The fixture: see its head.
std::vector<std::string> fixtureLines() {
    // A file that cannot be opened yields an empty list here, so a wrong FIXTURE_DIR first shows
    // up as objects that are not found.
    std::ifstream in(std::string(FIXTURE_DIR) + "/report_faults.ini");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Plays the part of the window for one column: column() feeds the kept upgrade list and options
// into evaluateColumn and stores what comes back, so a second call sees the state the first one
// left. GoogleTest builds a new fixture for each test, which is why tests may change records
// freely.
class Report : public ::testing::Test {
protected:
    ScanOutcome scanned = scanLines(fixtureLines());
    // Refers into scanned and therefore has to be declared after it, as members are initialised in
    // the order of their declaration.
    Registries& data = scanned.data;
    // What the window keeps between evaluations of one column.
    CheckList upgrades;
    LevelSelector levels;
    ColumnPanes panes;
    ReportOptions options;
    // Collects over all calls of one test and is not cleared between them.
    std::vector<std::string> messages;

    void SetUp() override { resolveReferences(data); }

    // With refill the item list is rebuilt around what upgrades already holds; without it only
    // marks and values follow the options. The returned reports stand in the order of evaluation,
    // for a pair the horde at 0 and the unit at 1.
    std::vector<ObjectReport> column(const ColumnInput& input, bool refill, const Categories& shown = {}) {
        auto message = [this](const ColumnReport&, const std::string& m) { messages.push_back(m); };
        const ColumnReport report = evaluateColumn(data, {input, shown, options, upgrades, refill}, message);
        upgrades = report.Upgrades;
        // A report without Levels leaves the selector as the last evaluation set it.
        if (report.Levels) levels = *report.Levels;
        panes = report.Panes;
        return report.Objects;
    }
    std::vector<ObjectReport> pair(bool refill) { return column({"Fighter", "Band", true}, refill); }

    // Writes the list as one string, so that order, marks and enabled state are compared together:
    // "[x]Up_Rank1* " is a checked item that the user cannot change.
    std::string items() const {
        std::string out;
        for (const CheckItem& i : upgrades)
            out += std::string(i.Checked ? "[x]" : "[ ]") + i.Text + (i.Enabled ? "" : "*") + " ";
        return out;
    }
    // The record as the load made it; a test may set a field before it
    // evaluates, as a load would have.
    Ref<TObjecte> object(const std::string& name) const {
        // Compares the exact name, unlike the lookup under test, and gives null when no record has
        // it.
        for (const auto& o : data.ObjectList)
            if (o->Name == name) return o;
        return nullptr;
    }
    // Stands for a click of the user. It only changes the kept list, so the values follow with the
    // next evaluation.
    void check(const std::string& text, bool on) {
        for (CheckItem& i : upgrades)
            if (i.Text == text) i.Checked = on;
    }
};

TEST_F(Report, FindsTheFirstObjectIgnoringTheCaseOfLatinLetters) {
    struct Case { const char* typed; double health; };
    for (const Case& c : {Case{"lonely", 10}, Case{"LONELY", 10}, Case{"Lonely", 10}}) {
        const auto reports = column({c.typed, "", false}, true);
        ASSERT_TRUE(reports[0].Found) << c.typed;
        EXPECT_EQ(reports[0].Values.Name, "Lonely");
        EXPECT_EQ(reports[0].Values.Full.Health, c.health);
    }
    // The umlaut is a different letter and not a different case of "o", so folding cannot make
    // this name match.
    const auto missing = column({"Lönely", "", false}, true);
    EXPECT_FALSE(missing[0].Found);
    // One entry after four evaluations also proves that the three successful lookups reported
    // nothing.
    EXPECT_EQ(messages, (std::vector<std::string>{"Das Object Lönely konnte nicht gefunden werden."}));
    EXPECT_TRUE(panes.Main.empty());

    // With empty registries there is still one object report, but without the message that a
    // missing name gets in filled ones.
    const Registries none;
    const ColumnReport nothing = evaluateColumn(none, {{"X", "", false}, {}, options, {}, true});
    EXPECT_EQ(nothing.Objects.at(0).Message, "");
    EXPECT_FALSE(nothing.Levels);
}

TEST(Lookups, FirstMatchAfterGrowthAndInACopy) {
    Registries data;
    // Returns the reference by value, so the result stays usable after a later push_back moves the
    // elements of the list.
    auto add = [&](const char* name) {
        data.WeaponList.push_back(makeRef<TWeapon>());
        data.WeaponList.back()->Name = name;
        return data.WeaponList.back();
    };
    const auto first = add("Sword");
    add("Sword");
    EXPECT_EQ(findWeapon(data, "Sword"), first);
    EXPECT_EQ(findWeapon(data, "Bow"), nullptr);
    const auto bow = add("Bow");  // a list that grew is indexed anew
    EXPECT_EQ(findWeapon(data, "Bow"), bow);
    // The copy gets a list of its own. Replacing its element 0 below leaves the list in data
    // alone, so a lookup in the copy has to answer from the copy's list and not from an index made
    // for data.
    Registries copy = data;
    copy.WeaponList[0] = makeRef<TWeapon>();
    copy.WeaponList[0]->Name = "Sword";
    EXPECT_EQ(findWeapon(copy, "Sword"), copy.WeaponList[0]);
    // Weapon names are matched with their case, whereas the object names typed by the user are
    // not.
    EXPECT_EQ(findWeapon(data, "sword"), nullptr);
}

TEST_F(Report, RefillPlacesOneDisabledItemPerLevelAtTheEnd) {
    pair(true);
    // The horde's third level stays where the horde put it; the shared
    // levels moved behind the unit's own upgrades and the one its weapon's
    // nugget needs, listed from the first evaluation on.
    EXPECT_EQ(items(), "[ ]Up_Rank3* [ ]Up_Spears [ ]Up_Banner [ ]Up_Whetstone [x]Up_Rank1* [ ]Up_Rank2* ");
    // The selector offers the two levels of the unit, although the horde evaluated before it has
    // three.
    EXPECT_EQ(levels.Items, (StringList{"Level 1", "Level 2"}));
    EXPECT_EQ(levels.Selected, 0);

    // Two levels naming one upgrade keep an item each.
    upgrades.clear();
    // The list was cleared first, since items left by the pair would otherwise stay in it.
    column({"Twin", "", false}, true);
    EXPECT_EQ(items(), "[x]Up_Same* [ ]Up_Same* ");

    // A fresh evaluation adds nothing twice, and the later list keeps what
    // an earlier object of the column put in.
    upgrades = {{"Up_Banner", false, true}, {"Up_Rank2", true, true}};
    // Up_Rank2 goes in checked and enabled at the second place and comes out unchecked and
    // disabled at the end, because it is an item of level 2 while level 1 is chosen. Up_Banner is
    // no level item and keeps its place.
    column({"Fighter", "", false}, true);
    EXPECT_EQ(items(), "[ ]Up_Banner [ ]Up_Spears [ ]Up_Whetstone [x]Up_Rank1* [ ]Up_Rank2* ");
}

TEST_F(Report, LevelMarksTouchOnlyTheLevelItems) {
    pair(true);
    check("Up_Banner", true);
    // Levels count from 0: 2 is the last one of the horde and already beyond the unit's, 7 lies
    // beyond both.
    for (int level : {0, 1, 2, 7}) {
        SCOPED_TRACE(level);
        options.Level = level;
        const auto reports = pair(false);
        // The horde has three levels, the unit two: each uses its last one
        // when the choice lies beyond.
        EXPECT_EQ(reports[0].Values.LevelUsed, std::min(level, 2));
        EXPECT_EQ(reports[1].Values.LevelUsed, std::min(level, 1));
        EXPECT_EQ(levels.Selected, std::min(level, 1));
        // The heading counts from 1, so a choice of 7 is cut to 1 for the unit and reads "Level
        // 2".
        EXPECT_EQ(panes.Bonus.front(), "Boni für Level " + std::to_string(std::min(level, 1) + 1));
        // The cut happens in the report only; the choice itself stays, so that an object with more
        // levels can still use it.
        EXPECT_EQ(options.Level, level);
        // Marks add up: level 2 keeps Up_Rank1 checked beside Up_Rank2. Up_Banner, checked by
        // hand, stays as it is in both rows.
        const std::string marks[] = {
            "[ ]Up_Rank3* [ ]Up_Spears [x]Up_Banner [ ]Up_Whetstone [x]Up_Rank1* [ ]Up_Rank2* ",
            "[ ]Up_Rank3* [ ]Up_Spears [x]Up_Banner [ ]Up_Whetstone [x]Up_Rank1* [x]Up_Rank2* "};
        // The horde's third level counts from its own third level on.
        std::string expected = marks[std::min(level, 1)];
        // Position 1 is the blank inside the first pair of brackets, which belongs to Up_Rank3.
        if (level >= 2) expected.replace(1, 1, "x");
        EXPECT_EQ(items(), expected);
    }
    check("Up_Banner", false);
    // Going back to the first level has to take away the marks that the higher levels set in the
    // loop.
    options.Level = 0;
    pair(false);
    EXPECT_EQ(items(), "[ ]Up_Rank3* [ ]Up_Spears [ ]Up_Banner [ ]Up_Whetstone [x]Up_Rank1* [ ]Up_Rank2* ");
}

TEST_F(Report, ObjectWithoutLevelsUsesNoneAndKeepsTheChoice) {
    options.Level = 2;
    const auto reports = column({"Lonely", "", false}, true);
    // -1 stands for no level, and the heading below adds 1 to it and so shows "Level 0".
    EXPECT_EQ(reports[0].Values.LevelUsed, -1);
    EXPECT_TRUE(levels.Items.empty());
    EXPECT_EQ(levels.Selected, -1);
    EXPECT_EQ(panes.Bonus.front(), "Boni für Level 0");
    EXPECT_TRUE(upgrades.empty());
}

TEST_F(Report, ValuesFollowLevelsUpgradesAndTheUntypedNugget) {
    pair(true);
    options.Level = 1;
    check("Up_Banner", true);
    // Takes the unit, the second of the pair. The level and the mark were set after the first
    // evaluation, so this one shows their effect without a refill.
    const ObjectValues v = pair(false)[1].Values;
    // DamageTypes and Damage run in parallel: the empty type belongs to 10 and SLASH to 20.
    EXPECT_EQ(v.DamageTypes, (StringList{"", "SLASH"}));
    EXPECT_EQ(v.Full.Damage, (std::vector<double>{10, 20}));  // not 30 for the nugget without a type
    EXPECT_EQ(v.Full.Health, 110);
    // The step from 100 to 110 is the gain of the chosen level and returns in the bonus pane as
    // "Leben 10".
    EXPECT_EQ(v.PreviousLevel.Health, 100);
    EXPECT_EQ(v.Full.ArmorBonus, 0.25);
    // The 0.25 comes from Up_Banner alone; the bonus pane lists this difference as 25% under the
    // chosen upgrades.
    EXPECT_EQ(v.WithoutUpgrades.ArmorBonus, 0);
    EXPECT_FALSE(v.ArmorChanged);
    EXPECT_EQ(panes.Main, (StringList{"Band", "Anzahl\t\t5", "Baukosten\t\t300", "Bauzeit\t\t0", "CP\t\t0",
                                      "Geschwindigkeit\t0", "Leben\t\t110", "Armor\t\tHide", "Schadensart\t",
                                      "Schaden\t\t10", "Schadensart\tSLASH", "Schaden\t\t20", "Angriffsdauer\t0",
                                      "Angriffsreichweite\t0", "Überreitschaden \t0"}));
    // Rows without "RANGED" or "STRUCTURAL" get a second tab; the value is
    // shown under the armor bonus of 25 %.
    EXPECT_EQ(panes.Armor, (StringList{"Hide", "Armor = SLASH\t\t40%", "Armor = RANGED_ARROWS\t64%",
                                       "Armor = STRUCTURAL\t80%", "FlankedPenalty =\t\t16%", "End"}));
    EXPECT_EQ(panes.Bonus, (StringList{"Boni für Level 2", "Leben\t\t10", "", "", "Boni für Stance: Normal", "", "",
                                       "Boni für ausgewählte Upgrades:", "Rüstung\t\t25%"}));
    // The empty lines are part of the expected text, even for a unit with nothing to show here.
    EXPECT_EQ(panes.Abilities, (StringList{"", "", "", "", "", ""}));
}

TEST_F(Report, ChangesNoRecordAndNamesTheWeaponArmorAndStancesInEffect) {
    pair(true);
    check("Up_Spears", true);
    const auto reports = pair(false);
    const ObjectReport& unit = reports[1];
    // Compares the references, so the report has to point at the record itself and not at a
    // changed copy.
    EXPECT_EQ(unit.Object, object("Fighter"));
    EXPECT_EQ(unit.Weapon->Name, "Spear");
    EXPECT_EQ(unit.Armor->Name, "Hide");
    EXPECT_EQ(unit.Values.DamageTypes, (StringList{"PIERCE"}));
    EXPECT_EQ(unit.Values.Full.Damage, (std::vector<double>{30}));
    // The list follows the damage types in effect, here PIERCE alone, so a weapon without that
    // type shows 0 and not an empty list.
    EXPECT_EQ(unit.Values.WithoutUpgrades.Damage, (std::vector<double>{0}));  // the club has no piercing nugget
    EXPECT_EQ(panes.Weapon.front(), "Weapon Spear");
}

TEST_F(Report, TheUnitOfAPairTakesTheStancesOfAHordeFoundInTheSameColumn) {
    auto horde = makeRef<TStances>();
    // A HEALTH modifier of 50 makes the source of the stances visible in the values: 100 with the
    // unit's own empty ones, 100 + 50 = 150 with the horde's.
    horde->OffensivModifierList->Modifier->push_back(TModifier{"HEALTH", "", 50, false});
    auto own = makeRef<TStances>();
    object("Band")->Stances = horde;
    object("Fighter")->Stances = own;
    options.Stance = 0;
    struct Case {
        const char* what;
        ColumnInput column;
        const TStances* expected;
        double health;
    };
    // The order matters: the third case repeats the first after the pair, to show that the horde's
    // stances did not stick to the unit.
    const Case cases[] = {
        {"alone", {"Fighter", "", false}, own.get(), 100},
        {"with its horde", {"Fighter", "Band", true}, horde.get(), 150},
        {"alone after the pair", {"Fighter", "", false}, own.get(), 100},
        {"with a mistyped horde", {"Fighter", "Bande", true}, own.get(), 100},
    };
    for (const Case& c : cases) {
        // The unit is the last report whether or not a horde stands before it.
        const ObjectReport unit = column(c.column, true).back();
        EXPECT_EQ(unit.Stances.get(), c.expected) << c.what;
        EXPECT_EQ(unit.Values.Full.Health, c.health) << c.what;
        EXPECT_EQ(object("Fighter")->Stances, own) << c.what;
    }
}

TEST_F(Report, AHordeBesideAnotherUnitIsNamedUnderThePanes) {
    struct Case {
        const char* unit;
        const char* horde;
        std::string warning;
    };
    // The warning names the horde as its record does, "Band" for a typed "band", but repeats an
    // unknown unit as typed, trailing blank included. "FIGHTER" gives none, as case is ignored
    // here too.
    const Case cases[] = {
        {"Lonely", "Band", "Achtung: Die Horde Band enthält Fighter, nicht Lonely."},
        {"Nobody ", "band", "Achtung: Die Horde Band enthält Fighter, nicht Nobody ."},
        {"FIGHTER", "Band", ""},
        {"", "Band", ""},            // the empty edit's message says enough
        {"Fighter", "Lonely", ""},   // no unit inside
        {"Fighter", "Nowhere", ""},  // no horde found
    };
    for (const Case& c : cases) {
        // Calls the evaluation directly with an empty upgrade list, so no case sees what another
        // one left.
        const ColumnReport report = evaluateColumn(data, {{c.unit, c.horde, true}, {}, options, {}, true});
        EXPECT_EQ(report.Warning, c.warning) << c.unit << "/" << c.horde;
        if (c.warning.empty()) continue;
        const StringList& main = report.Panes.Main;
        // Stops the test before end() - 2 could reach in front of a shorter list.
        ASSERT_GE(main.size(), 2u);
        EXPECT_EQ(StringList(main.end() - 2, main.end()), (StringList{"", c.warning}));
    }
}

// The switches in the order of the report's lines.
std::vector<bool> switches(const ReportFlags& f) {
    // The rows expected below are read by position, so a change of this order has to be made in
    // them as well.
    return {f.cost,       f.buildTime,      f.health,      f.armor, f.speed,         f.damage,
            f.damageType, f.attackDuration, f.attackRange, f.crush, f.commandPoints, f.primaryObject};
}

TEST(ColumnCalls, HordeAndUnitShareTheCategories) {
    Categories shown;
    shown.Kosten = false;
    shown.Leben = false;
    // A pair splits the switches: each one that is on for the horde is off for the unit, and
    // together they give the row of the unit alone. Cost and health are off in both because of the
    // categories.
    const auto pair = columnCalls({"Unit", "Horde", true}, shown);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0].Name, "Horde");
    const ReportFlags& h = pair[0].Flags;
    const ReportFlags& u = pair[1].Flags;
    EXPECT_EQ(switches(h),
              (std::vector<bool>{false, true, false, false, true, false, false, false, false, false, true, true}));
    EXPECT_EQ(switches(u),
              (std::vector<bool>{false, false, false, true, false, true, true, true, true, true, false, false}));
    // The flag decides and not the name: the horde is given here too but gets no call.
    const auto alone = columnCalls({"Unit", "Horde", false}, shown);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].Name, "Unit");
    const ReportFlags& a = alone[0].Flags;
    EXPECT_EQ(switches(a),
              (std::vector<bool>{false, true, false, true, true, true, true, true, true, true, true, true}));
}

}  // namespace
