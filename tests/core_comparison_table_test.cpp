// The comparison table of two report columns: it says what the panes say,
// marks the better value by the export's directions, and adds the horde
// totals.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "loader/load.h"
#include "report/comparison_table.h"
#include "test_support.h"

namespace {

const std::string kSample = std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini";
const std::string kUp = " \xE2\x96\xB2";    // " ▲"
const std::string kDown = " \xE2\x96\xBC";  // " ▼"

std::string withoutMark(std::string text) {
    for (const std::string& mark : {kUp, kDown})
        if (text.size() >= mark.size() && text.compare(text.size() - mark.size(), mark.size(), mark) == 0)
            text.resize(text.size() - mark.size());
    return text;
}

// The value lines of a main pane by their label; a damage under its type
// ("Schaden SLASH"), as the pane names the type on the line before.
std::map<std::string, std::string> paneValues(const StringList& main) {
    std::map<std::string, std::string> values;
    std::string type;
    for (const std::string& line : main) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string label = line.substr(0, tab);
        while (!label.empty() && label.back() == ' ') label.pop_back();
        const std::string value = line.substr(line.find_first_not_of('\t', tab));
        if (label == "Schadensart") {
            type = value;
            continue;
        }
        values[label == "Schaden" ? damageHeading(type) : label] = value;
    }
    return values;
}

class ComparisonOfSamples : public ::testing::Test {
protected:
    TempWorkDir dir;
    std::unique_ptr<Registries> data;

    void SetUp() override {
        useInstalledNuggetList();
        data = loadData({kSample});
    }
    ColumnReport report(const ColumnInput& column, const ReportOptions& options = {}) const {
        return evaluateColumn(*data, {column, Categories::all(), options, {}, true});
    }

    // Every value of either pane has its row with the same text, and every
    // row but the horde's totals shows a pane's value.
    static void expectAgreement(const ComparisonTable& table, const ColumnReport (&reports)[2]) {
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE("Einheit " + std::to_string(side + 1));
            std::map<std::string, std::string> pane = paneValues(reports[side].Panes.Main);
            for (const ComparisonRow& row : table.Rows) {
                if (row.Label.rfind("Horde: ", 0) == 0) continue;
                const std::string shown = withoutMark(row.Cells[1 + side]);
                const auto line = pane.find(row.Label);
                if (line == pane.end()) {
                    EXPECT_EQ(shown, "") << row.Label;
                    continue;
                }
                EXPECT_EQ(shown, line->second) << row.Label;
                pane.erase(line);
            }
            EXPECT_TRUE(pane.empty()) << pane.begin()->first << " fehlt in der Tabelle";
        }
    }
};

const ComparisonRow& rowOf(const ComparisonTable& table, const std::string& label) {
    for (const ComparisonRow& row : table.Rows)
        if (row.Label == label) return row;
    static const ComparisonRow none;
    ADD_FAILURE() << "keine Zeile " << label;
    return none;
}

TEST_F(ComparisonOfSamples, TwoHordesAgreeWithThePanesAndTheBetterValuesAreMarked) {
    const ColumnReport reports[2] = {report({"GondorFighter", "GondorFighterHorde", true}),
                                     report({"IsengardFighter", "IsengardFighterHorde", true})};
    const ComparisonTable table = comparisonTable(reports[0], reports[1], Categories::all());
    expectAgreement(table, reports);
    EXPECT_EQ(table.Headings,
              (std::array<std::string, 5>{"Wert", "GondorFighterHorde", "IsengardFighterHorde", "Differenz",
                                          "Differenz %"}));

    // label, unit 1, unit 2, difference, share: cheaper, faster striking
    // and more health are better; armor is not judged.
    const std::array<std::string, 5> expected[] = {
        {"Baukosten", "300" + kUp, "400" + kDown, "+100", "+33,33 %"},
        {"Bauzeit", "25", "25", "0", "0 %"},
        {"Leben", "200" + kDown, "240" + kUp, "+40", "+20 %"},
        {"Armor", "GondorFighterArmor", "IsengardFighterArmor", "", ""},
        {"Geschwindigkeit", "50" + kDown, "52,5" + kUp, "+2,5", "+5 %"},
        {"Angriffsdauer", "1500" + kUp, "1600" + kDown, "+100", "+6,67 %"},
        {"Horde: Leben", "3000" + kDown, "3600" + kUp, "+600", "+20 %"},
        {"Horde: Schaden SLASH", "900" + kDown, "1050" + kUp, "+150", "+16,67 %"},
    };
    for (const auto& cells : expected) EXPECT_EQ(rowOf(table, cells[0]).Cells, cells) << cells[0];
    EXPECT_EQ(rowOf(table, "Armor").Marks, (std::array<Standing, 2>{Standing::None, Standing::None}));
    EXPECT_EQ(rowOf(table, "Baukosten").Marks, (std::array<Standing, 2>{Standing::Better, Standing::Worse}));

    // The crush damage of a crush weapon and of a revenge weapon are two
    // values: each side's stands in its own row, unjudged.
    EXPECT_EQ(rowOf(table, heading::Ueberreitschaden).Cells[2], "");
    EXPECT_EQ(rowOf(table, heading::Antiueberreitschaden).Cells[1], "");
    EXPECT_FALSE(rowOf(table, heading::Antiueberreitschaden).HasDifference);
}

TEST_F(ComparisonOfSamples, AUnitAloneBesideAHordeHasNoHordeTotals) {
    // Another level and stance, and damage types that only one side has.
    const ReportOptions options{1, 0};
    const ColumnReport reports[2] = {report({"GondorKnight", "", false}, options),
                                     report({"GondorArcher", "GondorArcherHorde", true}, options)};
    const ComparisonTable table = comparisonTable(reports[0], reports[1], Categories::all());
    expectAgreement(table, reports);
    EXPECT_EQ(table.Headings[1], "GondorKnight");
    bool hordeRows = false;
    for (const ComparisonRow& row : table.Rows) {
        if (row.Label.rfind("Horde: ", 0) != 0) continue;
        hordeRows = true;
        EXPECT_EQ(row.Cells[1], "") << row.Label;
        EXPECT_NE(row.Cells[2], "") << row.Label;
        EXPECT_EQ(row.Cells[3], "") << row.Label;
    }
    EXPECT_TRUE(hordeRows);
}

TEST_F(ComparisonOfSamples, OnlyTheCategoriesThePanesPrint) {
    Categories shown = Categories::all();
    shown.Kosten = false;
    shown.Schaden = false;
    const ColumnRequest request{{"GondorFighter", "GondorFighterHorde", true}, shown, {}, {}, true};
    const ColumnReport reports[2] = {evaluateColumn(*data, request), evaluateColumn(*data, request)};
    const ComparisonTable table = comparisonTable(reports[0], reports[1], shown);
    expectAgreement(table, reports);
    for (const ComparisonRow& row : table.Rows) {
        EXPECT_NE(row.Label, "Baukosten");
        EXPECT_EQ(row.Label.find("Schaden"), std::string::npos) << row.Label;
        EXPECT_EQ(row.Marks, (std::array<Standing, 2>{Standing::None, Standing::None})) << row.Label;
    }
    EXPECT_EQ(rowOf(table, "Horde: Leben").Cells[1], "3000");
}

// Hand-made columns for what the samples do not show.
ColumnReport unitWith(double cost, double range) {
    ColumnReport column;
    ObjectReport& unit = column.Objects.emplace_back();
    unit.Found = true;
    unit.Values.Name = "Probe";
    unit.Values.BuildCost = cost;
    unit.Values.Full.Range = range;
    return column;
}

TEST(ComparisonTable, ShareOfAZeroValueAndSidesWithoutAnObject) {
    const ComparisonTable table = comparisonTable(unitWith(0, 20), unitWith(50, 10), Categories::all());
    const ComparisonRow& cost = rowOf(table, "Baukosten");
    EXPECT_TRUE(cost.HasDifference);
    EXPECT_FALSE(cost.HasPercent);
    EXPECT_EQ(cost.Cells[3], "+50");
    EXPECT_EQ(cost.Cells[4], "");
    EXPECT_EQ(cost.Marks, (std::array<Standing, 2>{Standing::Better, Standing::Worse}));
    const ComparisonRow& range = rowOf(table, "Angriffsreichweite");
    EXPECT_EQ(range.Cells, (std::array<std::string, 5>{"Angriffsreichweite", "20" + kUp, "10" + kDown, "-10", "-50 %"}));

    // A column whose object was not found (or not evaluated) leaves its side
    // empty and nothing judged; two such columns give no rows at all.
    ColumnReport missing;
    missing.Objects.emplace_back();
    const ComparisonTable half = comparisonTable(unitWith(10, 5), missing, Categories::all());
    ASSERT_FALSE(half.Rows.empty());
    EXPECT_EQ(half.Headings[2], "Einheit 2");
    for (const ComparisonRow& row : half.Rows) {
        EXPECT_EQ(row.Cells[2], "") << row.Label;
        EXPECT_FALSE(row.HasDifference) << row.Label;
    }
    EXPECT_TRUE(comparisonTable(missing, ColumnReport{}, Categories::all()).Rows.empty());
}

}  // namespace
