// Input a hostile or careless user can give the loader: deep nesting, huge
// lines, list files that cannot be written, and every input that fuzzing
// ever turned up (fuzz/seeds), loaded again as a regression test.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "arith/numbers.h"
#include "loader/line_breaks.h"
#include "loader/line_text.h"
#include "loader/load.h"
#include "loader/platform.h"
#include "loader/resolve.h"
#include "loader/text_file.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const char* const kListFiles[] = {"Test.txt", "Alle.txt", "Eggs.txt", "Geb\xC3\xA4ude.txt", "Einheiten.txt",
                                   "Horden.txt", "Helden.txt", "Sonstige.txt", "Ohne Eggs.txt"};

std::string nestedWithBlanks(int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += "#ADD( ";
    s += "1";
    for (int i = 0; i < levels; ++i) s += " )";
    return s;
}

TEST(HostileLines, NestedSingleOperandsLoadAtOnce) {
    // The loader removes the blanks, so every level holds one operand.
    auto r = scanLines({"Object Tief", "BuildCost = " + nestedWithBlanks(28), "MaxHealth = " + nestedWithBlanks(200)});
    ASSERT_EQ(r.data.ObjectList.size(), 1u);
    EXPECT_DOUBLE_EQ(r.data.ObjectList[0]->BuildCost, 268435456.0);
    EXPECT_DOUBLE_EQ(r.data.ObjectList[0]->Health, std::ldexp(1.0, 200));
    EXPECT_THROW(scanLines({"Object Tief", "BuildCost = " + nestedWithBlanks(201)}), ScanError);
}

TEST(HostileLines, LongValuesArriveWhole) {
    const std::string big(1 << 20, 'A');
    auto r = scanLines({"Object Riese", "DisplayName = " + big, "Object Zweiter", "DisplayName = A A\tA",
                        "Object Dritter", "\tDisplayName\t=\t" + std::string(1000, '\x80')});
    ASSERT_EQ(r.data.ObjectList.size(), 3u);
    EXPECT_EQ(r.data.ObjectList[0]->DisplayName, big);
    EXPECT_EQ(r.data.ObjectList[1]->DisplayName, "A");  // the first token
    std::string euros;
    for (int i = 0; i < 1000; ++i) euros += "\xE2\x82\xAC";  // Windows-1252 0x80
    EXPECT_EQ(r.data.ObjectList[2]->DisplayName, euros);
}

TEST(HostileLines, QuotedValueAfterAKeyKeepsItsTextBesideTheLabel) {
    // The quoted value stands in the line while the label of the
    // string-table entry it also makes is converted.
    auto r = scanLines({"Object A", "Behavior = AttributeModifierUpgrade M", "  LABEL:Lang genug  ",
                        "AttributeModifier = \"Wert mit Blanks\""});
    ASSERT_EQ(r.data.StringTableList.size(), 1u);
    EXPECT_EQ(r.data.StringTableList[0].Name, "LABEL:Lang genug");
    EXPECT_EQ(r.data.StringTableList[0].Wert, "Wert mit Blanks");
    ASSERT_EQ(r.data.ObjectList[0]->AttributeModifier.size(), 1u);
    EXPECT_EQ(r.data.ObjectList[0]->AttributeModifier[0].Name, "\"Wert mit Blanks\"");
}

TEST(HostileLines, CleanedLineIsCopiedOnlyWhenItChanges) {
    std::string store = "alt";
    const std::string raw = "  Key = Wert ; Kommentar";
    std::string_view cleaned = cleanedLine(raw, store);
    EXPECT_EQ(cleaned, "Key = Wert");
    EXPECT_EQ(cleaned.data(), raw.data() + 2);
    cleaned = cleanedLine("\tKey\t=\xE4 // x", store);
    EXPECT_EQ(cleaned, "Key =\xC3\xA4");
    EXPECT_EQ(cleaned.data(), store.data());

    // Blanks removed from a part of the buffer itself.
    std::string buffer = "xx a b  c";
    removeBlanks(std::string_view(buffer).substr(2), buffer);
    EXPECT_EQ(buffer, "abc");
}

TEST(HostileLines, WarheadsCopyingFarBeyondTheirWeaponsEndTheLoad) {
    // Found by fuzzing: 31 KB of weapons whose warheads name each other
    // made two million copies of long condition lists (seconds, hundreds
    // of megabytes) before the limit on entries was reached.
    std::ifstream in(std::string(SOURCE_ROOT) + "/fuzz/seeds/load/timeout-warhead-copies.ini", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ScanOutcome r;
    const StringList nuggets = {"DamageNugget", "ProjectileNugget", "AttributeModifierNugget"};
    Scanner(r.data, r.lists, nuggets).scan(text.str());
    try {
        resolveReferences(r.data);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("ergeben zu viele Schadenseintr"), std::string::npos) << e.what();
    }

    // Thousands of warheads into one weapon stay well within the limit.
    std::vector<std::string> lines{"Weapon B", "DamageNugget", "Damage = 5", "End", "End", "Weapon A"};
    for (int i = 0; i < 20000; ++i) {
        lines.push_back("ProjectileNugget");
        lines.push_back("WarheadTemplateName = B");
        lines.push_back("End");
    }
    ScanOutcome many = scanLines(lines);
    resolveReferences(many.data);
    EXPECT_EQ(many.data.WeaponList[1]->DamageNugget.size(), 20000u);
}

// ---- list files -----------------------------------------------------------------

std::string data() {
    return crlf({"; Kopf", "Object Burg", "KindOf = STRUCTURE", "Object Soldat", "KindOf = INFANTRY"});
}

TEST(ListFiles, NoneWrittenKeepsTheDataAndSaysWhy) {
    TempWorkDir dir;
    dir.write("daten.ini", data());
    // A folder in the place of every list file fails even for root, as a
    // write-protected folder fails for everyone else.
    for (const char* name : kListFiles) fs::create_directory(fs::path("Variablen") / platform::toPath(name));
    LoadResult result = loadDataWithReport({"daten.ini"});
    ASSERT_TRUE(result.data);
    EXPECT_EQ(result.data->ObjectList.size(), 2u);
    const std::string message = writeLoadFiles(kVariablen, result.lists, nullptr);
    // The folder as the system writes it ("C:\\...\\Variablen" on Windows).
    const std::string folder = platform::fromPath(platform::toPath(dir.path()) / "Variablen");
    EXPECT_NE(message.find("Die Namenslisten konnten im Ordner \"" + folder + "\" nicht gespeichert werden."),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("Nicht gespeichert: Test.txt, Alle.txt, Eggs.txt, Geb\xC3\xA4ude.txt, Einheiten.txt, "
                           "Horden.txt, Helden.txt, Sonstige.txt, Ohne Eggs.txt\r\n"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("Die Datei \"Variablen/Test.txt\" kann nicht ersetzt werden: das ist ein Ordner"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("Vervollst\xC3\xA4ndigung der Objektnamen sind aber nicht verf\xC3\xBCgbar"), std::string::npos);

    // Without a user to tell, the same message is an error.
    try {
        loadData({"daten.ini"});
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(e.what(), message);
    }
}

TEST(ListFiles, OneThatCannotBeWrittenLeavesTheOthersWritten) {
    TempWorkDir dir;
    dir.write("daten.ini", data());
    fs::create_directory("Variablen/Alle.txt");
    LoadResult result = loadDataWithReport({"daten.ini"});
    EXPECT_EQ(result.data->ObjectList.size(), 2u);
    // The load itself writes nothing.
    EXPECT_FALSE(fs::exists("Variablen/Gebäude.txt"));
    EXPECT_NE(writeLoadFiles(kVariablen, result.lists, nullptr).find("Nicht gespeichert: Alle.txt\r\n"),
              std::string::npos);
    EXPECT_EQ(dir.read("Variablen/Gebäude.txt"), "Burg\r\n");
    EXPECT_EQ(dir.read("Variablen/Ohne Eggs.txt"), "Burg\r\nSoldat\r\n");

    fs::remove("Variablen/Alle.txt");
    result = loadDataWithReport({"daten.ini"});
    EXPECT_EQ(writeLoadFiles(kVariablen, result.lists, nullptr), "");
    EXPECT_EQ(dir.read("Variablen/Alle.txt"), "Burg\r\nSoldat\r\n");
}

// ---- inputs found by fuzzing ----------------------------------------------------

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a fuzz seed gives: what it loads when it loads to its end, else the
// German message of the error that stops it. Every seed in the folder has
// its expected outcome here, so a new seed comes with one.
std::map<std::string, std::string> seedOutcomes(const std::string& folder,
                                                const std::function<std::string(const std::string&)>& outcome) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(std::string(SOURCE_ROOT) + "/fuzz/seeds/" + folder))
        found[entry.path().filename().string()] = outcome(readBytes(entry.path()));
    return found;
}

// A crash, a hang or a sanitizer report in a sanitizer build fails these too.
TEST(FuzzSeeds, LoadAsInTheFuzzTarget) {
    const StringList nuggets = {"DamageNugget", "ProjectileNugget", "DOTNugget", "MetaImpactNugget"};
    const auto outcome = [&nuggets](const std::string& text) -> std::string {
        Registries registries;
        CategoryLists lists;
        try {
            Scanner scanner(registries, lists, nuggets);
            scanner.scan(text, countLines(text), {});
            resolveReferences(registries);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "l\xC3\xA4" "dt: " + std::to_string(registries.ObjectList.size()) + " Objects, " +
               std::to_string(registries.WeaponList.size()) + " Waffen";
    };
    const std::map<std::string, std::string> expected = {
        {"nested-28.ini", "l\xC3\xA4" "dt: 1 Objects, 0 Waffen"},
        {"one-line.ini", "l\xC3\xA4" "dt: 1 Objects, 0 Waffen"},
        {"readings.ini", "l\xC3\xA4" "dt: 3 Objects, 1 Waffen"},
        {"stray-ends.ini", "l\xC3\xA4" "dt: 2 Objects, 1 Waffen"},
        {"timeout-warhead-copies.ini",
         "Die Sprengk\xC3\xB6pfe (WarheadTemplateName) der Waffe \"GondorHero0016FireArrowWarhead\" ergeben zu "
         "viele Schadenseintr\xC3\xA4ge. Vermutlich verweisen Waffen im Kreis aufeinander oder viele Waffen tragen "
         "denselben Namen."},
    };
    EXPECT_EQ(seedOutcomes("load", outcome), expected);
}

TEST(FuzzSeeds, ValuesAsInTheFuzzTarget) {
    Registries macros;
    macros.addMacro({"BASE", "40"});
    macros.addMacro({"PCT", "10%"});
    const auto outcome = [&macros](const std::string& text) -> std::string {
        try {
            return FloatToStr(Runden(evaluateValue(text, macros))) + (Prozent(text, macros) ? " %" : "");
        } catch (const ConversionError& e) {
            return e.what();
        }
    };
    const std::map<std::string, std::string> expected = {
        {"blanks-nested", "85"},  // what follows the closing bracket is no operand
        {"first-expression", "7"},  // an expression as the first operand
        {"macros", "400"},  // 40 / 10 %
        {"nested-add", "8"},  // one operand stands for both, at every depth
        {"no-paren", "0"},    // an expression without "(" is worth 0
        {"second-expression", "9"},
    };
    EXPECT_EQ(seedOutcomes("value", outcome), expected);
}

}  // namespace
