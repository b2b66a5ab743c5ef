// A whole load without the window: reading, list files, failures, and a
// golden dump of every registry for a fixture with every block kind.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "arith/numbers.h"
#include "loader/data_file.h"
#include "loader/load.h"
#include "loader/optimize.h"
#include "loader/text_file.h"
#include "test_support.h"

namespace {

// Runs whole loads inside a temporary working folder and checks what they return, what they leave
// below Variablen and what they throw. The usual order is to build the folder, write the input
// there and then call loadData or loadDataWithReport, which find relative paths in that folder. A
// copy of a data file has to be written after the file itself, because the copy begins with a
// record taken from the file. Several tests of failing loads also check that earlier list files
// keep their text. The last test compares everything loaded with a dump kept beside its fixture.
const char* const kListFiles[] = {"Test.txt", "Alle.txt", "Eggs.txt", "Geb\xC3\xA4ude.txt", "Einheiten.txt",
                                   "Horden.txt", "Helden.txt", "Sonstige.txt", "Ohne Eggs.txt"};

// KindOf decides the lists. STRUCTURE UNATTACKABLE puts Burg in both Eggs.txt and Gebäude.txt,
// HERO puts the second object in Helden.txt and not in Einheiten.txt although it is CAVALRY too,
// and INFANTRY puts Soldat in Einheiten.txt. Ohne Eggs.txt is Alle.txt without the names in
// Eggs.txt.
TEST(Load, ListFilesHoldTheCategoriesWithCrLf) {
    TempWorkDir dir;
    dir.write("daten.ini", crlf({"; Kopf", "Object Burg", "KindOf = STRUCTURE UNATTACKABLE", "Object Held\xC3\xA4",
                                 "KindOf = CAVALRY HERO", "Object Soldat", "KindOf = INFANTRY", "\"offen; zu"}));
    auto data = loadData({"daten.ini"});
    EXPECT_EQ(data->ObjectList.size(), 3u);
    EXPECT_EQ(dir.read("Variablen/Alle.txt"), "Burg\r\nHeld\xC3\xA4\r\nSoldat\r\n");
    EXPECT_EQ(dir.read("Variablen/Eggs.txt"), "Burg\r\n");
    EXPECT_EQ(dir.read("Variablen/Geb\xC3\xA4ude.txt"), "Burg\r\n");
    EXPECT_EQ(dir.read("Variablen/Ohne Eggs.txt"), "Held\xC3\xA4\r\nSoldat\r\n");
    EXPECT_EQ(dir.read("Variablen/Helden.txt"), "Held\xC3\xA4\r\n");
    EXPECT_EQ(dir.read("Variablen/Einheiten.txt"), "Soldat\r\n");
    EXPECT_EQ(dir.read("Variablen/Horden.txt"), "");
    EXPECT_EQ(dir.read("Variablen/Sonstige.txt"), "");
    // The semicolon starts a comment even behind an opening quote that is never closed, so the
    // last line of the input arrives without its " zu".
    EXPECT_EQ(dir.read("Variablen/Test.txt"), "\"offen\r\n");
}

// A truncated, foreign or binary file must not pass for a data file.
TEST(Load, FileWithoutAnyObjectFailsAndWritesNothing) {
    std::string binary;
    // 7919 is odd, so its multiples run through all 256 byte values before they repeat: 0, 239,
    // 222 and so on. 4096 bytes are 16 such rounds, which puts zero bytes and control characters
    // all over the file.
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 256);
    const struct {
        const char* what;
        std::string content;
        const char* reason;
    } cases[] = {
        {"empty", "", "Die Datei ist leer; es wurde kein Object geladen."},
        {"blank lines", "\r\n  \r\n\t\r\n", "Die Datei ist leer; es wurde kein Object geladen."},
        {"text of another kind", crlf({"[Allgemein]", "Name = Wert", "#define X 1"}),
         "Die Datei enth\xC3\xA4lt kein einziges Object (keine Zeile \"Object Name\"); sie ist wohl keine Datendatei "
         "des Spiels."},
        {"binary", binary,
         "Die Datei enth\xC3\xA4lt kein einziges Object; sie ist keine Textdatei, sondern enth\xC3\xA4lt "
         "Bin\xC3\xA4rdaten."},
    };
    for (const auto& c : cases) {
        TempWorkDir dir;
        dir.write("daten.ini", c.content);
        // Known text stands in both files before the load, so a file that was emptied or rewritten
        // can be told from one that was left alone.
        dir.write("Variablen/Alle.txt", "vorher\r\n");
        dir.write("Variablen/Hinweise.txt", "# vorher\r\n");
        LoadNotes notes;
        LoadOptions options{"daten.ini"};
        options.notes = &notes;
        try {
            loadData(options);
            // ADD_FAILURE records the failure and goes on, so the remaining cases still run; FAIL
            // would leave the whole test.
            ADD_FAILURE() << c.what;
        } catch (const LoadError& e) {
            // The right side is a std::string, which makes this a comparison of text. Two plain
            // char pointers would be compared by address.
            EXPECT_EQ(e.what(), "Fehler beim Laden von \"daten.ini\": " + std::string(c.reason)) << c.what;
        }
        EXPECT_EQ(dir.read("Variablen/Alle.txt"), "vorher\r\n") << c.what;
        EXPECT_EQ(dir.read("Variablen/Hinweise.txt"), "# vorher\r\n") << c.what;
    }
}

TEST(Load, ReadsTheOptimizedCopyWhenItFitsTheFile) {
    TempWorkDir dir;
    dir.write("daten.ini", crlf({"; Kopf", "Object AusDerDatei"}));
    // The record is made from daten.ini, so the file must exist before this line and must not
    // change after it. File and copy name different objects on purpose: the name that is loaded
    // shows which of the two was read.
    dir.write(copyPath("daten.ini"), crlf({recordLine(*recordOf("daten.ini")), "Object AusDerKopie"}));
    const LoadResult result = loadDataWithReport({"daten.ini"});
    ASSERT_EQ(result.data->ObjectList.size(), 1u);
    EXPECT_EQ(result.data->ObjectList[0]->Name, "AusDerKopie");
    EXPECT_EQ(result.fileRead, copyPath("daten.ini"));
    EXPECT_EQ(result.copyNotice, "");
    // Asked not to, the load reads the file itself.
    LoadOptions fileOnly{"daten.ini"};
    fileOnly.useCopy = false;
    EXPECT_EQ(loadData(fileOnly)->ObjectList[0]->Name, "AusDerDatei");
}

// A data file in a folder whose name has umlauts and blanks, as on a German
// Windows: the file, its copy and the copy's record all find each other.
TEST(Load, PathWithUmlautsAndBlanks) {
    TempWorkDir dir;
    // The umlauts are written as UTF-8 bytes, the form in which paths are passed to the loader
    // here.
    const std::string file = "Meine Spiele/Sch\xC3\xB6ne D\xC3\xA4ten/daten \xC3\xBC.ini";
    dir.write(file, crlf({"; Kopf", "#define KOSTEN 120", "Object Burg", "  BuildCost = KOSTEN"}));
    const CopyOutcome outcome = writeOptimizedCopy({file});
    ASSERT_TRUE(outcome.written);
    // A copy that does not fit its file would make the checks on the loaded data pointless, so the
    // test ends here unless the copy is current.
    ASSERT_EQ(findCopy(kVariablen, file).state, FoundCopy::State::Current);
    EXPECT_NE(recordOf(file)->path.find("Sch\xC3\xB6ne D\xC3\xA4ten"), std::string::npos);
    const LoadResult result = loadDataWithReport({file});
    EXPECT_EQ(result.fileRead, outcome.path);
    ASSERT_EQ(result.data->ObjectList.size(), 1u);
    // The macro has to give 120 from the copy as well as from the file, which is read by itself
    // further down.
    EXPECT_EQ(result.data->ObjectList[0]->BuildCost, 120);
    LoadOptions fileOnly{file};
    fileOnly.useCopy = false;
    EXPECT_EQ(loadData(fileOnly)->ObjectList[0]->BuildCost, 120);
}

TEST(Load, Windows1252LinesAreConverted) {
    TempWorkDir dir;
    // 0xDF is the Windows-1252 sharp s, which becomes the two bytes C3 9F in UTF-8. The literal is
    // split after it because a hex escape takes in every hex digit that follows, and the "e" of
    // "Große" is one.
    dir.write("daten.ini", "; Kopf\r\nOBJECT:Burg\r\n\"Gro\xDF" "e Burg\"\r\nObject Burg\r\n");
    auto data = loadData({"daten.ini"});
    ASSERT_EQ(data->StringTableList.size(), 1u);
    EXPECT_EQ(data->StringTableList[0].Wert, "Gro\xC3\x9F" "e Burg");
}

TEST(Load, FailuresNameTheirCause) {
    {
        TempWorkDir dir;
        dir.write("daten.ini", "x\r\n");
        // From here on the list of nugget names is missing, and the load has to end with a
        // FileError although the data file can be read.
        std::remove("Variablen/NuggetList.txt");
        EXPECT_THROW(loadData({"daten.ini"}), FileError);
        EXPECT_EQ(dir.read("Variablen/Alle.txt"), "");
    }
    {
        TempWorkDir dir;
        try {
            loadData({"fehlt.ini"});
            FAIL();
        } catch (const DataFileError& e) {
            // Both sides are char pointers here, hence EXPECT_STREQ. The literal is split in
            // "geöffnet" because the "f" would otherwise be read as part of the hex escape.
            EXPECT_STREQ(e.what(), "Fehler beim Laden von \"fehlt.ini\": Die Datei \"fehlt.ini\" kann nicht "
                                   "ge\xC3\xB6" "ffnet werden: Datei oder Ordner nicht vorhanden");
        }
        EXPECT_THROW(loadData({""}), DataFileError);
        EXPECT_THROW(loadData({"Variablen"}), DataFileError);  // a folder
    }
    {
        TempWorkDir dir;
        // The object and its KindOf stand before the bad value, so the load already has a hero to
        // list when it fails. Alle.txt must keep its old text all the same.
        dir.write("daten.ini", crlf({"; Kopf", "Object A", "KindOf = HERO", "BuildCost = 1.2.3"}));
        dir.write("Variablen/Alle.txt", "vorher\r\n");
        EXPECT_THROW(loadData({"daten.ini"}), LoadError);
        EXPECT_EQ(dir.read("Variablen/Alle.txt"), "vorher\r\n");  // no list file written
    }
}

// Every error that ends a load says where: the line of the file, the block
// whose value failed (after the scan: the header line of the block), the
// line as written and why, in German.
TEST(Load, ErrorsNameLineBlockAndTheLineAsWritten) {
    const std::string longValue = "1.2." + std::string(300, '3');
    const std::string longLine = "BuildCost = " + longValue;
    const struct {
        const char* what;
        std::vector<std::string> lines;
        // Holds only the part after the common beginning, which the loop puts in front.
        std::string message;
    } cases[] = {
        {"value of an object",
         {"; Kopf", "#define X 1", "Object GondorArcher", "  KindOf = INFANTRY", "  BuildCost = 1.2.3 ; Preis"},
         "Zeile 5 (Object GondorArcher): \"BuildCost = 1.2.3 ; Preis\" \xE2\x80\x93 \"1.2.3\" ist keine Zahl."},
        {"value of a weapon",
         {"; Kopf", "Object A", "Weapon Schwert", "  DamageNugget", "    Damage = 5-", "  End", "End"},
         "Zeile 5 (Weapon Schwert): \"Damage = 5-\" \xE2\x80\x93 \"5-\" ist keine Zahl."},
        {"division in an armor",
         {"; Kopf", "Object A", "Armor Leder", "  Armor = SLASH #DIVIDE( 1 0 )"},
         "Zeile 4 (Armor Leder): \"Armor = SLASH #DIVIDE( 1 0 )\" \xE2\x80\x93 Division durch 0."},
        {"value of a modifier list",
         {"; Kopf", "ModifierList Banner", "  Modifier = ARMOR 5-%", "End", "Object A"},
         "Zeile 3 (ModifierList Banner): \"Modifier = ARMOR 5-%\" \xE2\x80\x93 \"5-%\" ist keine Zahl."},
        {"key line without its key in a command set",
         {"; Kopf", "Object A", "CommandSet GondorCS", "  1 = Command_A", "  = Command_B"},
         "Zeile 5 (CommandSet GondorCS): \"= Command_B\" \xE2\x80\x93 Vor dem \"=\" fehlt die Nummer des Platzes (1 "
         "bis 32)."},
        {"missing rank once an object has two levels",
         {"; Kopf", "#define GRUPPE A", "ExperienceLevel L1", "  TargetNames = GRUPPE", "  Rank = 1", "End",
          "ExperienceLevel L2", "  TargetNames = GRUPPE", "End", "Object A"},
         "Zeile 7 (ExperienceLevel L2): Der Rank fehlt; Object A hat mehrere Level, die nur nach ganzzahligem Rank "
         "geordnet werden k\xC3\xB6nnen."},
        {"a line too long to quote whole",
         {"; Kopf", "Object A", longLine},
         "Zeile 3 (Object A): \"" + longLine.substr(0, 200) + "\xE2\x80\xA6\" \xE2\x80\x93 \"" +
             longValue.substr(0, 200) + "\xE2\x80\xA6\" ist keine Zahl."},
    };
    for (const auto& c : cases) {
        TempWorkDir dir;
        dir.write("daten.ini", crlf(c.lines));
        try {
            loadData({"daten.ini"});
            ADD_FAILURE() << c.what;
        } catch (const LoadError& e) {
            EXPECT_EQ(e.what(), "Fehler beim Laden von \"daten.ini\": " + c.message) << c.what;
        }
    }
}

// An error in a copy names the copy, whose lines have the file's numbers.
TEST(Load, ErrorInTheCopyNamesTheCopy) {
    TempWorkDir dir;
    dir.write("daten.ini", crlf({"; Kopf", "Object A"}));
    const std::string copy = copyPath("daten.ini");
    dir.write(copy, crlf({recordLine(*recordOf("daten.ini")), "Object A", "BuildCost = 1.2.3"}));
    try {
        loadData({"daten.ini"});
        FAIL();
    } catch (const LoadError& e) {
        EXPECT_EQ(e.what(), "Fehler beim Laden von \"daten.ini\" aus der optimierten Kopie \"" + copy +
                                "\" (Zeilennummern wie in der Datei): Zeile 3 (Object A): \"BuildCost = 1.2.3\" "
                                "\xE2\x80\x93 \"1.2.3\" ist keine Zahl.");
    }
}

TEST(Load, HostileInputCompletes) {
    TempWorkDir dir;
    // The first two End lines close nothing, and the lines "Object" and "Weapon" without a name
    // make no entry. That leaves three objects, the last of them added at the end of the input,
    // and one weapon.
    std::vector<std::string> lines{"; Kopf", "End", "End", "Object " + std::string(100000, 'N'), "ChildObject Selbst Selbst",
                                   "BuildCost = 5", "Object", "Weapon", "Weapon Viele"};
    for (int i = 0; i < 10000; ++i) {
        lines.push_back("DamageNugget");
        lines.push_back("Damage = " + std::to_string(i));
        lines.push_back("End");
    }
    // The weapon names itself as its warhead. Copying has to stop at the 10000 nuggets it had
    // before: 10000 + 10000 = 20000. Copying from the growing list would find new nuggets without
    // end.
    lines.push_back("ProjectileNugget");
    lines.push_back("WarheadTemplateName = Viele");
    lines.push_back("End");
    lines.push_back("Object Abgeschnitten");
    lines.push_back("Behavior = HordeContain M");  // cut off: no End follows
    dir.write("daten.ini", crlf(lines));
    auto data = loadData({"daten.ini"});
    ASSERT_EQ(data->ObjectList.size(), 3u);
    EXPECT_EQ(data->ObjectList[0]->Name.size(), 100000u);
    EXPECT_EQ(data->ObjectList[1]->BuildCost, 5);  // its own value; it is its own parent
    ASSERT_EQ(data->WeaponList.size(), 1u);
    EXPECT_EQ(data->WeaponList[0]->DamageNugget.size(), 20000u);  // its own and one copy of each
}

TEST(Load, ProgressMovesAtMostOncePerLineAndEndsBelow1000) {
    TempWorkDir dir;
    std::string text;
    // 4999 comments and one object make 5000 lines, about five for each step on a scale of 1000.
    // The 999 expected calls begin with 1 and end with 999, so 1000 is never reported.
    for (int i = 0; i < 4999; ++i) text += "; Zeile\r\n";
    text += "Object A\r\n";
    dir.write("daten.ini", text);
    std::vector<int> steps;
    loadData({"daten.ini"}, [&](int step) { steps.push_back(step); });
    ASSERT_EQ(steps.size(), 999u);
    EXPECT_EQ(steps.front(), 1);
    EXPECT_EQ(steps.back(), 999);
}

// Every registry of the fixture, dumped as text, against the expected dump
// checked in beside it. Set BRUMLOK_UPDATE_GOLDEN=1 to rewrite it after a
// deliberate change, then read the difference.
TEST(Load, ProgressThatThrowsStopsTheLoadBeforeAnythingIsWritten) {
    // How the window stops a load when it closes: its progress step throws.
    struct Stop {};
    TempWorkDir dir;
    std::vector<std::string> lines = {"; Kopf", "Object Erster"};
    // The filler puts the tenth step far ahead of "Object Letzter", so the load is stopped in the
    // middle of its input.
    for (int i = 0; i < 5000; ++i) lines.push_back("; Zeile " + std::to_string(i));
    lines.push_back("Object Letzter");
    dir.write("daten.ini", crlf(lines));
    LoadNotes notes;
    LoadOptions options{"daten.ini"};
    options.notes = &notes;
    int steps = 0;
    EXPECT_THROW(loadDataWithReport(options,
                                    [&](int) {
                                        // Stop does not derive from std::exception, so a handler
                                        // for ordinary errors cannot catch it on its way out. Only
                                        // the tenth call throws; the count checked below shows
                                        // that no call follows it.
                                        if (++steps == 10) throw Stop();
                                    }),
                 Stop);
    EXPECT_EQ(steps, 10);
    // Asks whether the file exists instead of reading it, because an empty list file is a normal
    // result of a complete load.
    for (const char* name : kListFiles) EXPECT_FALSE(fileExists(std::string("Variablen/") + name)) << name;
    EXPECT_FALSE(fileExists("Variablen/Hinweise.txt"));
}

TEST(Load, GoldenDumpOfEveryBlockKind) {
    const std::string fixture = std::string(FIXTURE_DIR) + "/every_block.ini";
    const std::string expectedPath = std::string(FIXTURE_DIR) + "/every_block.dump";
    TempWorkDir dir;
    // The nugget names are read during the load, so this list must be in place first. The expected
    // dump holds for these three names.
    dir.write("Variablen/NuggetList.txt", "DamageNugget\r\nProjectileNugget\r\nMetaImpactNugget\r\n");
    auto data = loadData({fixture});
    std::string dump = dumpRegistries(*data);
    if (std::getenv("BRUMLOK_UPDATE_GOLDEN")) {
        // The stream is a temporary and is closed at the end of this statement, so the read below
        // sees the whole dump. With the variable set, even to an empty value, the test compares
        // the dump with itself, which is why the difference has to be read by hand.
        std::ofstream(expectedPath, std::ios::binary) << dump;
    }
    std::ifstream in(expectedPath, std::ios::binary);
    ASSERT_TRUE(in) << "missing " << expectedPath;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(dump, expected.str());
}

}  // namespace
