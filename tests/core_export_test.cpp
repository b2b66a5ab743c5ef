// The export of many objects and the comparison of two data files, without
// a window: which objects, rows independent of each other, the three
// formats, the direction of every value and the patch notes of a changed
// copy of the sample data.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "arith/numbers.h"
#include "loader/data_file.h"
#include "loader/load.h"
#include "loader/text_file.h"
#include "commands/compare_files.h"
#include "report/compare.h"
#include "report/export.h"
#include "test_support.h"

namespace {

// An absolute path, because the tests below name their own files, such as "daten.ini", relative to
// the working folder, where the sample data does not lie.
const std::string kSample = std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini";

// Changes the first occurrence of `from` and leaves later ones alone, so `from` has to be long
// enough to hit the wanted place first. The ASSERT leaves only this helper: when the text is
// missing, the test is marked as failed but runs on with `text` unchanged.
void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// A working folder with the installation's nugget list.
class ExportTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so a test does not see the files another
    // one wrote here. As a member it exists before SetUp runs.
    TempWorkDir dir;
    void SetUp() override {
        useInstalledNuggetList();
    }

    // Loads `file` for one test. With `lists` the load also fills the category lists that
    // categoryObjects() reads, and `listFiles` makes it write them to disk as text. The caller
    // owns the result and has to keep it while exportObjects() works on it.
    std::unique_ptr<Registries> load(const std::string& file, CategoryLists* lists = nullptr, bool listFiles = false) {
        LoadOptions options;
        options.dataFile = file;
        options.writeListFiles = listFiles;
        options.categoryLists = lists;
        return loadData(options);
    }

    static std::size_t columnOf(const ExportTable& table, const std::string& heading) {
        for (std::size_t i = 0; i < table.Columns.size(); ++i)
            if (table.Columns[i].Heading == heading) return i;
        ADD_FAILURE() << "no column " << heading;
        return 0;
    }
    // The cells of a row by heading, numbers as the program prints them.
    static std::map<std::string, std::string> rowOf(const ExportTable& table, const std::string& name) {
        // The name is compared with the first cell, so Objectname has to be the first column. The
        // first row that fits is taken. A missing row marks the test as failed and gives an empty
        // map; an at() on that map then throws, which gtest reports as a failure too.
        for (const auto& row : table.Rows) {
            if (row.front().Text != name) continue;
            std::map<std::string, std::string> cells;
            for (std::size_t i = 0; i < row.size(); ++i) {
                // An empty cell gets no key, while a computed 0 stays as "0". This is what lets
                // the tests tell "no value" from zero by count(), and why comparing a whole map
                // also proves that no other cell of the row is filled.
                if (row[i].empty()) continue;
                cells[table.Columns[i].Heading] =
                    row[i].Type == ExportCell::Kind::Number ? formatNumber(row[i].Number) : row[i].Text;
            }
            return cells;
        }
        ADD_FAILURE() << "no row " << name;
        return {};
    }
};

// Compares two results of the same load: the lists kept in memory and the text files under
// Variablen/. Either could go wrong alone without the other showing it.
TEST_F(ExportTest, EachCategoryHoldsTheObjectsOfItsListFile) {
    CategoryLists lists;
    // The list files are written only because of the last argument; without it the loop would find
    // no text files of this load to compare with.
    auto data = load(kSample, &lists, /*listFiles=*/true);
    for (const char* category : kCategoryNames) {
        const StringList names = categoryObjects(lists, category);
        const StringList file = readTextLines(std::string("Variablen/") + category + ".txt");
        // As sets, so the order in the file does not matter here. A set also swallows duplicates,
        // which is why the next check compares its size with that of the list.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), std::set<std::string>(file.begin(), file.end()))
            << category;
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << category << ": twice";
    }
    // Units, hordes and heroes, in file order.
    EXPECT_EQ(categoryObjects(lists, kDefaultCategory),
              (StringList{"GondorFighterHorde", "GondorFighter", "GondorTowerGuard", "GondorTowerGuardHorde",
                          "GondorArcherHorde", "GondorArcher", "GondorKnightHorde", "GondorKnight", "GondorCaptain",
                          "IsengardFighterHorde", "IsengardFighter", "IsengardOverseer"}));
    // An unknown category is an exception for categoryObjects(), but an empty result for
    // categoryNamed(), which is meant for typed names: it ignores case and gives back the spelling
    // of the list, so "horden" becomes "Horden".
    EXPECT_THROW(categoryObjects(lists, "Truppen"), std::invalid_argument);
    EXPECT_EQ(categoryNamed("horden"), "Horden");
    EXPECT_EQ(categoryNamed("OHNE EGGS"), "Ohne Eggs");
    EXPECT_EQ(categoryNamed("Geb\xC3\xA4ude"), "Geb\xC3\xA4ude");
    EXPECT_FALSE(categoryNamed("Truppen"));
}

// Exports the unit once behind its horde and once alone. If the stance handed over for the horde's
// row stayed in the data, the unit's row would differ between the two tables.
TEST_F(ExportTest, RowsDoNotDependOnEachOther) {
    CategoryLists lists;
    auto data = load(kSample, &lists);
    ExportOptions offensive;
    offensive.Stance = 0;
    offensive.Level = 1;
    offensive.Upgrades = {"Upgrade_GondorHeavyArmor"};

    // The horde hands its stances to its unit; alone the unit has its own.
    const ExportTable both = exportObjects(*data, {"GondorFighterHorde", "GondorFighter"}, offensive);
    // The two tables need not have the same columns, since one holds a horde and the other does
    // not. rowOf() compares by heading and leaves out empty cells, so this does not matter.
    const ExportTable alone = exportObjects(*data, {"GondorFighter"}, offensive);
    EXPECT_EQ(rowOf(both, "GondorFighter"), rowOf(alone, "GondorFighter"));
    // Shows that the comparison above means something: with these options the horde's damage
    // really is another than its unit's. If both cells were empty, both sides would read "" and
    // the check would fail.
    EXPECT_NE(rowOf(both, "GondorFighterHorde")[damageHeading("SLASH")],
              rowOf(both, "GondorFighter")[damageHeading("SLASH")]);
}

TEST_F(ExportTest, RowsOfTheSampleData) {
    CategoryLists lists;
    auto data = load(kSample, &lists);
    // How the figures of the tower guards follow: 55 damage in 1300 ms is 42.31 a second, 12 men
    // have 12 x 260 = 3120 health, and 3120 per 450 cost is 693.33 per 100. The horde's 507.69 a
    // second is 12 x 42.3077; from the rounded 42.31 it would be 507.72, so later figures build on
    // unrounded ones.
    const ExportTable table = exportObjects(*data, categoryObjects(lists, kDefaultCategory), ExportOptions{});
    EXPECT_TRUE(table.Messages.empty());

    // A horde: its own cost, slots and speed, its unit's fighting values.
    EXPECT_EQ(rowOf(table, "GondorTowerGuardHorde"),
              (std::map<std::string, std::string>{
                  {"Objectname", "GondorTowerGuardHorde"}, {"Anzeigename", "Turmwachen von Gondor"},
                  {"Einheit", "GondorTowerGuard"}, {"Anzahl", "12"}, {"Baukosten", "450"}, {"Bauzeit", "25"},
                  {"CP", "60"}, {"Leben", "260"}, {"Armor", "GondorTowerGuardArmor"}, {"Geschwindigkeit", "50"},
                  {"Schaden PIERCE", "55"}, {"Angriffsdauer", "1300"}, {"Angriffsreichweite", "35"},
                  {heading::Antiueberreitschaden, "60"}, {"Schaden/s PIERCE", "42,31"}, {"Seite", "Gondor"},
                  {"Schaden/s Summe", "42,31"}, {"Horde Leben", "3120"}, {"Horde Schaden/s", "507,69"},
                  {"Leben/100 Kosten", "57,78"}, {"Schaden/s/100 Kosten", "9,4"}, {"Schaden/s/CP", "0,71"},
                  {"Horde Leben/100 Kosten", "693,33"}, {"Horde Schaden/s/100 Kosten", "112,82"},
                  {"Horde Schaden/s/CP", "8,46"}}));
    // Two damage types; per second from milliseconds.
    const auto captain = rowOf(table, "GondorCaptain");
    // Both damage types share one attack duration: 150 HERO at 62.5 a second means 2400 ms. The
    // captain is no horde, so the cells for unit and count have to be empty, not 0 or 1.
    EXPECT_EQ(captain.at("Schaden SLASH"), "40");
    EXPECT_EQ(captain.at("Schaden HERO"), "150");
    EXPECT_EQ(captain.at("Schaden/s HERO"), "62,5");
    EXPECT_EQ(captain.count("Einheit"), 0u);
    EXPECT_EQ(captain.count("Anzahl"), 0u);

    // Damage columns in the order the weapons first use the types.
    StringList damage;
    // rfind with position 0 tests only the start of the heading. The blank after "Schaden"
    // matters: it keeps out "Schaden/s SLASH" and the other figures per second.
    for (const ExportColumn& c : table.Columns)
        if (c.Heading.rfind("Schaden ", 0) == 0) damage.push_back(c.Heading);
    EXPECT_EQ(damage, (StringList{"Schaden SLASH", "Schaden PIERCE", "Schaden HERO"}));
}

// The fight against a target on the sample data: GondorArcherArmor takes
// 90 % of SLASH, 70 % of PIERCE and, by its DEFAULT line, all of HERO; the
// target horde is 15 archers of 140 health.
TEST_F(ExportTest, HitsAndSecondsAgainstATarget) {
    // Checks the two fight figures for single units, a horde and an attacker with two damage
    // types, all against the same target, so that the rows differ only by the attacker.
    CategoryLists lists;
    auto data = load(kSample, &lists);
    ExportOptions options;
    options.Target = "gondorarcherhorde";  // found as the report finds names
    const ExportTable table = exportObjects(*data, categoryObjects(lists, kDefaultCategory), options);
    EXPECT_TRUE(table.Messages.empty());
    // An ASSERT, because without the fight columns every at() in the loop below would throw. They
    // stand at the end of the table and exist only when a target is set.
    ASSERT_EQ(table.Columns.back().Heading, heading::SekundenGegenZiel);
    const struct {
        const char* name;
        const char* hits;
        const char* seconds;
    } cases[] = {
        // 60 SLASH x 0,9 = 54 a hit: 3 hits for 140; 15 x 140 / (54 / 1,5 s) s.
        {"GondorFighter", "3", "58,33"},
        // The same from 15 soldiers at once.
        {"GondorFighterHorde", "3", "3,89"},
        // 40 SLASH x 0,9 + 150 HERO x 1 (DEFAULT) = 186 a hit.
        {"GondorCaptain", "1", "27,1"},
        // HERO only: 120 a hit, 48 a second.
        {"IsengardOverseer", "2", "43,75"},
    };
    // Hits are counted against one archer and rounded up: 140 / 54 = 2.59 gives 3. The seconds are
    // for the whole horde and divide its 2100 health by the damage per second without rounding up
    // for each archer; counting 3 full hits of 1.5 s for each of the 15 would give 67.5 s, not
    // 58.33.
    for (const auto& c : cases) {
        const auto row = rowOf(table, c.name);
        EXPECT_EQ(row.at(heading::TrefferGegenZiel), c.hits) << c.name;
        EXPECT_EQ(row.at(heading::SekundenGegenZiel), c.seconds) << c.name;
    }
    const auto captain = rowOf(table, "GondorCaptain");
    EXPECT_EQ(captain.at("Schaden/s Summe"), "79,17");  // 16,67 SLASH + 62,5 HERO
    EXPECT_EQ(captain.at("Schaden/s/100 Kosten"), "4,4");
    EXPECT_EQ(captain.at("Schaden/s/CP"), "7,92");
    EXPECT_EQ(captain.count("Horde Leben"), 0u);  // no horde
    // A cost or command points of 0 would mean dividing by 0, so the cell stays empty. rowOf()
    // then has no key for it.
    EXPECT_EQ(rowOf(table, "GondorFighter").count("Schaden/s/CP"), 0u);  // 0 command points
    EXPECT_EQ(rowOf(table, "IsengardOverseer").at("Seite"), "Isengard");

    // An unknown target is refused by the check of the options, before an export. The check takes
    // plain pointers; `data` keeps the ownership.
    options.Target = "Nirgendwer";
    EXPECT_THROW(checkOptionsFit({data.get()}, options), OptionError);
}

// Without damage, without a target armor line, without a target: empty
// cells, never 0 or infinity.
TEST_F(ExportTest, FiguresThatCannotBeComputedStayEmpty) {
    // Two units made to hit the gaps. Schaf has no weapon and costs 0, so it has neither damage
    // nor a figure per cost. Hirte has a weapon, but its damage type CRUSH has no line in the
    // armor of Schaf, which has no DEFAULT line either.
    dir.write("daten.ini",
              crlf({"; Kopf", "Armor NackteHaut", "    FlankedPenalty = 50%", "End", "Weapon Stock",
                    "    DamageNugget", "        Damage = 30", "        DamageType = CRUSH", "    End",
                    "    FiringDuration = 900", "    DelayBetweenShots = 900", "    PreAttackDelay = 100", "    PreAttackType = PER_SHOT", "End", "Object Schaf", "    KindOf = INFANTRY", "    BuildCost = 0",
                    "    ArmorSet", "        Conditions = None", "        Armor = NackteHaut", "    End", "    Body = ActiveBody ModuleTag_B",
                    "        MaxHealth = 100", "    End", "End", "Object Hirte", "    KindOf = INFANTRY",
                    "    BuildCost = 50", "    WeaponSet", "        Conditions = None", "        Weapon = PRIMARY Stock", "    End",
                    "    Body = ActiveBody ModuleTag_B", "        MaxHealth = 80", "    End", "End"}));
    auto data = load("daten.ini");
    ExportOptions options;
    options.Target = "Schaf";
    const ExportTable table = exportObjects(*data, {"Schaf", "Hirte"}, options);
    // Empty here for two different reasons: without a weapon there is no damage per second, no
    // hits and no seconds, and with a cost of 0 there is no health per 100 cost.
    const auto sheep = rowOf(table, "Schaf");
    for (const std::string& h : {heading::SchadenProSekundeSumme, heading::SchadenProSekundePro100Kosten,
                                 heading::LebenPro100Kosten, heading::TrefferGegenZiel, heading::SekundenGegenZiel})
        EXPECT_EQ(sheep.count(h), 0u) << h;
    // No armor line for CRUSH and no DEFAULT: the sheep takes all 30.
    const auto shepherd = rowOf(table, "Hirte");
    // 100 health / 30 damage = 3.33, rounded up to 4 hits. For the seconds, the 900 ms and the 100
    // ms before the attack make 1000 ms, so 30 a second and 100 / 30 = 3.33 s. The two entries of
    // 900 are not added up, which would give a longer time.
    EXPECT_EQ(shepherd.at(heading::TrefferGegenZiel), "4");
    EXPECT_EQ(shepherd.at(heading::SekundenGegenZiel), "3,33");
    // 80 health x 100 / 50 cost = 160. This figure needs no target, so it stands beside the fight
    // figures.
    EXPECT_EQ(shepherd.at(heading::LebenPro100Kosten), "160");
    // Without a target there are no fight columns at all.
    EXPECT_EQ(exportObjects(*data, {"Hirte"}, ExportOptions{}).Columns.back().Heading,
              heading::HordeSchadenProSekundeProCP);
}

// An object that cannot be resolved must not drop its row or stop the export: what is known is
// shown, the rest stays empty, and a message says what was missing.
TEST_F(ExportTest, ANameWithoutObjectAndAHordeWithoutItsUnitKeepTheirRow) {
    // The payload names Ghost, which the file does not define. The object itself is found, only
    // its unit is not.
    dir.write("daten.ini", crlf({"; Kopf", "Object Band", "    KindOf = INFANTRY HORDE", "    BuildCost = 100",
                                 "    Behavior = HordeContain ModuleTag_X", "        Slots = 5",
                                 "        InitialPayload = Ghost 5", "    End", "End"}));
    auto data = load("daten.ini");
    const ExportTable table = exportObjects(*data, {"Band", "Nobody"}, ExportOptions{});
    ASSERT_EQ(table.Rows.size(), 2u);
    // The horde's own values remain, also the 0 for build time, command points and speed, which
    // the file does not give. Health and damage would come from the unit, so they are left out
    // altogether instead of being shown as 0.
    EXPECT_EQ(rowOf(table, "Band"), (std::map<std::string, std::string>{{"Objectname", "Band"},
                                                                        {"Einheit", "Ghost"},
                                                                        {"Anzahl", "5"},
                                                                        {"Baukosten", "100"},
                                                                        {"Bauzeit", "0"},
                                                                        {"CP", "0"},
                                                                        {"Geschwindigkeit", "0"}}));
    EXPECT_EQ(rowOf(table, "Nobody"), (std::map<std::string, std::string>{{"Objectname", "Nobody"}}));
    // One message for each missing name, in the order of the rows: first the unit of Band, then
    // Nobody.
    EXPECT_EQ(table.Messages, (StringList{"Das Object Ghost konnte nicht gefunden werden.",
                                          "Das Object Nobody konnte nicht gefunden werden."}));
}

TEST_F(ExportTest, AnUpgradeThatOnlyANuggetNamesIsOfferedAtOnce) {
    auto data = load(std::string(FIXTURE_DIR) + "/report_faults.ini");
    ExportOptions whetstone;
    whetstone.Upgrades = {"Up_Whetstone"};
    // The club's nugget that needs it adds 5 to the 20 of its type.
    EXPECT_EQ(rowOf(exportObjects(*data, {"Fighter"}, ExportOptions{}), "Fighter").at("Schaden SLASH"), "20");
    // Both exports read the same loaded data; only the options differ. Choosing the upgrade
    // therefore needs no second load.
    EXPECT_EQ(rowOf(exportObjects(*data, {"Fighter"}, whetstone), "Fighter").at("Schaden SLASH"), "25");
}

// A table with the contents that are hard to write: quotes, both separators inside a text, a text
// that starts like a formula, a negative fraction, and an empty cell in a text and in a number
// column.
ExportTable smallTable() {
    ExportTable table;
    // The last value marks the number columns. It decides the alignment in Markdown, and an empty
    // cell keeps its place in the row whatever the kind of its column.
    for (const char* h : {"Objectname", "Anzeigename", "Leben", "Geschwindigkeit"})
        table.Columns.push_back({h, directionOf(h), std::string(h) == "Leben" || std::string(h) == "Geschwindigkeit"});
    table.Rows.push_back({ExportCell::text("Elite"), ExportCell::text("Gondors \"beste\"; Wache, stolz"),
                          ExportCell::number(200), ExportCell::number(52.5)});
    table.Rows.push_back({ExportCell::text("=Formel"), ExportCell{}, ExportCell::number(-0.25), ExportCell{}});
    return table;
}

TEST(ExportFormats, CsvOpensInAGermanSpreadsheetAndInScripts) {
    const ExportTable table = smallTable();
    // The text with ";" is put in quotes and its own quotes are doubled. "=Formel" gets an
    // apostrophe in front, so that a spreadsheet shows it as text instead of computing it; the
    // number -0,25 gets none, although it too starts with a sign. The last row ends in ";" because
    // its last cell is empty.
    EXPECT_EQ(writeCsv(table, CsvStyle::German),
              "\xEF\xBB\xBF"
              "Objectname;Anzeigename;Leben;Geschwindigkeit\r\n"
              "Elite;\"Gondors \"\"beste\"\"; Wache, stolz\";200;52,5\r\n"
              "'=Formel;;-0,25;\r\n");
    // Scripts read a byte-order mark as part of the first heading.
    EXPECT_EQ(writeCsv(table, CsvStyle::Script),
              "Objectname,Anzeigename,Leben,Geschwindigkeit\r\n"
              "Elite,\"Gondors \"\"beste\"\"; Wache, stolz\",200,52.5\r\n"
              "'=Formel,,-0.25,\r\n");
}

// A table alone does not say for which level, stance and upgrades its numbers hold. When a header
// is passed, CSV adds these as columns, while Markdown writes them once above the table.
TEST(ExportFormats, CsvAndMarkdownNameWhatTheValuesWereComputedFor) {
    ExportTable table;
    // The loop goes over pointers to the heading constants, so `h != &heading::Objectname`
    // compares addresses, not texts: it marks the two other columns as numeric.
    for (const std::string* h : {&heading::Objectname, &heading::Bauzeit, &heading::Angriffsdauer})
        table.Columns.push_back({*h, directionOf(*h), h != &heading::Objectname});
    table.Rows.push_back({ExportCell::text("A"), ExportCell::number(2.5), ExportCell::number(800)});
    table.Rows.push_back({ExportCell::text("B"), ExportCell{}, ExportCell::number(1000)});
    const ExportHeader settings{"", "mod.ini", "", "", "defensiv", 3, {"Upgrade_A", "=Upgrade_B"}};
    // The settings are repeated in every row, so a row keeps its meaning when rows of several
    // exports are put together. The units (s) and (ms) appear in the headings only in this form.
    // "=Upgrade_B" gets no apostrophe, because the field begins with "Upgrade_A", and in the
    // German style the comma between the upgrades needs no quotes.
    EXPECT_EQ(writeCsv(table, CsvStyle::German, &settings),
              "\xEF\xBB\xBF"
              "Objectname;Bauzeit (s);Angriffsdauer (ms);Level;Haltung;Upgrades\r\n"
              "A;2,5;800;3;defensiv;Upgrade_A, =Upgrade_B\r\n"
              "B;;1000;3;defensiv;Upgrade_A, =Upgrade_B\r\n");
    // Without upgrades the column stays and its cells are empty, so the number of columns does not
    // depend on the options.
    const ExportHeader plain{"", "mod.ini", "", "", "normal", 1, {}};
    EXPECT_EQ(writeCsv(table, CsvStyle::Script, &plain),
              "Objectname,Bauzeit (s),Angriffsdauer (ms),Level,Haltung,Upgrades\r\n"
              "A,2.5,800,1,normal,\r\n"
              "B,,1000,1,normal,\r\n");
    // "---:" aligns the number columns to the right. The file name stands in this line, which the
    // CSV above does not give.
    EXPECT_EQ(writeMarkdown(table, &settings),
              "Datei: mod.ini \xC2\xB7 Level 3 \xC2\xB7 Haltung defensiv \xC2\xB7 Upgrades: Upgrade_A, =Upgrade_B\n"
              "\n"
              "| Objectname | Bauzeit (s) | Angriffsdauer (ms) |\n"
              "| --- | ---: | ---: |\n"
              "| A | 2,5 | 800 |\n"
              "| B |  | 1000 |\n");
}

TEST(ExportFormats, MarkdownAndJson) {
    ExportTable table = smallTable();
    // A bare "|" would end the Markdown cell and shift the rest of the row, so it has to come out
    // as "\|".
    table.Rows[0][1] = ExportCell::text("A|B");
    // "=Formel" stays as it is here: the apostrophe belongs to the CSV formats alone.
    EXPECT_EQ(writeMarkdown(table),
              "| Objectname | Anzeigename | Leben | Geschwindigkeit |\n"
              "| --- | --- | ---: | ---: |\n"
              "| Elite | A\\|B | 200 | 52,5 |\n"
              "| =Formel |  | -0,25 |  |\n");

    // A quote, a backslash and a line break are characters that JSON does not allow bare inside a
    // string. The row still holds its other cells from smallTable().
    table.Rows[0][1] = ExportCell::text("Gondors \"beste\"\\\n");
    ExportHeader header{"1.0.0", "daten.ini", "ab12", "Helden", "offensiv", 2, {"Upgrade_A", "Upgrade_B"}};
    // Numbers are written with a point and without quotes. An empty cell becomes null and is not
    // left out, so both objects have the same keys and a reader can tell "no value" from 0. The
    // headings carry no units, as the keys should not change.
    EXPECT_EQ(writeJson(table, header),
              "{\n"
              "  \"formatVersion\": 1,\n"
              "  \"programmVersion\": \"1.0.0\",\n"
              "  \"datei\": {\"name\": \"daten.ini\", \"sha256\": \"ab12\"},\n"
              "  \"optionen\": {\"kategorie\": \"Helden\", \"level\": 2, \"haltung\": \"offensiv\", "
              "\"upgrades\": [\"Upgrade_A\", \"Upgrade_B\"]},\n"
              "  \"objekte\": [\n"
              "    {\"Objectname\": \"Elite\", \"Anzeigename\": \"Gondors \\\"beste\\\"\\\\\\n\", \"Leben\": 200, "
              "\"Geschwindigkeit\": 52.5},\n"
              "    {\"Objectname\": \"=Formel\", \"Anzeigename\": null, \"Leben\": -0.25, \"Geschwindigkeit\": null}\n"
              "  ]\n"
              "}\n");
}

// ---- directions and change lines ---------------------------------------------------

TEST_F(ExportTest, EveryExportedValueHasADirection) {
    // Uses the category "Alle", so the check runs over the columns that the whole sample data
    // produces, not only those of units, hordes and heroes.
    CategoryLists lists;
    auto data = load(kSample, &lists);
    const ExportTable table = exportObjects(*data, categoryObjects(lists, "Alle"), ExportOptions{});
    // The headings where a smaller number is better. A numeric column that is not named here is
    // expected to be Better::More, so a new column where less is better has to be added to this
    // list as well.
    const std::set<std::string> less{"Baukosten", "Bauzeit", "CP", "Angriffsdauer"};
    for (const ExportColumn& column : table.Columns) {
        // Numbers say which way is better; texts have no way.
        const Better expected = !column.Numeric ? Better::None
                                : less.count(column.Heading) ? Better::Less : Better::More;
        EXPECT_EQ(column.Direction, expected) << column.Heading;
    }
    // An unknown heading throws and is not treated as "no direction", so a column that was
    // forgotten in directionOf() shows up at once.
    EXPECT_THROW(directionOf("Moral"), std::invalid_argument);
}

TEST(ChangeLines, MarksFollowTheDirection) {
    auto n = [](double v) { return ExportCell::number(v); };
    struct Case {
        const char* heading;
        ExportCell before, after;
        const char* line;
    };
    // The mark depends on the direction and not on the sign: +5 for Bauzeit is worse, +20 for
    // Leben is better. The share is measured against the size of the old value without its sign:
    // from -2 to 2 is +4, and 4 / 2 = +200 %. Dividing by -2 would show an improvement as a
    // negative share.
    const Case cases[] = {
        {"Bauzeit", n(20), n(25), "Bauzeit: 20 \xE2\x86\x92 25 (+5; +25 %) \xE2\x80\x93 Verschlechterung"},
        {"Baukosten", n(300), n(250), "Baukosten: 300 \xE2\x86\x92 250 (-50; -16,67 %) \xE2\x80\x93 Verbesserung"},
        {"CP", n(60), n(61), "CP: 60 \xE2\x86\x92 61 (+1; +1,67 %) \xE2\x80\x93 Verschlechterung"},
        {"Angriffsdauer", n(1500), n(1200), "Angriffsdauer: 1500 \xE2\x86\x92 1200 (-300; -20 %) \xE2\x80\x93 Verbesserung"},
        {"Leben", n(200), n(220), "Leben: 200 \xE2\x86\x92 220 (+20; +10 %) \xE2\x80\x93 Verbesserung"},
        {"Schaden SLASH", n(60), n(52.5), "Schaden SLASH: 60 \xE2\x86\x92 52,5 (-7,5; -12,5 %) \xE2\x80\x93 Verschlechterung"},
        {"Schaden/s SLASH", n(-2), n(2), "Schaden/s SLASH: -2 \xE2\x86\x92 2 (+4; +200 %) \xE2\x80\x93 Verbesserung"},
        // No share of an old 0.
        {"Angriffsreichweite", n(0), n(25), "Angriffsreichweite: 0 \xE2\x86\x92 25 (+25) \xE2\x80\x93 Verbesserung"},
        // Texts and missing values: no difference, no mark.
        {"Armor", ExportCell::text("Leicht"), ExportCell::text("Schwer"), "Armor: Leicht \xE2\x86\x92 Schwer"},
        {"Schaden FLAME", ExportCell{}, n(10), "Schaden FLAME: \xE2\x80\x93 \xE2\x86\x92 10"},
    };
    // The last, empty value of the change stands for "no note". With a note the line would not be
    // judged, as the tests on noted values below show.
    for (const Case& c : cases)
        EXPECT_EQ(changeLine({c.heading, c.before, c.after, directionOf(c.heading), {}}), c.line) << c.heading;
}

// Differences and shares come from the values before their rounding and
// are rounded to two decimals only when shown.
TEST(ChangeLines, DifferencesThatRoundingUsedToSpoil) {
    // Builds a cell as the export does, with the rounded number to show and the exact one to
    // compute with. The duration is in milliseconds, hence the factor 1000.
    auto dps = [](double damage, double duration) {
        const double exact = damage * 1000 / duration;
        return ExportCell::number(Runden(exact), exact);
    };
    struct Case {
        const char* what;
        ExportCell before, after;
        const char* line;
    };
    // From the rounded numbers the second case would give 46.67 - 53.33 = -6.66; the exact values
    // give -6.67. In the third case 2.78 / 33.33 would show +8.34 %, while the damage itself rises
    // from 60 to 65, which is +8.33 %.
    const Case cases[] = {
        {"no binary tail", ExportCell::number(108.33), ExportCell::number(102.62),
         "Schaden/s SLASH: 108,33 \xE2\x86\x92 102,62 (-5,71; -5,27 %) \xE2\x80\x93 Verschlechterung"},
        {"from the unrounded values", dps(80, 1500), dps(70, 1500),
         "Schaden/s SLASH: 53,33 \xE2\x86\x92 46,67 (-6,67; -12,5 %) \xE2\x80\x93 Verschlechterung"},
        {"the same share as the damage's", dps(60, 1800), dps(65, 1800),
         "Schaden/s SLASH: 33,33 \xE2\x86\x92 36,11 (+2,78; +8,33 %) \xE2\x80\x93 Verbesserung"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(changeLine({"Schaden/s SLASH", c.before, c.after, Better::More, {}}), c.line) << c.what;
}

TEST(Comparison, DifferencesBelowOneBillionthAreNoChange) {
    ExportTable alt;
    alt.Columns = {{"Objectname", Better::None, false}, {"Leben", Better::More, true}};
    alt.Rows = {{ExportCell::text("A"), ExportCell::number(0.3)}, {ExportCell::text("B"), ExportCell::number(1)}};
    ExportTable neu = alt;
    // Differs from 0.3 only by the binary rounding, far below one billionth, so A must not appear
    // as changed.
    neu.Rows[0][1].Number = 0.1 + 0.2;     // 0.30000000000000004
    // Twice the limit, so B has to be listed. With an old value of 1 the difference and its share
    // of the old value are equal, so it makes no difference for this case which of them is
    // measured.
    neu.Rows[1][1].Number = 1 + 2e-9;
    const Comparison c = compareTables(alt, neu);
    ASSERT_EQ(c.Geaendert.size(), 1u);
    EXPECT_EQ(c.Geaendert[0].Name, "B");
    EXPECT_TRUE(c.Neu.empty());
    EXPECT_TRUE(c.Entfernt.empty());
}

// A value with a note says nothing about the unit: not judged, and the
// line names the note, also where a child inherits the noted line and
// where a horde's unit is lost.
TEST_F(ExportTest, NotedValuesAreNamedAndNotJudged) {
    std::string text = readWholeFile(kSample);
    // The line break at the end belongs to the search: without it the text would also fit "Object
    // GondorFighterHorde".
    const std::size_t fighter = text.find("Object GondorFighter\n");
    ASSERT_NE(fighter, std::string::npos);
    // The search starts at the object, so the build time of an earlier one is not hit. 13 is the
    // length of "BuildTime = 2"; both have to be changed together.
    const std::size_t time = text.find("BuildTime = 2", fighter);
    text.replace(time, 13, "BuildTime = TYPO_TIME");
    // The horde now names a unit that does not exist, so its row loses the values it would take
    // from that unit.
    replaceOnce(text, "InitialPayload = GondorTowerGuard 12", "InitialPayload = GondorTowerGuardX 12");
    dir.write("neu.ini", text);
    dir.write("alt.ini", readWholeFile(kSample));
    LoadOptions alt, neu;
    alt.dataFile = "alt.ini";
    neu.dataFile = "neu.ini";
    const Comparison changes = compareDataFiles(alt, neu, "Alle", ExportOptions{});
    std::map<std::string, std::vector<std::string>> lines;
    for (const ChangedObject& object : changes.Geaendert)
        for (const ValueChange& change : object.Changes) lines[object.Name].push_back(changeLine(change));
    // Finds the line of an object by its start. When there is none it returns a text that says so.
    // That text would pass the check for the missing "Verbesserung", but not the one for "Hinweis
    // NEU Zeile", so a missing line still fails and names itself in the output.
    auto lineOf = [&](const std::string& object, const std::string& start) {
        for (const std::string& line : lines[object])
            if (line.rfind(start, 0) == 0) return line;
        return std::string("(keine Zeile " + start + " bei " + object + ")");
    };
    // A build time that falls from 2 to 0 would count as an improvement if it were judged. The
    // changed line stands only in GondorFighter; GondorTowerGuard shows the same change and has to
    // name the same note.
    for (const char* object : {"GondorFighter", "GondorTowerGuard"}) {
        const std::string line = lineOf(object, "Bauzeit: 2 \xE2\x86\x92 0");
        EXPECT_EQ(line.find("Verbesserung"), std::string::npos) << line;
        EXPECT_NE(line.find("Hinweis NEU Zeile"), std::string::npos) << line;
        EXPECT_NE(line.find("TYPO_TIME"), std::string::npos) << line;
    }
    // The new side is a dash and not 0, because there is no unit to take the health from. The note
    // has to name the misspelled unit, since the horde's own line for health does not exist.
    const std::string lost = lineOf("GondorTowerGuardHorde", "Leben: 260 \xE2\x86\x92 \xE2\x80\x93");
    EXPECT_NE(lost.find("Hinweis NEU Zeile"), std::string::npos) << lost;
    EXPECT_NE(lost.find("GondorTowerGuardX"), std::string::npos) << lost;
}

// The sample data against a copy with a changed cost, a changed damage
// macro, a removed hero, a new unit and a horde with another unit.
TEST_F(ExportTest, PatchNotesOfAChangedCopy) {
    std::string text = readWholeFile(kSample);
    replaceOnce(text, "#define GONDOR_FIGHTER_HORDE_COST 300", "#define GONDOR_FIGHTER_HORDE_COST 350");
    replaceOnce(text, "#define GONDOR_SWORD_DAMAGE 60", "#define GONDOR_SWORD_DAMAGE 66");
    replaceOnce(text, "InitialPayload = GondorTowerGuard 12", "InitialPayload = GondorFighter 12");
    // Everything between the two objects is replaced by the new unit, so the furnace has to follow
    // the overseer in the sample. The ASSERT stops the test if that order changes, as `to - from`
    // would then wrap around to a huge length.
    const std::size_t from = text.find("Object IsengardOverseer");
    const std::size_t to = text.find("Object IsengardFurnace");
    ASSERT_LT(from, to);
    text.replace(from, to - from,
                 "Object IsengardScout\r\n"
                 "    DisplayName = OBJECT:IsengardFighter\r\n"
                 "    KindOf = PRELOAD SELECTABLE CAN_ATTACK INFANTRY SCORE\r\n"
                 "    BuildCost = 15\r\n"
                 "    Body = ActiveBody ModuleTag_Body\r\n"
                 "        MaxHealth = 90\r\n"
                 "    End\r\n"
                 "End\r\n\r\n");
    dir.write("neu.ini", text);
    dir.write("alt.ini", readWholeFile(kSample));

    LoadOptions alt, neu;
    alt.dataFile = "alt.ini";
    neu.dataFile = "neu.ini";
    // Both files are loaded with the same category and the same export options, so the differences
    // come from the data alone.
    const Comparison changes = compareDataFiles(alt, neu, kDefaultCategory, ExportOptions{});
    ComparisonHeader header{"alt.ini", "neu.ini", kDefaultCategory, 1, "normal", {}};
    // The changed objects stand in alphabetical order, not in that of the file, where
    // GondorFighterHorde comes first. The changed macro reaches the unit and its horde: 66 damage
    // in 1500 ms is 44 a second. A value missing on one side shows a dash and no mark, and "dash
    // to 0" still counts as a change. Figures derived from the others, such as Horde Leben, are
    // not listed, although they change too.
    EXPECT_EQ(writeComparisonMarkdown(changes, header),
              "# Vergleich\n"
              "\n"
              "- Alt: alt.ini\n"
              "- Neu: neu.ini\n"
              "- Objekte: Einheiten, Horden, Helden; Level 1, Haltung normal, Upgrades: keine\n"
              // Removing the overseer leaves names that name nothing.
              "- Hinweise beim Laden: Alt 0, Neu 4 (Werte von Stellen mit Hinweis werden nicht bewertet; --pruefen "
              "nennt alle)\n"
              "\n"
              "## Neu\n"
              "\n"
              "- IsengardScout (Uruk-hai-Krieger)\n"
              "\n"
              "## Entfernt\n"
              "\n"
              "- IsengardOverseer (Aufseher Gorbrak)\n"
              "\n"
              "## Ge\xC3\xA4ndert\n"
              "\n"
              "### GondorFighter (Gondor-Soldaten)\n"
              "\n"
              "- Schaden SLASH: 60 \xE2\x86\x92 66 (+6; +10 %) \xE2\x80\x93 Verbesserung\n"
              "- Schaden/s SLASH: 40 \xE2\x86\x92 44 (+4; +10 %) \xE2\x80\x93 Verbesserung\n"
              "\n"
              "### GondorFighterHorde (Gondor-Soldaten)\n"
              "\n"
              "- Baukosten: 300 \xE2\x86\x92 350 (+50; +16,67 %) \xE2\x80\x93 Verschlechterung\n"
              "- Schaden SLASH: 60 \xE2\x86\x92 66 (+6; +10 %) \xE2\x80\x93 Verbesserung\n"
              "- Schaden/s SLASH: 40 \xE2\x86\x92 44 (+4; +10 %) \xE2\x80\x93 Verbesserung\n"
              "\n"
              "### GondorTowerGuardHorde (Turmwachen von Gondor)\n"
              "\n"
              "- Einheit: GondorTowerGuard \xE2\x86\x92 GondorFighter\n"
              "- Leben: 260 \xE2\x86\x92 200 (-60; -23,08 %) \xE2\x80\x93 Verschlechterung\n"
              "- Armor: GondorTowerGuardArmor \xE2\x86\x92 GondorFighterArmor\n"
              "- Schaden SLASH: \xE2\x80\x93 \xE2\x86\x92 66\n"
              "- Schaden PIERCE: 55 \xE2\x86\x92 \xE2\x80\x93\n"
              "- Angriffsdauer: 1300 \xE2\x86\x92 1500 (+200; +15,38 %) \xE2\x80\x93 Verschlechterung\n"
              "- Angriffsreichweite: 35 \xE2\x86\x92 25 (-10; -28,57 %) \xE2\x80\x93 Verschlechterung\n"
              "- \xC3\x9C" "berreitschaden: \xE2\x80\x93 \xE2\x86\x92 0\n"
              "- Anti\xC3\xBC" "berreitschaden: 60 \xE2\x86\x92 \xE2\x80\x93\n"
              "- Schaden/s SLASH: \xE2\x80\x93 \xE2\x86\x92 44\n"
              "- Schaden/s PIERCE: 42,31 \xE2\x86\x92 \xE2\x80\x93\n");

    // Only the start is compared: the heading, one row for the load notes, one each for a new and
    // a removed object, and the first change. Difference and share stand in their own columns as
    // plain numbers, without "+" and "%", so that a spreadsheet can compute with them.
    const std::string csvStart =
              "\xEF\xBB\xBF"
              "Abschnitt;Objectname;Anzeigename;Wert;Alt;Neu;Differenz;Prozent;Bewertung;Hinweis\r\n"
              "Hinweise;;;Hinweise beim Laden;0;4;;;;\r\n"
              "Neu;IsengardScout;Uruk-hai-Krieger;;;;;;;\r\n"
              "Entfernt;IsengardOverseer;Aufseher Gorbrak;;;;;;;\r\n"
              "Ge\xC3\xA4ndert;GondorFighter;Gondor-Soldaten;Schaden SLASH;60;66;6;10;Verbesserung;\r\n";
    EXPECT_EQ(writeComparisonCsv(changes, CsvStyle::German).substr(0, csvStart.size()), csvStart);
}

// A typo in the new file turns a cost into 0: the line keeps its numbers,
// names the note and judges nothing. A unit's note reaches its horde's row.
TEST_F(ExportTest, ValuesFromAPlaceWithANoteAreNotJudged) {
    const std::string head = "; Kopf\r\n#define KOSTEN 300\r\n";
    const std::string units =
        "Object Bogner\r\n  KindOf = INFANTRY\r\n  BuildCost = KOSTEN\r\n  Body = ActiveBody M\r\n    MaxHealth = 80\r\n"
        "  End\r\nEnd\r\n"
        "Object BognerHorde\r\n  KindOf = INFANTRY HORDE\r\n  BuildCost = 500\r\n"
        "  Behavior = HordeContain M\r\n    InitialPayload = Bogner 5\r\n  End\r\nEnd\r\n";
    dir.write("alt.ini", head + units);
    // The three replacements keep the number of lines. Two of them are names that no macro has;
    // the third is a normal change, which shows that the horde's own cost is still judged.
    std::string changed = units;
    replaceOnce(changed, "BuildCost = KOSTEN", "BuildCost = KOST");
    replaceOnce(changed, "MaxHealth = 80", "MaxHealth = LEBEN_FEHLT");
    replaceOnce(changed, "BuildCost = 500", "BuildCost = 450");
    dir.write("neu.ini", head + changed);
    LoadOptions alt, neu;
    alt.dataFile = "alt.ini";
    neu.dataFile = "neu.ini";
    const Comparison c = compareDataFiles(alt, neu, kDefaultCategory, ExportOptions{});
    EXPECT_EQ(c.NotesAlt, 0u);
    // One note for each of the two unknown names. The horde shows the unit's health as well, but
    // that adds no further note to the count.
    EXPECT_EQ(c.NotesNeu, 2u);

    std::map<std::string, std::vector<std::string>> lines;
    for (const ChangedObject& object : c.Geaendert)
        for (const ValueChange& change : object.Changes) lines[object.Name].push_back(changeLine(change));
    const std::string note5 = " \xE2\x80\x93 Hinweis NEU Zeile 5: \"KOST\" ist weder Zahl noch Makro mit Zahlenwert "
                              "noch Rechenausdruck; es z\xC3\xA4hlt als 0.";
    const std::string note7 = " \xE2\x80\x93 Hinweis NEU Zeile 7: Object Bogner: \"LEBEN_FEHLT\" ist weder Zahl noch "
                              "Makro mit Zahlenwert noch Rechenausdruck; es z\xC3\xA4hlt als 0.";
    // The numbers stay, with difference and share, since they are what the program computed. Only
    // the mark is missing: a cost of 0 would otherwise read as a great improvement.
    EXPECT_EQ(lines["Bogner"], (std::vector<std::string>{
                                   "Baukosten: 300 \xE2\x86\x92 0 (-300; -100 %)" + note5,
                                   "Leben: 80 \xE2\x86\x92 0 (-80; -100 %) \xE2\x80\x93 Hinweis NEU Zeile 7: "
                                   "\"LEBEN_FEHLT\" ist weder Zahl noch Makro mit Zahlenwert noch Rechenausdruck; es "
                                   "z\xC3\xA4hlt als 0.",
                               }));
    // The horde's own cost is judged; the health it shows is its unit's.
    EXPECT_EQ(lines["BognerHorde"], (std::vector<std::string>{
                                        "Baukosten: 500 \xE2\x86\x92 450 (-50; -10 %) \xE2\x80\x93 Verbesserung",
                                        "Leben: 80 \xE2\x86\x92 0 (-80; -100 %)" + note7,
                                    }));
    // In the CSV the field for the mark is empty and the note fills the last one. As the note
    // contains quotes and a ";", it is put in quotes and its own are doubled.
    const std::string csv = writeComparisonCsv(c, CsvStyle::German);
    EXPECT_NE(csv.find("Hinweise;;;Hinweise beim Laden;0;2;;;;\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(";Baukosten;300;0;-300;-100;;\"NEU Zeile 5: \"\"KOST\"\" ist weder"), std::string::npos) << csv;
}

// An optimized copy is named after the time a file was last read, so two
// data files can meet the same copy; the export reads the file itself.
TEST_F(ExportTest, AStaleCopyAtTheCopyPathDoesNotStandInForTheFile) {
    dir.write("alt.ini", readWholeFile(kSample));
    std::filesystem::create_directories("Variablen/Kopien");
    // The copy of some other, empty file.
    dir.write(copyPathIn("Variablen/", "alt.ini"), "#define LEER 1\r\n");
    LoadOptions load;
    load.dataFile = "alt.ini";
    const ExportTable table = exportDataFile(load, kDefaultCategory, ExportOptions{});
    // 450 comes from the sample data. Had the export read the planted copy, there would be no such
    // object, and rowOf() would report the missing row.
    EXPECT_EQ(rowOf(table, "GondorTowerGuardHorde").at("Baukosten"), "450");
}

// When two files are compared, the message of the error has to say which of them could not be
// loaded. Here alt.ini is a good file and only the second one is missing.
TEST_F(ExportTest, AFileThatFailsToLoadIsNamed) {
    dir.write("alt.ini", readWholeFile(kSample));
    LoadOptions alt, neu;
    alt.dataFile = "alt.ini";
    neu.dataFile = "fehlt.ini";
    try {
        compareDataFiles(alt, neu, kDefaultCategory, ExportOptions{});
        // Reached only when nothing was thrown. An exception of another type is not caught here
        // and fails the test as well.
        FAIL() << "no error";
    } catch (const LoadFailure& e) {
        // Only the start of the message is checked, up to the colon; the reason behind it may
        // change without breaking the test.
        EXPECT_EQ(std::string(e.what()).rfind("Fehler beim Laden von \"fehlt.ini\": ", 0), 0u) << e.what();
    }
}

}  // namespace
