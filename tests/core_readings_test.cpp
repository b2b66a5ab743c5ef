// Values as the game reads them: each reading with a few lines of data, the
// value the load gives now (and gave before, for the failure message) and
// the note it leaves.

#include <gtest/gtest.h>

#include <functional>

#include "arith/numbers.h"
#include "loader/load.h"
#include "loader/notes.h"
#include "model/lookups.h"
#include "report/comparison_table.h"
#include "report/export.h"
#include "report/herkunft.h"
#include "report/report.h"
#include "search/object_search.h"
#include "test_support.h"

namespace {

using Lines = std::vector<std::string>;
using Read = std::function<std::string(const Registries&)>;

// Compares names with exact case and returns the first match in list order. The reference points
// into the registries, so it is good only as long as they live. A missing name throws instead of
// returning nothing, so a broken reading fails its test with the name in the message.
const TObjecte& object(const Registries& d, const std::string& name) {
    for (const auto& o : d.ObjectList)
        if (o->Name == name) return *o;
    throw std::runtime_error("no object " + name);
}

// Builds a reader for one numeric field, so a row can name the field through a member pointer. The
// lambda copies the name and the pointer, because it runs long after this call has returned. Its
// result is text with a decimal comma, which is why expected values read "0,3" and not "0.3".
Read number(const std::string& name, double TObjecte::*field) {
    return [=](const Registries& d) { return FloatToStr(object(d, name).*field); };
}

// The Herkunft of a unit (with its horde, if any) as text, its steps
// showing the lines as written.
std::string herkunftOf(const Registries& data, const Lines& lines, const std::string& unit,
                       const std::string& horde = {}) {
    // The order matters: the steps are worked out first, then the source lines are added to them,
    // and only then is the text made. The lines passed in must be the same ones, in the same
    // order, that were written to the data file, because the steps refer to them by line number.
    HerkunftRequest request;
    request.Object = unit;
    request.Horde = horde;
    Herkunft h = herkunft(data, request);
    addSourceLines(h, data, lines);
    return herkunftText(h);
}

// One row of the table below. The member order is the order of the braces in each row, so a new
// member belongs at the end with a default, as the last one has; otherwise the existing rows no
// longer fit.
struct Case {
    const char* reading;
    Lines lines;
    Read value;
    std::string expected;
    std::string before;  // what the load gave before this reading
    // Empty does not demand a load without notes: it only checks that no "Rest ignoriert" note
    // appears. Other notes may still be there.
    std::string note;    // a part of the note the reading leaves; empty for none
    Lines included = {};  // the lines of "mehr.inc", for an #include of the data
};

TEST(Readings, EachValueAsTheGameReadsIt) {
    // Line numbers in the expected texts count one more than the place in the row, because the
    // loop puts a comment line in front. The first #define of "macro in another spelling" is
    // therefore "Zeile 2", and the BuildVariations line, second in its row, is "Zeile 3".
    const Case cases[] = {
        {"expression with blanks",
         {"#define ELVEN_CP 5", "Object Elb", "CommandPoints = #MULTIPLY( ELVEN_CP 12 )"},
         number("Elb", &TObjecte::CP), "60", "0", ""},
        {"nested expression",
         {"#define BASIS 100", "Object Elb", "BuildCost = #ADD( #MULTIPLY( BASIS 2 ) 50 ) ; Kommentar"},
         number("Elb", &TObjecte::BuildCost), "250", "0", ""},
        {"first token, rest ignored",
         {"Object Elb", "CommandPoints = 4 originally 6"},
         number("Elb", &TObjecte::CP), "4", "0",
         "Rest ignoriert\toriginally 6\tObject Elb: Rest der Zeile ignoriert: \"originally 6\""},
        {"first token of a name",
         {"Object Elb", "CrushWeapon = AvalancheCrush  .", "Weapon AvalancheCrush", "End"},
         [](const Registries& d) { return object(d, "Elb").CrushWeapon->Name; }, "AvalancheCrush", "",
         "Rest der Zeile ignoriert: \".\""},
        {"weapon slot and one name",
         {"Object Elb", "WeaponSet", "Weapon = PRIMARY Elbenklinge SECONDARY", "End"},
         [](const Registries& d) { return object(d, "Elb").WeaponSet->at(0).Name; }, "Elbenklinge",
         "ElbenklingeSECONDARY", "Rest der Zeile ignoriert: \"SECONDARY\""},
        {"armor line with a tail",
         {"Armor Leder", "Armor = SLASH 45% ; Kommentar", "Armor = PIERCE 30% alt 50%", "End"},
         [](const Registries& d) { return FloatToStr(d.ArmorList[0]->ArmorZeilenList.at(1).Wert); }, "0,3", "0",
         "Armor Leder: Rest der Zeile ignoriert: \"alt 50%\""},
        {"leading plus",
         {"ModifierList Mut", "Modifier = ARMOR +20%", "End"},
         [](const Registries& d) {
             // A percentage is held as a fraction plus a flag: "+20%" gives 0.2 with Prozent set.
             // Both are printed, so losing the sign handling or the flag would show up.
             const TModifier& m = d.ModifierList[0]->Modifier->at(0);
             return FloatToStr(m.Wert) + (m.Prozent ? " %" : "");
         },
         "0,2 %", "0 %", ""},
        {"two lists of a level",
         {"ModifierList RangeHitPointModLvl2", "Modifier = HEALTH 110%", "End", "ModifierList RangeBuildSpeedModLvl2",
          "Modifier = SPEED 105%", "End", "ExperienceLevel ElbLevel2", "Rank = 2",
          "AttributeModifiers = RangeHitPointModLvl2 RangeBuildSpeedModLvl2", "Upgrades = U_Vet U_Held", "End"},
         [](const Registries& d) {
             // Both lists named on the one AttributeModifiers line must be resolved, in the order
             // of the line: HEALTH comes from the first list, SPEED from the second. The blank
             // after each name makes two names that were glued together visible.
             const TExperienceLevel& l = *d.ExperienceLevelList[0];
             std::string names;
             for (const TModifier& m : *l.MModifier) names += m.Name + " ";
             for (const std::string& u : l.Upgrades) names += u + " ";
             return names;
         },
         "HEALTH SPEED U_Vet U_Held ", "U_VetU_Held", ""},
        {"delay range",
         {"#define KURZ 3000", "Weapon Bogen", "PreAttackType = PER_SHOT", "FiringDuration = 9000",
          "DelayBetweenShots = Min:KURZ Max: #ADD( KURZ 2000 )", "End"},
         [](const Registries& d) { return FloatToStr(d.WeaponList[0]->Duration); }, "4000", "0", ""},
        {"clip range with macros",
         {"#define KURZ 3000", "#define LANG 5000", "Weapon Bogen", "PreAttackType = PER_POSITION",
          "ClipReloadTime = Min:KURZ Max:LANG", "End"},
         [](const Registries& d) { return FloatToStr(d.WeaponList[0]->Duration); }, "4000", "4000", ""},
        {"macro in another spelling",
         {"#define ISENGARD_TAVERN_BUILDCOST 600", "#define isengard_tavern_buildcost 1", "Object Taverne",
          "BuildCost = Isengard_TAVERN_BUILDCOST"},
         number("Taverne", &TObjecte::BuildCost), "600", "0",
         "Andere Schreibweise\tIsengard_TAVERN_BUILDCOST\tObject Taverne: Das Makro \"Isengard_TAVERN_BUILDCOST\" "
         "steht als \"ISENGARD_TAVERN_BUILDCOST\" in Zeile 2"},
        {"exact spelling wins",
         {"#define BAUKOSTEN 600", "#define Baukosten 700", "Object Taverne", "BuildCost = Baukosten"},
         number("Taverne", &TObjecte::BuildCost), "700", "700", ""},
        {"label in another spelling",
         {"Object:GondorFortress", "\"Festung\"", "Object Festung", "DisplayName = OBJECT:GondorFortress"},
         [](const Registries& d) {
             // The display-text search finds the object by the table's text.
             return object(d, "Festung").DisplayName + " | " + search::ObjectSuchen(d, "festung").at(0);
         },
         "Object:GondorFortress | Festung (Festung)", "OBJECT:GondorFortress",
         "Andere Schreibweise\tOBJECT:GondorFortress\tObject Festung: Der DisplayName \"OBJECT:GondorFortress\" steht "
         "in der String-Tabelle als \"Object:GondorFortress\" in Zeile 2"},
        {"a child's own 0",
         {"Object GondorFighter", "CommandPoints = 4", "BuildCost = 100", "ChildObject GondorFighter_Summoned GondorFighter",
          "CommandPoints = 0"},
         [](const Registries& d) {
             // Two figures are needed here. The child's written 0 must replace the inherited 4,
             // while BuildCost, which the child does not mention, must stay at the parent's 100. A
             // load that took 0 for "not given" would fail on the first figure.
             const TObjecte& o = object(d, "GondorFighter_Summoned");
             return FloatToStr(o.CP) + " " + FloatToStr(o.BuildCost);
         },
         "0 100", "4 100", ""},
        {"two payloads",
         {"Object IsengardRam", "Object IsengardFighter", "Object IsengardRamHorde",
          "Behavior = HordeContain ModuleTag_Horde", "InitialPayload = IsengardRam 1", "InitialPayload = IsengardFighter 12",
          "Slots = 13", "End"},
         [](const Registries& d) {
             // Einheit holds the unit of the first payload line, and Payloads holds both lines in
             // file order with their counts. The text starts with the one and goes on with the
             // other, giving "IsengardRam 1xIsengardRam 12xIsengardFighter".
             const TObjecte& h = object(d, "IsengardRamHorde");
             std::string text = h.Einheit;
             for (const TPayload& p : h.Payloads) text.append(" ").append(FloatToStr(p.Count)).append("x").append(p.Name);
             return text;
         },
         "IsengardRam 1xIsengardRam 12xIsengardFighter", "IsengardFighter", ""},
        {"object blocks of a map icon",
         {"Object Eiche", "BuildCost = 100", "LivingWorldBuildingIcon Baumsymbol", "Object Eiche", "Model = eiche_icon",
          "BuildCost = 9", "End", "OnSelectedSound = Rascheln", "End"},
         [](const Registries& d) {
             // Counts the objects of that name, each comparison adding 0 or 1. The "Object Eiche"
             // inside the icon block must neither add a second object nor put its BuildCost of 9
             // over the real 100, so the result is "1 100".
             std::size_t count = 0;
             for (const auto& o : d.ObjectList) count += o->Name == "Eiche";
             return std::to_string(count) + " " + FloatToStr(object(d, "Eiche").BuildCost);
         },
         "1 100", "2 100", ""},
        {"button label in another case",
         {"CONTROLBAR:ConstructGreatOak", "\"Gro\xC3\x9F" "e Eiche pflanzen\"", "CommandButton Command_ConstructGreatOak",
          "TextLabel = CONTROLBAR:ConstructGreatoak", "End"},
         [](const Registries& d) { return d.CommandButton.at(0)->Label1; }, "Gro\xC3\x9F" "e Eiche pflanzen", "",
         "CommandButton Command_ConstructGreatOak: Der TextLabel \"CONTROLBAR:ConstructGreatoak\" steht in der "
         "String-Tabelle als \"CONTROLBAR:ConstructGreatOak\" in Zeile 2"},
        {"expression as a percentage",
         {"Armor Rinde", "FlankedPenalty = #SUBTRACT( 160% 40% )", "End"},
         [](const Registries& d) { return FloatToStr(d.ArmorList.at(0)->ArmorZeilenList.at(0).Wert); }, "1,2", "1,6", ""},
        {"nested expression of a modifier",
         {"ModifierList Wut", "Modifier = DAMAGE #MULTIPLY( #ADD( 1 1 ) 60% ) SIEGE INFANTRY", "End"},
         [](const Registries& d) {
             // The inner sum is 2, and 2 times 60% is 1.2, still a percentage because one factor
             // was. Sonst must begin only after the closing bracket of the outer expression; it
             // keeps its leading blank, which is the blank after the bar in the expected text.
             const TModifier& m = d.ModifierList.at(0)->Modifier->at(0);
             return FloatToStr(m.Wert) + (m.Prozent ? " %" : "") + " |" + m.Sonst;
         },
         "1,2 % | SIEGE INFANTRY", "4 | 60% ) SIEGE INFANTRY", ""},
        {"#include inside a weapon",
         {"Weapon Ast", "DamageNugget", "Damage = 10", "#include \"mehr.inc\"", "End", "End"},
         [](const Registries& d) {
             // Joins the lines stored for the weapon, trimmed so that indentation plays no part.
             // The included "Radius = 5" must stand where the #include stood, and neither the
             // #include line nor the comment line of the included file may remain.
             std::string text;
             for (const std::string& line : d.WeaponList.at(0)->StringList) text.append(trim(line)).append(";");
             return text;
         },
         "Weapon Ast;DamageNugget;Damage = 10;Radius = 5;End;End;",
         "Weapon Ast;DamageNugget;Damage = 10;#include \"mehr.inc\";Radius = 5;End;End;", "",
         {"; eingef\xC3\xBCgt", "Radius = 5"}},
        {"label line with a blank",
         {"CONTROLBAR:TooltipBuildScout Waldl\xC3\xA4" "ufer", "\"Sp\xC3\xA4her ausbilden\"", "Object Waldl\xC3\xA4" "ufer",
          "DisplayName = CONTROLBAR:TooltipBuildScout", "CommandButton Command_BuildScout",
          "TextLabel = CONTROLBAR:TooltipBuildScout", "End"},
         [](const Registries& d) { return d.StringTableList.at(0).Name + " | " + d.CommandButton.at(0)->Label1; },
         "CONTROLBAR:TooltipBuildScout Waldl\xC3\xA4" "ufer | ", "CONTROLBAR:TooltipBuildScout Waldl\xC3\xA4" "ufer | ",
         "CommandButton Command_BuildScout: Zum TextLabel \"CONTROLBAR:TooltipBuildScout\" gibt es keinen Eintrag in "
         "der String-Tabelle; der Knopf bleibt ohne Text. Die String-Tabelle hat das Label \"CONTROLBAR:TooltipBuildScout "
         "Waldl\xC3\xA4" "ufer\" in Zeile 2 mit Leerzeichen; das Spiel liest die ganze Zeile als Label, nicht ihr erstes "
         "Wort."},
        {"macro whose value is a list",
         {"#define ZAEH 0% FORCE HERO", "Armor Rinde", "Armor = SLASH ZAEH", "End"},
         [](const Registries& d) { return FloatToStr(d.ArmorList.at(0)->ArmorZeilenList.at(0).Wert); }, "0", "0",
         "Armor Rinde: \"ZAEH\" ist ein Makro, dessen Wert keine Zahl ist, sondern die Liste \"0% FORCE HERO\"; hier "
         "wird eine Zahl gebraucht, es z\xC3\xA4hlt als 0."},
        {"death blast for itself alone",
         {"Object Feuerlaeufer", "KindOf = INFANTRY", "WeaponSet", "Conditions = None", "Weapon = PRIMARY Fackel", "End", "Weapon Fackel",
          "PreAttackType = PER_SHOT", "DelayBetweenShots = 1000", "DamageNugget", "Damage = 20", "DamageType = SLASH",
          "End", "DamageNugget", "Damage = 1000000", "DamageType = EXPLOSION",
          "SpecialObjectFilter = NONE +Feuerlaeufer", "End", "End"},
         [](const Registries& d) {
             // The second nugget's filter admits only the unit itself, so its 1000000 EXPLOSION
             // must not count as damage the unit deals. Only "SLASH 20 " is left.
             ColumnRequest request;
             request.Column = {"Feuerlaeufer", "", false};
             const ObjectValues v = evaluateColumn(d, request).fighter().Values;
             std::string text;
             // DamageTypes and Full.Damage run in parallel: the same index means the same damage
             // type.
             for (std::size_t i = 0; i < v.DamageTypes.size(); ++i)
                 text += v.DamageTypes[i] + " " + FloatToStr(v.Full.Damage[i]) + " ";
             return text;
         },
         "SLASH 20 ", "SLASH 20 EXPLOSION 1000000 ", ""},
        {"build variations, first to the end",
         {"Object Buerger", "BuildVariations = BuergerA\tBuergerB BuergerC ; BuergerD", "Object BuergerA",
          "MaxHealth = 80", "Object BuergerB", "Object BuergerC"},
         [](const Registries& d) {
             // A tab separates names just as a blank does, and BuergerD falls away with the
             // comment it stands in. The line number is part of the result because the Herkunft
             // quotes that line.
             const TObjecte& o = object(d, "Buerger");
             std::string names;
             for (const std::string& name : o.BuildVariations) names += name + " ";
             return names + "Zeile " + std::to_string(o.BuildVariationsLine);
         },
         "BuergerA BuergerB BuergerC Zeile 3", "Zeile 0", ""},
        {"build variation that no object has",
         {"Object Buerger", "BuildVariations = BuergerA BuergerX", "Object BuergerA"},
         [](const Registries& d) { return FloatToStr(static_cast<double>(object(d, "Buerger").BuildVariations.size())); },
         "2", "0",
         "3\tUnbekannte Variante\tBuergerX\tObject Buerger: BuildVariations nennt \"BuergerX\", doch ein solches Object "
         "gibt es nicht"},
        {"a child keeps its parent's variations",
         {"Object Buerger", "BuildVariations = BuergerA", "ChildObject Buerger2 Buerger", "Object BuergerA"},
         [](const Registries& d) { return object(d, "Buerger2").BuildVariations.at(0); }, "BuergerA", "", ""},
        {"one unit on several payload lines",
         {"Object CivilianA", "Object CivilianB", "Object Dorf", "Behavior = HordeContain ModuleTag_Horde",
          "InitialPayload = CivilianA 1", "InitialPayload = CivilianB 1", "InitialPayload = CivilianA 1",
          "InitialPayload = CivilianB 1", "InitialPayload = civiliana 1", "End"},
         [](const Registries& d) {
             // CivilianA stands on three lines, one of them spelled "civiliana", so names are
             // matched without regard to case and the counts add up to 3. CivilianB's two lines
             // become one entry of 2, and the search finds two units, not five.
             const TObjecte& h = object(d, "Dorf");
             return FloatToStr(memberCount(h, "CivilianA")) + " | " + otherMembersText(h, "CivilianA") + " | " +
                    std::to_string(search::EinheitSuchen(d, "Dorf").size());
         },
         "3 | 2 \xC3\x97 CivilianB | 2", "1 | 1 \xC3\x97 CivilianB, 1 \xC3\x97 CivilianA, ...", ""},
    };
    // Each row is written to a file of its own, loaded once and checked for its value and its
    // note. A reader that throws, for example through at() on an empty list, ends the whole test,
    // so the rows after it are not run.
    for (const Case& c : cases) {
        // A new working directory for each row, so that a "mehr.inc" or "daten.ini" of one row
        // cannot reach the next. It has to exist before the load, which uses relative file names.
        TempWorkDir dir;
        Lines file{"; Lesarten"};
        file.insert(file.end(), c.lines.begin(), c.lines.end());
        file.push_back("Object Letztes");  // a data file holds an object
        dir.write("daten.ini", crlf(file));
        // The file name is fixed, since the row's #include line has to name the same file.
        if (!c.included.empty()) dir.write("mehr.inc", crlf(c.included));
        LoadNotes notes;
        // The options only point to the notes, so the notes object is declared first and outlives
        // the load.
        LoadOptions options{"daten.ini"};
        options.notes = &notes;
        const auto data = loadData(options);
        EXPECT_EQ(c.value(*data), c.expected) << c.reading << " (vorher " << c.before << ")";
        // All notes go into one text, so a row can ask for a part of any of them without knowing
        // how many there are or in which order they come.
        std::string all;
        for (const LoadNote& note : notes.notes()) all += noteLine(note) + "\n";
        if (c.note.empty())
            EXPECT_EQ(all.find("Rest ignoriert"), std::string::npos) << c.reading << "\n" << all;
        else
            EXPECT_NE(all.find(c.note), std::string::npos) << c.reading << "\n" << all;
    }
}

// A horde of two units: the unit reported counts with its own number, the
// others are named, and the horde's totals add every member.
TEST(Readings, HordeOfTwoUnits) {
    TempWorkDir dir;
    dir.write("daten.ini", crlf({"; Horde", "Object IsengardRam", "MaxHealth = 500", "Object IsengardFighter",
                                 "MaxHealth = 100", "Object IsengardRamHorde", "Behavior = HordeContain ModuleTag_Horde",
                                 "InitialPayload = IsengardRam 1", "InitialPayload = IsengardFighter 12", "Slots = 13",
                                 "End"}));
    const auto data = loadData({"daten.ini"});
    const ReportOptions options{0, 1};
    // The unit asked for stands on the second payload line. A report that simply took the first
    // line would show the ram's count of 1, and one that took Slots would show 13.
    const ColumnReport pair =
        evaluateColumn(*data, {{"IsengardFighter", "IsengardRamHorde", true}, Categories::all(), options, {}, true});
    const StringList& main = pair.Panes.Main;
    EXPECT_NE(std::find(main.begin(), main.end(), "Anzahl\t\t12"), main.end());
    EXPECT_NE(std::find(main.begin(), main.end(), "Au\xC3\x9F" "erdem in der Horde: 1 \xC3\x97 IsengardRam"), main.end());
    // The search ignores case and looks at every payload line: the unit of the second line finds
    // the horde just as the unit of the first does.
    EXPECT_EQ(search::HordeSuchen(*data, "isengardfighter"), StringList{"IsengardRamHorde"});
    EXPECT_EQ(search::HordeSuchen(*data, "IsengardRam"), StringList{"IsengardRamHorde"});

    // The Herkunft names the payload line of the unit's count.
    HerkunftRequest request;
    request.Object = "IsengardFighter";
    request.Horde = "IsengardRamHorde";
    const std::string history = herkunftText(herkunft(*data, request));
    EXPECT_EQ(history.find("Achtung"), std::string::npos) << history;
    EXPECT_NE(history.find("Anzahl = 12\n      Zeile 9"), std::string::npos) << history;

    // The same report fills both columns, since only the horde's total in the first one is
    // checked.
    const ComparisonTable table = comparisonTable(pair, pair, Categories::all());
    const auto total = std::find_if(table.Rows.begin(), table.Rows.end(),
                                    [](const ComparisonRow& row) { return row.Label == "Horde: Leben"; });
    // Has to stop the test here: the next line reads through the iterator, which must not be the
    // end of the list.
    ASSERT_NE(total, table.Rows.end());
    EXPECT_EQ(total->One.Number, 12 * 100 + 1 * 500);

    ExportOptions exportOptions;
    // The export is given only the horde, so it takes the unit of the first payload line, the ram,
    // and names the fighters in brackets. The report above was asked for the fighter and does it
    // the other way round.
    const ExportTable exported = exportObjects(*data, {"IsengardRamHorde"}, exportOptions);
    EXPECT_EQ(exported.Rows.at(0).at(2).Text, "IsengardRam (au\xC3\x9F" "erdem 12 \xC3\x97 IsengardFighter)");
    // The table of all units adds every member too.
    const auto& columns = exported.Columns;
    // The column is found by its heading, and its distance from the first column then serves as
    // the index into the row, because cells stand in the order of the columns. The total is 12 ×
    // 100 + 1 × 500 = 1700.
    const auto hordeHealth = std::find_if(columns.begin(), columns.end(),
                                          [](const ExportColumn& c) { return c.Heading == "Horde Leben"; });
    ASSERT_NE(hordeHealth, columns.end());
    EXPECT_EQ(exported.Rows.at(0).at(static_cast<std::size_t>(hordeHealth - columns.begin())).Number, 12 * 100 + 1 * 500);
}

// The Herkunft shows each step of a reading: both ends of a range with their
// macros, the rest of a line the game ignores, the warhead's damage line and an
// expression where a percentage is read.
TEST(Readings, HerkunftShowsEachStep) {
    TempWorkDir dir;
    const Lines lines{"; Herkunft", "#define KURZ 3000", "#define lang 5000", "Object Bogner",
                      "MaxHealth = 200 originally 300", "WeaponSet", "Conditions = None", "Weapon = PRIMARY Bogen", "End",
                      "ArmorSet", "Conditions = None", "Armor = Rinde", "End",
                      "Weapon Bogen", "PreAttackType = PER_POSITION", "ClipReloadTime = Min:KURZ Max: LANG",
                      "ProjectileNugget", "WarheadTemplateName = Pfeil", "End", "End",
                      "Weapon Pfeil", "DamageNugget", "Damage = 20", "DamageType = PIERCE", "End", "End",
                      "Armor Rinde", "FlankedPenalty = #SUBTRACT( 160% 40% ) ; Flanke", "End"};
    dir.write("daten.ini", crlf(lines));
    const auto data = loadData({"daten.ini"});
    const std::string text = herkunftOf(*data, lines, "Bogner");
    // Worked through: the middle of the range is (3000 + 5000) / 2 = 4000, and 160% less 40% is
    // 1.6 - 0.4 = 1.2. LANG is written "lang" in its #define, so its step also has to name the
    // spelling found there.
    for (const char* step : {"Makro KURZ (#define in Zeile 2) = 3000", "Makro LANG (#define lang in Zeile 3) = 5000",
                             "Bereich Min:KURZ Max:LANG: Mitte von 3000 und 5000 = 4000",
                             "Rest der Zeile ignoriert: \"originally 300\"", "Anteil PIERCE (Zeile 23: Damage = 20)", "#SUBTRACT( 1,6 0,4 ) = 1,2"})
        EXPECT_NE(text.find(step), std::string::npos) << step << "\n" << text;
}

// The cell of `heading` in the first row, as the table prints it.
std::string cellOf(const ExportTable& table, const std::string& heading) {
    // Cells have the same index as their columns, and the first column with the heading is taken.
    // A table without rows throws at the row access.
    for (std::size_t i = 0; i < table.Columns.size(); ++i)
        if (table.Columns[i].Heading == heading) {
            const ExportCell& cell = table.Rows.at(0).at(i);
            // Numbers go through formatNumber, so the tests compare the figure as it is displayed,
            // with its rounding and decimal comma, and not the raw double.
            return cell.Type == ExportCell::Kind::Number ? formatNumber(cell.Number) : cell.Text;
        }
    // A missing column gives a text instead of an exception, so the comparison in the test fails
    // with the heading in its message and the checks after it still run.
    return "(keine Spalte " + heading + ")";
}

// Compares whole lines, tabs included. "Anzahl\t\t3" does not match a line that reads
// "Anzahl\t\t30", as a search for a part of the text would.
bool hasLine(const StringList& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A unit that only names BuildVariations is built as one of them: its horde
// shows the first one's values (before: health 0, no damage), names the
// others, and each figure of the table is rounded once (before: 625,05).
TEST(Readings, HordeOfABuildVariationsUnit) {
    TempWorkDir dir;
    const Lines lines{"; Varianten", "Weapon Mistgabel", "DamageNugget", "Damage = 62.5", "DamageType = SLASH", "End",
                      "PreAttackType = PER_POSITION", "ClipReloadTime = 1500", "End", "Object Buerger", "KindOf = INFANTRY",
                      "BuildVariations = BuergerA BuergerB BuergerC ; BuergerD", "Object BuergerA", "KindOf = INFANTRY",
                      "WeaponSet", "Conditions = None", "Weapon = PRIMARY Mistgabel", "End",
                      "Body = ActiveBody ModuleTag_B", "MaxHealth = 80", "End", "Object BuergerB", "MaxHealth = 90",
                      "Object BuergerC", "Object Buergerhorde", "KindOf = INFANTRY HORDE", "BuildCost = 250",
                      "CommandPoints = 30", "Behavior = HordeContain ModuleTag_Horde", "InitialPayload = Buerger 15",
                      "Slots = 15", "End"};
    dir.write("daten.ini", crlf(lines));
    const auto data = loadData({"daten.ini"});

    // Buerger itself has neither health nor a weapon, so the 80 and the 62,5 checked below can
    // only come from BuergerA, the first variation.
    const ColumnReport pair =
        evaluateColumn(*data, {{"Buerger", "Buergerhorde", true}, Categories::all(), ReportOptions{0, 1}, {}, true});
    EXPECT_TRUE(hasLine(pair.Panes.Main, "Leben\t\t80")) << ::testing::PrintToString(pair.Panes.Main);
    // BuergerA is missing here because its values are the ones shown, and BuergerD because it
    // stands in a comment.
    EXPECT_TRUE(hasLine(pair.Panes.Main, "Varianten: BuergerB, BuergerC"));
    EXPECT_TRUE(hasLine(pair.Panes.Main, "Schaden\t\t62,5"));

    const ExportTable table = exportObjects(*data, {"Buergerhorde"}, ExportOptions{});
    // The unit keeps the name the payload line gives it; the variation whose values are used has a
    // column of its own.
    EXPECT_EQ(cellOf(table, heading::Einheit), "Buerger");
    EXPECT_EQ(cellOf(table, heading::Variante), "BuergerA");
    EXPECT_EQ(cellOf(table, heading::Leben), "80");
    // 15 members with 80 health each give 1200.
    EXPECT_EQ(cellOf(table, heading::HordeLeben), "1200");
    // One member deals 62.5 in 1.5 seconds, and 15 of them deal 937.5 / 1.5 = 625. Rounding the
    // single member to 41,67 first and multiplying afterwards would give 625,05, so rounding
    // belongs at the very end.
    EXPECT_EQ(cellOf(table, heading::HordeSchadenProSekunde), "625");                // before 625,05
    // 625 for a cost of 250 is 250 for each 100 of cost. It has to start from the unrounded figure
    // as well.
    EXPECT_EQ(cellOf(table, heading::HordeSchadenProSekundePro100Kosten), "250");    // before 250,02
    EXPECT_EQ(cellOf(table, damagePerSecondHeading("SLASH")), "41,67");

    const ComparisonTable compared = comparisonTable(pair, pair, Categories::all());
    const auto health = std::find_if(compared.Rows.begin(), compared.Rows.end(),
                                     [](const ComparisonRow& row) { return row.Label == heading::Leben; });
    ASSERT_NE(health, compared.Rows.end());
    EXPECT_EQ(health->One.Number, 80);

    const std::string history = herkunftOf(*data, lines, "Buerger", "Buergerhorde");
    // The quoted line appears as it was written, comment included, although BuergerD in that
    // comment plays no part in the reading.
    EXPECT_NE(history.find("Variante BuergerA = 1\n      Zeile 12 (Buerger): BuildVariations = BuergerA BuergerB "
                           "BuergerC ; BuergerD"),
              std::string::npos)
        << history;
    EXPECT_NE(history.find("Leben = 80\n      Zeile 20 (BuergerA): MaxHealth = 80"), std::string::npos) << history;
}

// One unit on several payload lines: the lines add up (before: count 1 and
// the unit named again among the others), in the report, the Herkunft, the
// export and the horde totals.
TEST(Readings, OneUnitOnSeveralPayloadLines) {
    TempWorkDir dir;
    const Lines lines{"; Dorf", "Object CivilianA", "MaxHealth = 50", "Object CivilianB", "MaxHealth = 20",
                      "Object Dorf", "Behavior = HordeContain ModuleTag_Horde", "InitialPayload = CivilianA 1",
                      "InitialPayload = CivilianB 1", "InitialPayload = CivilianA 1", "InitialPayload = CivilianB 1",
                      "InitialPayload = CivilianA 1", "Slots = 5", "End"};
    dir.write("daten.ini", crlf(lines));
    const auto data = loadData({"daten.ini"});
    const ColumnReport pair =
        evaluateColumn(*data, {{"CivilianA", "Dorf", true}, Categories::all(), ReportOptions{0, 1}, {}, true});
    EXPECT_TRUE(hasLine(pair.Panes.Main, "Anzahl\t\t3")) << ::testing::PrintToString(pair.Panes.Main);
    EXPECT_TRUE(hasLine(pair.Panes.Main, "Au\xC3\x9F" "erdem in der Horde: 2 \xC3\x97 CivilianB"));
    EXPECT_EQ(pair.Members.size(), 1u);

    const std::string history = herkunftOf(*data, lines, "CivilianA", "Dorf");
    EXPECT_NE(history.find("Anzahl = 3\n      Zeile 8 (Dorf): InitialPayload = CivilianA 1"), std::string::npos)
        << history;
    for (const char* step : {"Anteil InitialPayload (Zeile 10: InitialPayload = CivilianA 1)  \xE2\x86\x92 1",
                             "Anteil InitialPayload (Zeile 12: InitialPayload = CivilianA 1)  \xE2\x86\x92 1",
                             "Summe der Anteile  + 1 \xE2\x86\x92 3"})
        EXPECT_NE(history.find(step), std::string::npos) << step << "\n" << history;

    const ExportTable table = exportObjects(*data, {"Dorf"}, ExportOptions{});
    EXPECT_EQ(cellOf(table, heading::Einheit), "CivilianA (au\xC3\x9F" "erdem 2 \xC3\x97 CivilianB)");
    EXPECT_EQ(cellOf(table, heading::Anzahl), "3");
    EXPECT_EQ(cellOf(table, heading::HordeLeben), "190");  // 3 × 50 + 2 × 20
}

// A child copies its parent whole, KindOf included: one without a KindOf
// line of its own is in its parent's categories, one with its own in those.
TEST(Readings, ChildTakesItsParentsCategories) {
    TempWorkDir dir;
    dir.write("daten.ini", crlf({"; Kategorien", "Object GondorFighter", "KindOf = INFANTRY", "MaxHealth = 200",
                                 "ChildObject GondorFighter_Summoned GondorFighter", "MaxHealth = 150",
                                 "ObjectReskin GondorFighter_Patrol GondorFighter_Summoned",
                                 "ChildObject GondorFighter_Mounted GondorFighter", "KindOf = CAVALRY HERO"}));
    CategoryLists lists;
    LoadOptions options{"daten.ini"};
    // The load fills these lists through the pointer, so they must outlive it.
    options.categoryLists = &lists;
    const auto data = loadData(options);
    // Before: only GondorFighter was a unit, and the hero list was its mounted form's alone.
    EXPECT_EQ(lists.Einheiten, (StringList{"GondorFighter", "GondorFighter_Summoned", "GondorFighter_Patrol"}));
    // The child's own KindOf line replaces the parent's instead of adding to it: with INFANTRY
    // kept, the mounted form would not be a pure CAVALRY HERO. It is missing from the units above.
    EXPECT_EQ(lists.Helden, (StringList{"GondorFighter_Mounted"}));
    EXPECT_EQ(data->kindOfText(object(*data, "GondorFighter_Patrol")), "INFANTRY");
    const ExportTable exported = exportObjects(*data, lists.Einheiten, ExportOptions{});
    ASSERT_EQ(exported.Rows.size(), 3u);
    // Rows follow the order of the names passed in, so the third row is the third name of the
    // list.
    EXPECT_EQ(exported.Rows.at(2).at(0).Text, "GondorFighter_Patrol");
}

// The game keeps the first level block of a name: the second adds neither
// its TargetNames nor its bonuses, and says where the first stands. A
// field given twice in one block is read twice, the later line replacing.
TEST(Readings, LevelBlockTwiceAndFieldTwice) {
    TempWorkDir dir;
    dir.write("daten.ini",
              crlf({"; Level", "#define ANDERE Niemand", "ModifierList HeldLvl2", "Modifier = HEALTH 10%", "End", "ModifierList AltLvl2",
                    "Modifier = HEALTH 150%", "End", "Object Held", "KindOf = HERO", "MaxHealth = 1000",
                    "ExperienceLevel HeldLevel1", "TargetNames = Held", "Rank = 1", "End",
                    "ExperienceLevel HeldLevel2", "TargetNames = Held", "Rank = 2",
                    "AttributeModifiers = AltLvl2", "AttributeModifiers = HeldLvl2", "Upgrades = U_A U_B",
                    "Upgrades = U_C", "End",
                    "ExperienceLevel HeldLevel1", "TargetNames = Held", "Rank = 1", "End",
                    "ExperienceLevel HeldLevel2", "TargetNames = Held", "Rank = 2",
                    "AttributeModifiers = HeldLvl2", "End"}));
    LoadNotes notes;
    LoadOptions options{"daten.ini"};
    options.notes = &notes;
    const auto data = loadData(options);
    const TObjecte& held = object(*data, "Held");
    // Before: four levels (1, 1, 2, 2).
    ASSERT_EQ(held.ExperienceLevel.size(), 2u);
    const TExperienceLevel& two = *held.ExperienceLevel[1];
    // Before: both lines added up (AltLvl2 HeldLvl2, U_A U_B U_C).
    EXPECT_EQ(two.Modifiers, StringList{"HeldLvl2"});
    EXPECT_EQ(two.Upgrades, StringList{"U_C"});
    // A single modifier shows that AltLvl2, named on the earlier line, is gone here too and not
    // only from the list of names. The 10% of HeldLvl2 is held as 0.1.
    ASSERT_EQ(two.MModifier->size(), 1u);
    EXPECT_EQ(FloatToStr(two.MModifier->at(0).Wert), "0,1");

    // The first number of the report options picks the level, counted from 0, so 1 means "Level 2"
    // in the list checked below.
    const ColumnReport level2 = evaluateColumn(*data, {{"Held", "", false}, Categories::all(), ReportOptions{1, 1}, {}, true});
    ASSERT_TRUE(level2.Levels);
    EXPECT_EQ(level2.Levels->Items, (StringList{"Level 1", "Level 2"}));
    // 1000 plus the 10% of HeldLvl2. Had the second HeldLevel2 block added its bonus as well, the
    // health would be higher than 1100.
    EXPECT_EQ(level2.fighter().Values.Full.Health, 1100);

    std::string all;
    for (const LoadNote& note : notes.notes()) all += noteLine(note) + "\n";
    EXPECT_NE(all.find("24\tDoppelter Name\tHeldLevel1\tExperienceLevel HeldLevel1: Der Name steht schon in Zeile 12"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("28\tDoppelter Name\tHeldLevel2"), std::string::npos) << all;
}

}  // namespace
