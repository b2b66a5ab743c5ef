// A whole load without the window: reading, list files, failures, and a
// golden dump of every registry for a fixture with every block kind.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "arith/numbers.h"
#include "loader/data_file.h"
#include "loader/load.h"
#include "loader/text_file.h"
#include "test_support.h"

namespace {

const char* const kListFiles[] = {"Test.txt", "Alle.txt", "Eggs.txt", "Geb\xC3\xA4ude.txt", "Einheiten.txt",
                                   "Horden.txt", "Helden.txt", "Sonstige.txt", "Ohne Eggs.txt"};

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
    EXPECT_EQ(dir.read("Variablen/Test.txt"), "\"offen\r\n");
}

TEST(Load, EmptyAndOneLineFilesWriteEmptyLists) {
    for (const char* content : {"", "Object NurKopf\r\n"}) {
        TempWorkDir dir;
        dir.write("daten.ini", content);
        auto data = loadData({"daten.ini"});
        EXPECT_TRUE(data->ObjectList.empty());
        for (const char* name : kListFiles) EXPECT_EQ(dir.read(std::string("Variablen/") + name), "") << name;
    }
}

TEST(Load, ReadsTheOptimizedCopyWhenOneExists) {
    TempWorkDir dir;
    dir.write("daten.ini", crlf({"; Kopf", "Object AusDerDatei"}));
    dir.write(copyPath("daten.ini"), crlf({"#define X 1", "Object AusDerKopie"}));
    auto data = loadData({"daten.ini"});
    ASSERT_EQ(data->ObjectList.size(), 1u);
    EXPECT_EQ(data->ObjectList[0]->Name, "AusDerKopie");
}

TEST(Load, Windows1252LinesAreConverted) {
    TempWorkDir dir;
    dir.write("daten.ini", "; Kopf\r\nOBJECT:Burg\r\n\"Gro\xDF" "e Burg\"\r\n");
    auto data = loadData({"daten.ini"});
    ASSERT_EQ(data->LotrList.size(), 1u);
    EXPECT_EQ(data->LotrList[0].Wert, "Gro\xC3\x9F" "e Burg");
}

TEST(Load, FailuresNameTheirCause) {
    {
        TempWorkDir dir;
        dir.write("daten.ini", "x\r\n");
        std::remove("Variablen/NuggetList.txt");
        EXPECT_THROW(loadData({"daten.ini"}), FileError);
        EXPECT_EQ(dir.read("Variablen/Alle.txt"), "");
    }
    {
        TempWorkDir dir;
        EXPECT_THROW(loadData({"fehlt.ini"}), DataFileError);
        EXPECT_THROW(loadData({""}), DataFileError);
        EXPECT_THROW(loadData({"Variablen"}), DataFileError);  // a folder
    }
    {
        TempWorkDir dir;
        dir.write("daten.ini", crlf({"; Kopf", "Object A", "KindOf = HERO", "BuildCost = 1.2.3"}));
        dir.write("Variablen/Alle.txt", "vorher\r\n");
        try {
            loadData({"daten.ini"});
            FAIL();
        } catch (const ConversionError& e) {
            EXPECT_STREQ(e.what(), "\"1,2,3\" is an invalid float");
        }
        EXPECT_EQ(dir.read("Variablen/Alle.txt"), "vorher\r\n");  // no list file written
    }
}

TEST(Load, HostileInputCompletes) {
    TempWorkDir dir;
    std::vector<std::string> lines{"; Kopf", "End", "End", "Object " + std::string(100000, 'N'), "ChildObject Selbst Selbst",
                                   "BuildCost = 5", "Object", "Weapon", "Weapon Viele"};
    for (int i = 0; i < 10000; ++i) {
        lines.push_back("DamageNugget");
        lines.push_back("Damage = " + std::to_string(i));
        lines.push_back("End");
    }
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
    for (int i = 0; i < 5000; ++i) text += "; Zeile\r\n";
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
    for (int i = 0; i < 5000; ++i) lines.push_back("; Zeile " + std::to_string(i));
    lines.push_back("Object Letzter");
    dir.write("daten.ini", crlf(lines));
    LoadNotes notes;
    LoadOptions options{"daten.ini"};
    options.notes = &notes;
    int steps = 0;
    EXPECT_THROW(loadDataWithReport(options,
                                    [&](int) {
                                        if (++steps == 10) throw Stop();
                                    }),
                 Stop);
    EXPECT_EQ(steps, 10);
    for (const char* name : kListFiles) EXPECT_FALSE(fileExists(std::string("Variablen/") + name)) << name;
    EXPECT_FALSE(fileExists("Variablen/Hinweise.txt"));
}

TEST(Load, GoldenDumpOfEveryBlockKind) {
    const std::string fixture = std::string(FIXTURE_DIR) + "/every_block.ini";
    const std::string expectedPath = std::string(FIXTURE_DIR) + "/every_block.dump";
    TempWorkDir dir;
    dir.write("Variablen/NuggetList.txt", "DamageNugget\r\nProjectileNugget\r\nMetaImpactNugget\r\n");
    auto data = loadData({fixture});
    std::string dump = dumpRegistries(*data);
    if (std::getenv("BRUMLOK_UPDATE_GOLDEN")) {
        std::ofstream(expectedPath, std::ios::binary) << dump;
    }
    std::ifstream in(expectedPath, std::ios::binary);
    ASSERT_TRUE(in) << "missing " << expectedPath;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(dump, expected.str());
}

}  // namespace
