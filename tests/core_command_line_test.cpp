// The program's --export and --vergleich, run as a user runs them: the real
// program in a working folder, without a display (a window would fail to
// start there), its output, its files and its exit codes.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "loader/text_file.h"
#include "test_support.h"

namespace {

const std::string kSample = std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini";

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the program with `args` (already quoted for the shell).
Outcome run(const std::string& args) {
    // No display: a window, or anything else that needs one, cannot start.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb '" BRUMLOK_BINARY "' " + args +
                                " 2>stderr.txt";
    Outcome result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) result.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = readWholeFile("stderr.txt");
    return result;
}

std::size_t lineCount(const std::string& text) {
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    return lines;
}

class CommandLine : public ::testing::Test {
protected:
    TempWorkDir dir;
    void SetUp() override {
        std::filesystem::copy_file(std::string(SOURCE_ROOT) + "/data/Variablen/NuggetList.txt",
                                   "Variablen/NuggetList.txt", std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(kSample, "daten.ini");
    }
};

TEST_F(CommandLine, ExportsWithoutADisplay) {
    const Outcome csv = run("--export daten.ini");
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.err, "");
    EXPECT_EQ(csv.out.rfind("\xEF\xBB\xBF" "Objectname;Anzeigename;Einheit;Anzahl;Baukosten;", 0), 0u) << csv.out;
    EXPECT_EQ(lineCount(csv.out), 13u);  // twelve units, hordes and heroes
    EXPECT_NE(csv.out.find("\r\nIsengardFighter;Uruk-hai-Krieger;;;25;2;0;240;IsengardFighterArmor;52,5;70;"),
              std::string::npos);
    // The list files belong to the window's last load and stay untouched.
    EXPECT_FALSE(std::filesystem::exists("Variablen/Alle.txt"));

    const Outcome script = run("--export daten.ini --dezimalpunkt");
    EXPECT_NE(script.out.find("\r\nIsengardFighter,Uruk-hai-Krieger,,,25,2,0,240,IsengardFighterArmor,52.5,70,"),
              std::string::npos);

    const Outcome heroes = run("--export daten.ini --kategorie helden --format markdown --level 2 --haltung offensiv");
    ASSERT_EQ(heroes.code, 0) << heroes.err;
    EXPECT_EQ(lineCount(heroes.out), 4u);
    EXPECT_EQ(heroes.out.rfind("| Objectname | Anzeigename |", 0), 0u);
    EXPECT_NE(heroes.out.find("\r\n| GondorCaptain | Feldherr Arandor |"), std::string::npos);
}

TEST_F(CommandLine, JsonNamesTheFileItsChecksumAndTheOptions) {
    // One object without a KindOf line: no unit, horde or hero.
    dir.write("abc.ini", "abc\nObject A");
    const Outcome json = run("--export abc.ini --format json --upgrades 'Upgrade_A, Upgrade_B' --ausgabe aus.json");
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_EQ(json.out, "");
    EXPECT_EQ(readWholeFile("aus.json"),
              "{\r\n"
              "  \"formatVersion\": 1,\r\n"
              "  \"programmVersion\": \"1.0.0\",\r\n"
              "  \"datei\": {\"name\": \"abc.ini\", "
              "\"sha256\": \"e03b54c19e1a67e6ab32504cc65007c00c3ed72145a835cb5ab74d39e9969082\"},\r\n"
              "  \"optionen\": {\"kategorie\": \"Einheiten, Horden, Helden\", \"level\": 1, \"haltung\": \"normal\", "
              "\"upgrades\": [\"Upgrade_A\", \"Upgrade_B\"]},\r\n"
              "  \"objekte\": []\r\n"
              "}\r\n");
}

TEST_F(CommandLine, ComparesTwoVersions) {
    const Outcome same = run("--vergleich daten.ini daten.ini");
    ASSERT_EQ(same.code, 0) << same.err;
    EXPECT_NE(same.out.find("## Neu\r\n\r\nKeine.\r\n\r\n## Entfernt\r\n\r\nKeine.\r\n\r\n## Ge\xC3\xA4ndert\r\n\r\nKeine.\r\n"),
              std::string::npos)
        << same.out;

    std::string changed = readWholeFile("daten.ini");
    const std::string from = "#define HERO_COST 1800";
    changed.replace(changed.find(from), from.size(), "#define HERO_COST 2000");
    dir.write("neu.ini", changed);
    const Outcome csv = run("--vergleich daten.ini neu.ini --format csv --ausgabe notes.csv");
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(readWholeFile("notes.csv"),
              "\xEF\xBB\xBF"
              "Abschnitt;Objectname;Anzeigename;Wert;Alt;Neu;Differenz;Prozent;Bewertung;Hinweis\r\n"
              "Hinweise;;;Hinweise beim Laden;0;0;;;;\r\n"
              "Ge\xC3\xA4ndert;GondorCaptain;Feldherr Arandor;Baukosten;1800;2000;200;11,11;Verschlechterung;\r\n");
}

TEST_F(CommandLine, ExitCodes) {
    dir.write("leer.ini", "");
    struct Case {
        const char* args;
        int code;
        const char* errorStart;
    };
    const Case cases[] = {
        {"--export fehlt.ini", 2, "Fehler beim Laden von \"fehlt.ini\": "},
        {"--vergleich daten.ini fehlt.ini", 2, "Fehler beim Laden von \"fehlt.ini\": "},
        {"--vergleich fehlt.ini daten.ini", 2, "Fehler beim Laden von \"fehlt.ini\": "},
        {"--export leer.ini", 2, "Fehler beim Laden von \"leer.ini\": Die Datei ist leer"},
        {"--vergleich daten.ini leer.ini", 2, "Fehler beim Laden von \"leer.ini\": Die Datei ist leer"},
        {"--export", 1, "Fehler: --export erwartet genau eine Datendatei."},
        {"--vergleich daten.ini", 1, "Fehler: --vergleich erwartet genau zwei Datendateien"},
        {"--export daten.ini --level 0", 1, "Fehler: --level erwartet eine ganze Zahl ab 1"},
        {"--export daten.ini --level", 1, "Fehler: Bei --level fehlt der Wert."},
        {"--export daten.ini --haltung wild", 1, "Fehler: --haltung erwartet offensiv, normal oder defensiv"},
        {"--export daten.ini --kategorie Truppen", 1, "Fehler: Unbekannte Kategorie \"Truppen\"."},
        {"--vergleich daten.ini daten.ini --format json", 1, "Fehler: --format erwartet markdown oder csv"},
        {"--export daten.ini --farbe rot", 1, "Fehler: Unbekannte Option --farbe."},
        {"--export daten.ini --ausgabe fehlt/aus.csv", 1, "Fehler: Die Datei \"fehlt/aus.csv\" kann nicht"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_EQ(r.err.rfind(c.errorStart, 0), 0u) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
    // Without the nugget list no load can start.
    std::filesystem::remove("Variablen/NuggetList.txt");
    EXPECT_EQ(run("--export daten.ini").code, 2);
}

}  // namespace
