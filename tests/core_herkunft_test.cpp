// Histories of report values: replaying the recorded steps must give every
// step's value and end on the report's value.
#include <gtest/gtest.h>

#include <algorithm>

#include "arith/numbers.h"
#include "loader/load.h"
#include "loader/optimize.h"
#include "loader/text_file.h"
#include "commands/herkunft_file.h"
#include "report/report.h"
#include "test_support.h"

namespace {

class HerkunftReplay : public ::testing::Test {
protected:
    void SetUp() override {
        useInstalledNuggetList();
    }
};

void expectReplays(const ValueTrace& value, const std::string& where) {
    double v = 0;
    double aside = 0;
    for (const TraceStep& step : value.Steps) {
        switch (step.Kind) {
        case StepKind::Macro:
        case StepKind::Operation:
        case StepKind::Range:
        case StepKind::Rest: continue;  // they explain a value text, the value stays
        case StepKind::Base: v = step.Amount; break;
        case StepKind::Modifier:
            if (step.Operation == '+') v += step.Amount;
            if (step.Operation == '-') v -= step.Amount;
            if (step.Operation == '*') v *= step.Amount;
            if (step.Operation == '/') v /= step.Amount;
            break;
        case StepKind::Rounding: v = Runden(v); break;
        case StepKind::Portion:
            aside = v;
            v = step.Amount;
            break;
        case StepKind::Sum: v = aside + v; break;
        }
        EXPECT_DOUBLE_EQ(v, step.Value) << where << " " << value.Name << ": " << describeStep(step);
    }
    EXPECT_DOUBLE_EQ(v, value.Value) << where << " " << value.Name;
}

// Every object of a data file at both ends of its choices: level 1 with no
// upgrade, and the highest level, defensive, with every upgrade it offers.
void expectEveryObjectReplays(const std::string& file) {
    LoadOptions options;
    options.dataFile = file;
    const std::unique_ptr<Registries> data = loadData(options);
    ASSERT_FALSE(data->ObjectList.empty());
    std::size_t values = 0;
    for (const auto& object : data->ObjectList) {
        const std::string name(object->Name);
        ColumnRequest plain;
        plain.Column = {name, "", false};
        StringList every;
        for (const CheckItem& item : evaluateColumn(*data, plain).Upgrades) every.push_back(item.Text);

        HerkunftRequest first;
        first.Object = name;
        HerkunftRequest last;
        last.Object = name;
        last.Level = 99;  // beyond the last level: the last one counts
        last.Stance = 2;
        last.Upgrades = every;
        for (const HerkunftRequest& request : {first, last}) {
            const Herkunft h = herkunft(*data, request);
            for (const HerkunftObject& traced : h.Objects)
                for (const ValueTrace& value : traced.Values) {
                    expectReplays(value, name + " Level " + std::to_string(request.Level));
                    ++values;
                }
        }
    }
    EXPECT_GT(values, data->ObjectList.size());
}

TEST_F(HerkunftReplay, EveryObjectOfTheSampleDataAtBothEndsOfItsChoices) {
    expectEveryObjectReplays(std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini");
}

#ifdef GENERATED_FILE
// The benchmark's generator writes macros, expressions, inherited values,
// weapons with warheads and every kind of modifier list in numbers the
// sample data does not reach.
TEST_F(HerkunftReplay, EveryObjectOfAGeneratedFileAtBothEndsOfItsChoices) {
    expectEveryObjectReplays(GENERATED_FILE);
}
#endif

// The history of the Speerwache's values at level 3, shown as the window
// and the command show it.
std::string speerwacheText(const Registries& data) {
    HerkunftRequest request;
    request.Object = "Speerwache";
    request.Level = 2;
    Herkunft h = herkunft(data, request);
    addSourceLines(h, data);
    EXPECT_TRUE(h.Warning.empty()) << h.Warning;
    return herkunftText(h);
}

const std::string kFixture = std::string(FIXTURE_DIR) + "/herkunft/";

// Reviewed by hand against the fixture's lines: the health goes through the
// macro SPEER_LEBEN (333, read in the parent Speertraeger), the level 2 bonus
// HEALTH 25 % of 333 (416,25), the level 3 bonus HEALTH_MULT 107 %
// (445,3875) and the rounding to 445,39.
TEST(HerkunftGolden, HealthThroughAMacroAParentTwoLevelsAndARounding) {
    TempWorkDir dir;
    dir.write("speerwache.ini", readWholeFile(kFixture + "speerwache.ini"));
    const std::unique_ptr<Registries> data = loadData({"speerwache.ini"});
    EXPECT_EQ(speerwacheText(*data), readWholeFile(kFixture + "speerwache_level3.txt"));
}

// The history names a value with the pane's word: a crush revenge weapon's
// damage is "Antiüberreitschaden" on both.
TEST(HerkunftNames, CrushDamageTakesThePanesWord) {
    useInstalledNuggetList();
    const std::unique_ptr<Registries> data = loadData({std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini"});
    HerkunftRequest request;
    request.Object = "GondorTowerGuard";
    const Herkunft h = herkunft(*data, request);
    ColumnRequest column;
    column.Column = {"GondorTowerGuard", "", false};
    const ColumnReport report = evaluateColumn(*data, column);
    std::vector<std::string> names;
    for (const HerkunftObject& traced : h.Objects)
        for (const ValueTrace& value : traced.Values) names.push_back(value.Name);
    EXPECT_NE(std::find(names.begin(), names.end(), "Anti\xC3\xBC" "berreitschaden"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "\xC3\x9C" "berreitschaden"), names.end());
    std::string main;
    for (const std::string& line : report.Panes.Main) main += line + "\n";
    EXPECT_NE(main.find("Anti\xC3\xBC" "berreitschaden\t"), std::string::npos) << main;
}

// In a pair the horde's speed is the one shown: the bonus pane lists that
// speed's bonuses, not the unit's (whose upgrades alone speed it up here).
TEST(HerkunftNames, TheBonusPaneListsTheSpeedBonusesOfTheSpeedShown) {
    useInstalledNuggetList();
    const std::unique_ptr<Registries> data = loadData({std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini"});
    ColumnRequest request;
    request.Column = {"IsengardFighter", "IsengardFighterHorde", true};
    request.Refill = true;
    ColumnReport report = evaluateColumn(*data, request);
    for (CheckItem& item : report.Upgrades)
        if (item.Text == "Upgrade_IsengardForgedBlades" || item.Text == "Upgrade_IsengardHeavyArmor") item.Checked = true;
    request.Upgrades = report.Upgrades;
    request.Refill = false;
    request.Trace = true;
    bool listedOnce = false;
    for (int level : {1, 2}) {
        request.Options = ReportOptions{level, 0};
        report = evaluateColumn(*data, request);
        ASSERT_EQ(report.Objects.size(), 2u);
        const ObjectValues& horde = report.Objects.front().Values;
        std::vector<std::string> expected;
        for (const ValueSet* other : {&horde.PreviousLevel, &horde.NormalStance, &horde.WithoutUpgrades})
            if (horde.Full.Speed != other->Speed) expected.push_back("Geschwindigkeit\t" + FloatToStr(horde.Full.Speed - other->Speed));
        std::vector<std::string> listed;
        for (const std::string& line : report.Panes.Bonus)
            if (line.rfind("Geschwindigkeit\t", 0) == 0) listed.push_back(line);
        EXPECT_EQ(listed, expected) << "Level " << level + 1;
        listedOnce = listedOnce || !listed.empty();
        // The Herkunft's speed is the pane's.
        const Herkunft h = herkunftOf(*data, report);
        ASSERT_FALSE(h.Objects.empty());
        for (const ValueTrace& value : h.Objects.front().Values)
            if (value.Name == "Geschwindigkeit") {
                EXPECT_EQ(value.Value, horde.Full.Speed);
            }
    }
    EXPECT_TRUE(listedOnce);  // the horde's own level bonus is listed
}

// Each row of the Armor pane has a history: it starts at the entry's line
// with the value as stored and ends at the number the row shows, with and
// without an armor bonus (GondorFighter: ARMOR 10 % from level 3 on).
TEST(HerkunftArmor, EachEntryFromItsLineToThePanesNumber) {
    useInstalledNuggetList();
    const std::unique_ptr<Registries> data = loadData({std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini"});
    for (int level : {0, 2}) {
        ColumnRequest request;
        request.Column = {"GondorFighter", "", false};
        request.Options = ReportOptions{level, 1};
        request.Trace = true;
        const ColumnReport report = evaluateColumn(*data, request);
        Herkunft h = herkunftOf(*data, report);
        addSourceLines(h, *data);
        ASSERT_TRUE(h.Warning.empty()) << h.Warning;
        ASSERT_EQ(h.Objects.size(), 1u);
        std::vector<const ValueTrace*> armor;
        for (const ValueTrace& value : h.Objects.front().Values)
            if (value.Name.rfind("R\xC3\xBCstung ", 0) == 0 || value.Name == "FlankedPenalty") armor.push_back(&value);
        // The pane: the armor's name, its rows, "End".
        const StringList& pane = report.Panes.Armor;
        ASSERT_EQ(pane.size(), armor.size() + 2) << "Level " << level + 1;
        for (std::size_t i = 0; i < armor.size(); ++i) {
            const std::string& row = pane[i + 1];
            EXPECT_EQ(row.substr(row.rfind('\t') + 1), FloatToStr(armor[i]->Value) + "%") << armor[i]->Name;
            expectReplays(*armor[i], "Level " + std::to_string(level + 1));
        }

        struct Case {
            const char* name;
            const char* text;  // the base step's line as written
            double stored;
            double shown;
        };
        const double bonus = level == 2 ? 1.1 : 1;
        const Case cases[] = {
            {"R\xC3\xBCstung SLASH", "Armor = SLASH 60%", 0.6, Runden(0.6 / bonus * 100)},
            // A macro's value, explained by its #define.
            {"FlankedPenalty", "FlankedPenalty = FLANK_PENALTY", 0.25, Runden(0.25 / bonus * 100)},
        };
        for (const Case& c : cases) {
            const auto value = std::find_if(armor.begin(), armor.end(), [&](const ValueTrace* v) { return v->Name == c.name; });
            ASSERT_NE(value, armor.end()) << c.name;
            const auto base = std::find_if((*value)->Steps.begin(), (*value)->Steps.end(),
                                           [](const TraceStep& s) { return s.Kind == StepKind::Base; });
            ASSERT_NE(base, (*value)->Steps.end());
            EXPECT_EQ(base->Text, c.text);
            EXPECT_GT(base->Line, 200u);
            EXPECT_EQ(base->Why, "GondorFighterArmor");
            EXPECT_EQ(base->Amount, c.stored);
            EXPECT_EQ(describeStep(*base), "Zeile " + std::to_string(base->Line) + " (GondorFighterArmor): " + c.text +
                                               "  \xE2\x86\x92 " + FloatToStr(c.stored));
            EXPECT_EQ((*value)->Value, c.shown) << c.name;
        }
        const ValueTrace& flank = **std::find_if(armor.begin(), armor.end(),
                                                 [](const ValueTrace* v) { return v->Name == "FlankedPenalty"; });
        EXPECT_EQ(flank.Steps.front().Kind, StepKind::Macro);
        EXPECT_EQ(flank.Steps.front().Label, "FLANK_PENALTY");
    }
    // An expression after the damage type is explained too.
    HerkunftRequest guard;
    guard.Object = "GondorTowerGuard";
    Herkunft h = herkunft(*data, guard);
    addSourceLines(h, *data);
    ASSERT_EQ(h.Objects.size(), 1u);
    const auto& values = h.Objects.front().Values;
    const auto pierce = std::find_if(values.begin(), values.end(),
                                     [](const ValueTrace& v) { return v.Name == "R\xC3\xBCstung PIERCE"; });
    ASSERT_NE(pierce, values.end());
    EXPECT_EQ(pierce->Steps.front().Kind, StepKind::Operation);
    EXPECT_EQ(pierce->Steps.front().Label, "#MULTIPLY");
    EXPECT_EQ(pierce->Value, 40);
}

// The copy keeps the file's line numbers: its history names the same lines,
// with the text as written read from the data file (comments and all).
TEST(HerkunftGolden, FromTheOptimizedCopyTheSameLinesOfTheDataFile) {
    TempWorkDir dir;
    dir.write("speerwache.ini", readWholeFile(kFixture + "speerwache.ini"));
    const std::string fromFile = speerwacheText(*loadData({"speerwache.ini", kVariablen, true, false}));
    const CopyOutcome copy = writeOptimizedCopy({"speerwache.ini"});
    ASSERT_TRUE(copy.written) << copy.message;
    const std::unique_ptr<Registries> data = loadData({"speerwache.ini"});
    ASSERT_TRUE(data->Source.Copy);
    EXPECT_EQ(speerwacheText(*data), fromFile);
    EXPECT_NE(fromFile.find("die Speerwache erbt diesen Wert"), std::string::npos) << fromFile;
}

}  // namespace
