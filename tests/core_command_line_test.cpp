// The program's --export and --vergleich, run as a user runs them: the real
// program in a working folder, without a display (a window would fail to
// start there), its output, its files and its exit codes.

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "loader/text_file.h"
#include "test_support.h"

namespace {

// The fixture copies this file to daten.ini for each test. Messages expected below quote its line
// numbers, such as 47, 674 and 680, so a line added to or taken from it above those places shifts
// them all.
const std::string kSample = std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini";

// What one run left behind. The code stays -1 when the program could not be started or did not
// exit by itself, which matches none of the codes 0, 1 and 2 that the tests expect.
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
    // Reads until the program closes its output, before pclose waits for it; a program with more
    // output than the pipe holds would otherwise be stuck. Appending by count keeps bytes of value
    // zero.
    for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) result.out.append(buffer.data(), n);
    // pclose returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512, and
    // WEXITSTATUS takes the 2 out of it.
    const int status = pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The command sends the error output to stderr.txt in the working folder, and the next run
    // overwrites it, so it is read here and kept in the result.
    result.err = readWholeFile("stderr.txt");
    return result;
}

// Lines ended by LF, whether CR LF (CSV) or LF alone (Markdown, JSON).
std::size_t lineCount(const std::string& text) {
    // Counts line feeds, so a last line without one is not counted: "a\nb" gives 1.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Gives each test its own working folder with the sample data as daten.ini. The member dir is
// built before SetUp runs, so the relative paths in SetUp and in the tests already lead into that
// folder, and the program started by run inherits it.
class CommandLine : public ::testing::Test {
protected:
    TempWorkDir dir;
    void SetUp() override {
        // The nugget list has to be in place before a test starts the program: without
        // Variablen/NuggetList.txt a load ends with exit code 2.
        useInstalledNuggetList();
        std::filesystem::copy_file(kSample, "daten.ini");
    }
};

// Follows one export through its variants: the CSV for a spreadsheet, the CSV for scripts, the
// same with a level and upgrades, and a Markdown table of the heroes. Only the options differ; the
// data file is the same each time.
TEST_F(CommandLine, ExportsWithoutADisplay) {
    const Outcome csv = run("--export daten.ini");
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.err, "");
    // rfind with position 0 can match at the very start only, so this is a "begins with" test, and
    // the result 0 means a hit. The same form is used throughout the tests below.
    EXPECT_EQ(csv.out.rfind("\xEF\xBB\xBF" "Objectname;Anzeigename;Einheit;Variante;Anzahl;Baukosten;", 0), 0u) << csv.out;
    // Thirteen line feeds are the heading and the twelve rows, so the last row has to end with a
    // line break too.
    EXPECT_EQ(lineCount(csv.out), 13u);  // twelve units, hordes and heroes
    // The line break in front and the semicolon behind the name make it a whole cell, so the row
    // of IsengardFighterHorde cannot match. The decimal comma in 52,5 is possible because the
    // cells are parted by semicolons.
    EXPECT_NE(csv.out.find("\r\nIsengardFighter;Uruk-hai-Krieger;;;;25;2;0;240;IsengardFighterArmor;52,5;70;"),
              std::string::npos);
    // The list files belong to the window's last load and stay untouched.
    EXPECT_FALSE(std::filesystem::exists("Variablen/Alle.txt"));

    // The option changes three things together: the cells are parted by commas, 52,5 becomes 52.5,
    // and the mark at the start of the file goes. A decimal comma would otherwise split the number
    // into two cells.
    const Outcome script = run("--export daten.ini --dezimalpunkt");
    EXPECT_EQ(script.out.rfind("Objectname,", 0), 0u);  // no byte-order mark
    EXPECT_NE(script.out.find("\r\nIsengardFighter,Uruk-hai-Krieger,,,,25,2,0,240,IsengardFighterArmor,52.5,70,"),
              std::string::npos);
    // Every row says what it was computed for.
    const Outcome upgraded = run("--export daten.ini --dezimalpunkt --level 2 --upgrades "
                                 "Upgrade_GondorHeavyArmor,Upgrade_IsengardHeavyArmor");
    ASSERT_EQ(upgraded.code, 0) << upgraded.err;
    // The end of a row: level, stance and upgrades. The call parts the two upgrades by a comma
    // alone, the cell by a comma and a space, and since the cell now holds the separator it must
    // stand in quotes.
    const std::string tail = ",2,normal,\"Upgrade_GondorHeavyArmor, Upgrade_IsengardHeavyArmor\"\r\n";
    EXPECT_NE(upgraded.out.find(",Level,Haltung,Upgrades\r\n"), std::string::npos);
    std::size_t rows = 0;
    // Steps over each hit by its full length and stops at npos. Twelve hits, as many as there are
    // rows in the plain export, mean that no row lacks the three values.
    for (std::size_t at = 0; (at = upgraded.out.find(tail, at)) != std::string::npos; at += tail.size()) ++rows;
    EXPECT_EQ(rows, 12u);

    // The category narrows the rows, while level and stance have to show up in the line above the
    // table, since the Markdown form names the options there and not in columns.
    const Outcome heroes = run("--export daten.ini --kategorie helden --format markdown --level 2 --haltung offensiv");
    ASSERT_EQ(heroes.code, 0) << heroes.err;
    EXPECT_EQ(lineCount(heroes.out), 6u);
    EXPECT_EQ(heroes.out.find('\r'), std::string::npos);  // a Unix tool's lines
    EXPECT_EQ(heroes.out.rfind("Datei: daten.ini \xC2\xB7 Level 2 \xC2\xB7 Haltung offensiv \xC2\xB7 Upgrades: keine\n"
                               "\n| Objectname | Anzeigename |",
                               0),
              0u)
        << heroes.out;
    // The line feed and the bar in front tie the name to the first cell of a row.
    EXPECT_NE(heroes.out.find("\n| GondorCaptain | Feldherr Arandor |"), std::string::npos);
}

// The export against a target, golden: every column of the table of all
// units, then the fight against the archers, then what it was computed for.
TEST_F(CommandLine, ExportAgainstATarget) {
    // The target adds columns to every row, so the whole output is compared with a stored file and
    // not with single rows. A change in any column, in the order of the rows or in a line end
    // fails here.
    const Outcome csv = run("--export daten.ini --ziel GondorArcherHorde");
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.err, "");
    const std::string expectedPath = std::string(FIXTURE_DIR) + "/export/ziel_gondor_archer_horde.csv";
    // With the variable set, even to an empty value, the current output replaces the expected
    // file, and the comparison below then passes in that run. The unnamed stream is closed at the
    // end of the statement, so the file is complete when it is read back.
    if (std::getenv("BRUMLOK_UPDATE_GOLDEN")) std::ofstream(expectedPath, std::ios::binary) << csv.out;
    EXPECT_EQ(csv.out, readWholeFile(expectedPath));

    // A target that does not exist ends the run before any row is printed: the output is empty,
    // and the message is on the error stream.
    const Outcome unknown = run("--export daten.ini --ziel Nirgendwer");
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_NE(unknown.err.find("Das Ziel \"Nirgendwer\" gibt es in der Datei nicht."), std::string::npos) << unknown.err;
}

TEST_F(CommandLine, JsonNamesTheFileItsChecksumAndTheOptions) {
    // One object without a KindOf line: no unit, horde or hero.
    dir.write("abc.ini", "abc\nObject A");
    // With --ausgabe the document goes to the file, and the standard output has to stay empty.
    const Outcome json = run("--export abc.ini --format json --ausgabe aus.json");
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_EQ(json.out, "");
    // Compared as a whole, so a key, the order of keys or an indent that changes fails here. The
    // options show their defaults: level 1, stance normal, three categories and no upgrades. The
    // checksum is taken over the exact bytes of abc.ini, so even a line feed added at its end
    // would need a new one here.
    EXPECT_EQ(readWholeFile("aus.json"),
              "{\n"
              "  \"formatVersion\": 1,\n"
              "  \"programmVersion\": \"1.0.0\",\n"
              "  \"datei\": {\"name\": \"abc.ini\", "
              "\"sha256\": \"e03b54c19e1a67e6ab32504cc65007c00c3ed72145a835cb5ab74d39e9969082\"},\n"
              "  \"optionen\": {\"kategorie\": \"Einheiten, Horden, Helden\", \"level\": 1, \"haltung\": \"normal\", "
              "\"upgrades\": []},\n"
              "  \"objekte\": []\n"
              "}\n");
}

// The horde asked for contains another unit than the object asked for. That is answered with a
// warning inside the output and exit code 0, not with an error, in the text form as well as in
// JSON.
TEST_F(CommandLine, HerkunftWarnsOfAForeignHordeAndEndsLinesWithLF) {
    const Outcome text = run("--herkunft GondorFighter daten.ini --horde IsengardFighterHorde");
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("\nAchtung: Die Horde IsengardFighterHorde enth\xC3\xA4lt IsengardFighter, nicht "
                            "GondorFighter.\n"),
              std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find('\r'), std::string::npos);
    const Outcome json = run("--herkunft GondorFighter daten.ini --horde IsengardFighterHorde --format json");
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_NE(json.out.find("\"achtung\": \"Achtung: Die Horde IsengardFighterHorde"), std::string::npos) << json.out;
    EXPECT_EQ(json.out.find('\r'), std::string::npos);
    // A rounding that changes nothing shown is left out.
    const Outcome plain = run("--herkunft IsengardFighter daten.ini --level 3 --haltung offensiv");
    ASSERT_EQ(plain.code, 0) << plain.err;
    // Visits each "gerundet: " in the output. Stepping on by one is enough, because the same hit
    // cannot be found again from one place further on.
    for (std::size_t at = 0; (at = plain.out.find("gerundet: ", at)) != std::string::npos; ++at) {
        const std::size_t arrow = plain.out.find(" \xE2\x86\x92 ", at);
        const std::size_t end = plain.out.find('\n', at);
        // Compares the numbers on both sides of the arrow. "gerundet: " takes 10 bytes, and the
        // arrow with its two spaces 5, so "gerundet: 52.5 → 53" gives "52.5" and "53". Equal texts
        // would mean a rounding that shows nothing.
        EXPECT_NE(plain.out.substr(at + 10, arrow - at - 10), plain.out.substr(arrow + 5, end - arrow - 5))
            << plain.out.substr(at, end - at);
    }
}

// The program as ./run and ./test build it, started where there is no
// "Variablen": it takes the template of the source tree it was built from
// and makes the user's folder of it, as an installed program does.
TEST_F(CommandLine, StartedOutsideItsWorkingFolderTheBuildTakesItsSourceTemplate) {
    std::filesystem::create_directories("ohne/home");
    // Absolute, because the command changes into "ohne" before the program starts and a relative
    // path would then lead elsewhere.
    const std::string home = std::filesystem::absolute("ohne/home").string();
    // HOME leads into the temporary folder, and XDG_DATA_HOME is removed because it would take
    // precedence over HOME/.local/share. Without both, the run would create its folder in the home
    // of whoever runs the tests. The data file is given by its absolute path, since the command
    // starts in another folder.
    const std::string command = "cd ohne && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME='" + home +
                                "' '" BRUMLOK_BINARY "' --pruefen '" + std::filesystem::absolute("daten.ini").string() +
                                "' >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    // WEXITSTATUS means something only for a program that exited by itself, so this is asserted
    // first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << readWholeFile("ohne/err.txt");
    // Making the user's folder is no reason for a message: the error output stays empty.
    EXPECT_EQ(readWholeFile("ohne/err.txt"), "");
    // The list in the new folder has to equal the template byte for byte.
    EXPECT_EQ(readWholeFile(home + "/.local/share/brumlok-searcher/Variablen/NuggetList.txt"),
              readWholeFile(std::string(SOURCE_ROOT) + "/data/Variablen/NuggetList.txt"));
}

// Compares a file with itself and then with a version in which one macro differs, so that exactly
// one row of change is expected.
TEST_F(CommandLine, ComparesTwoVersions) {
    // The same file on both sides. The three sections must still be there, each saying that it has
    // no entry, so that a reader can tell an empty result from a missing one.
    const Outcome same = run("--vergleich daten.ini daten.ini");
    ASSERT_EQ(same.code, 0) << same.err;
    EXPECT_NE(same.out.find("## Neu\n\nKeine.\n\n## Entfernt\n\nKeine.\n\n## Ge\xC3\xA4ndert\n\nKeine.\n"),
              std::string::npos)
        << same.out;

    std::string changed = readWholeFile("daten.ini");
    const std::string from = "#define HERO_COST 1800";
    // replace throws out_of_range when find gives npos. A sample without this line therefore stops
    // the test here, before it compares two equal files.
    changed.replace(changed.find(from), from.size(), "#define HERO_COST 2000");
    dir.write("neu.ini", changed);
    const Outcome csv = run("--vergleich daten.ini neu.ini --format csv --ausgabe notes.csv");
    ASSERT_EQ(csv.code, 0) << csv.err;
    // GondorCaptain takes its cost from the macro: 2000 - 1800 = 200, and 200 / 1800 is 11,11
    // percent. A higher cost is rated as a change for the worse. The row above it is written
    // although both sides have 0 notes from loading.
    EXPECT_EQ(readWholeFile("notes.csv"),
              "\xEF\xBB\xBF"
              "Abschnitt;Objectname;Anzeigename;Wert;Alt;Neu;Differenz;Prozent;Bewertung;Hinweis\r\n"
              "Hinweise;;;Hinweise beim Laden;0;0;;;;\r\n"
              "Ge\xC3\xA4ndert;GondorCaptain;Feldherr Arandor;Baukosten;1800;2000;200;11,11;Verschlechterung;\r\n");
}

// Goes through the ways a call can fail, from a mistyped option through a bad value and a file
// that cannot be loaded to an output that cannot be opened. All share exit code 2, an empty
// standard output and a message on the error stream.
TEST_F(CommandLine, WrongCallsFailedLoadsAndUnwritableOutputExit2) {
    // An empty file exists but cannot be loaded, which has to be told apart from the missing
    // fehlt.ini.
    dir.write("leer.ini", "");
    const std::string help = "\nMehr dazu: brumlok-searcher --help\n";
    struct Case {
        const char* args;
        std::string err;  // the start of the message; ends with the hint to --help when given so
    };
    // Wrong calls end with the hint to --help; failed loads are given without it. Level 0 is
    // refused as a number, while 99 and 5 are refused against the range 1 to 4. The literal with
    // "schlie" is split because a hex escape takes every hex digit that follows, and the "e" of
    // "en" is one.
    const Case cases[] = {
        {"--exprot daten.ini", "Fehler: Unbekannte Option --exprot." + help},
        {"--export daten.ini --farbe rot", "Fehler: Unbekannte Option --farbe." + help},
        {"-x", "Fehler: Unbekannte Option -x." + help},
        {"daten.ini", "Fehler: Kein Modus: --export, --vergleich, --herkunft oder --pruefen fehlt." + help},
        {"--export daten.ini --pruefen daten.ini", "Fehler: --export und --pruefen schlie\xC3\x9F" "en sich aus." + help},
        {"--export", "Fehler: --export erwartet genau eine Datendatei." + help},
        {"--pruefen", "Fehler: --pruefen erwartet genau eine Datendatei." + help},
        {"--pruefen daten.ini mehr.ini", "Fehler: --pruefen erwartet genau eine Datendatei." + help},
        {"--vergleich daten.ini", "Fehler: --vergleich erwartet genau zwei Datendateien: ALT und NEU (mit --setze auch eine)." + help},
        {"--export daten.ini --level", "Fehler: Bei --level fehlt der Wert." + help},
        {"--export daten.ini --level 0", "Fehler: --level erwartet eine ganze Zahl ab 1, nicht \"0\"." + help},
        {"--export daten.ini --level 99", "Fehler: --level 99 gibt es nicht: erlaubt ist 1 bis 4." + help},
        {"--vergleich daten.ini daten.ini --level 5", "Fehler: --level 5 gibt es nicht: erlaubt ist 1 bis 4." + help},
        {"--export daten.ini --haltung wild", "Fehler: --haltung erwartet offensiv, normal oder defensiv, nicht \"wild\"." + help},
        {"--export daten.ini --upgrades Upgrade_Gibtsnicht",
         "Fehler: Das Upgrade \"Upgrade_Gibtsnicht\" bietet kein Object der Datei an." + help},
        {"--vergleich daten.ini daten.ini --upgrades Upgrade_GondorHeavyArmor,Upgrade_Gibtsnicht",
         "Fehler: Das Upgrade \"Upgrade_Gibtsnicht\" bietet kein Object der Datei an." + help},
        {"--export daten.ini --kategorie Truppen", "Fehler: Unbekannte Kategorie \"Truppen\"." + help},
        {"--vergleich daten.ini daten.ini --format json", "Fehler: --format erwartet csv oder markdown, nicht \"json\"." + help},
        {"--pruefen daten.ini --format csv", "Fehler: --format erwartet json, text oder github, nicht \"csv\"." + help},
        {"--pruefen daten.ini --nur rest-ignoriert,gibts-nicht",
         "Fehler: Eine Art von Hinweis \"gibts-nicht\" gibt es nicht; die Arten nennt --help." + help},
        {"--export daten.ini --ohne obsolete", "Fehler: --ohne gilt nur f\xC3\xBCr --pruefen." + help},
        {"--export fehlt.ini", "Fehler beim Laden von \"fehlt.ini\": "},
        {"--vergleich daten.ini fehlt.ini", "Fehler beim Laden von \"fehlt.ini\": "},
        {"--vergleich fehlt.ini daten.ini", "Fehler beim Laden von \"fehlt.ini\": "},
        {"--export leer.ini", "Fehler beim Laden von \"leer.ini\": Die Datei ist leer"},
        {"--pruefen leer.ini", "Fehler beim Laden von \"leer.ini\": Die Datei ist leer"},
        {"--export daten.ini --ausgabe fehlt/aus.csv", "Fehler: Die Datei \"fehlt/aus.csv\" kann nicht"},
        // The window, without a display.
        {"", "Fehler: Kein Bildschirm gefunden: weder DISPLAY (X11) noch WAYLAND_DISPLAY (Wayland) ist gesetzt.\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        // Only the start is compared, since some entries give just the first part of the message.
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
    // Nothing written: no output file, no list files of a load.
    EXPECT_FALSE(std::filesystem::exists("fehlt"));
    // Some of these calls name a data file that does load, yet even they must not leave the list
    // files behind.
    EXPECT_FALSE(std::filesystem::exists("Variablen/Alle.txt"));
    // Without the nugget list no load can start.
    std::filesystem::remove("Variablen/NuggetList.txt");
    // Stands last because the list is gone from here on, and each further load in this folder
    // would fail.
    EXPECT_EQ(run("--export daten.ini").code, 2);
}

// Tries to write onto a loaded file in several ways: by its own name, by a detour through another
// folder, by a symbolic link, as the second file of a comparison and as a file inside a mod
// folder. Each call must be refused with exit code 2, and the files must be unchanged afterwards.
TEST_F(CommandLine, AnOutputOntoALoadedFileIsRefusedAndNothingIsWritten) {
    std::filesystem::create_directories("mod/data/ini");
    dir.write("mod/data/ini/einheiten.ini", readWholeFile("daten.ini"));
    // The folder has to exist, or the path "unter/../daten.ini" would lead nowhere.
    std::filesystem::create_directories("unter");
    // The target of a link is read from the folder the link stands in, so this one leads to the
    // daten.ini next to it.
    std::filesystem::create_symlink("daten.ini", "verweis.ini");
    // The same content as daten.ini but a file of its own. It is refused as output in the
    // comparison because that call loads it.
    std::filesystem::copy_file("daten.ini", "neu.ini");
    // The common end of the messages. The literal is split before "berschrieben" because "b" is a
    // hex digit and would be drawn into the escape.
    const std::string gone = " und wird nicht \xC3\xBC" "berschrieben.\n";
    // Two wordings are expected. A path typed just as the loaded one "wurde geladen"; a path that
    // reaches the loaded file in another spelling is named together with that file, so the user
    // sees why it is refused. For the mod folder the loaded file carries its absolute path.
    const struct {
        const char* args;
        std::string err;
    } cases[] = {
        {"--pruefen daten.ini --setze GONDOR_FIGHTER_HEALTH=250 --patch daten.ini",
         "Fehler: Die Datei \"daten.ini\" wurde geladen" + gone},
        {"--export daten.ini --ausgabe unter/../daten.ini",
         "Fehler: Die Datei \"unter/../daten.ini\" ist die geladene Datei \"daten.ini\"" + gone},
        {"--export daten.ini --ausgabe verweis.ini", "Fehler: Die Datei \"verweis.ini\" ist die geladene Datei \"daten.ini\"" + gone},
        {"--vergleich daten.ini neu.ini --ausgabe neu.ini", "Fehler: Die Datei \"neu.ini\" wurde geladen" + gone},
        {"--export mod --ausgabe mod/data/ini/einheiten.ini",
         "Fehler: Die Datei \"mod/data/ini/einheiten.ini\" ist die geladene Datei \"" + dir.path() +
             "/mod/data/ini/einheiten.ini\"" + gone},
        // Neither the patch nor the output: the refusal comes first.
        {"--export daten.ini --setze GONDOR_FIGHTER_HEALTH=250 --patch neu.patch --ausgabe daten.ini",
         "Fehler: Die Datei \"daten.ini\" wurde geladen" + gone},
    };
    // Read from the source tree, not from the working copy, so that a damaged copy cannot become
    // its own measure.
    const std::string sample = readWholeFile(kSample);
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
    EXPECT_EQ(readWholeFile("daten.ini"), sample);
    EXPECT_EQ(readWholeFile("neu.ini"), sample);
    EXPECT_EQ(readWholeFile("mod/data/ini/einheiten.ini"), sample);
    // A program that replaced the link by a new file would leave daten.ini as it was, and the
    // content checks would pass; so the link itself is checked.
    EXPECT_TRUE(std::filesystem::is_symlink("verweis.ini"));
    // The last call also asks for a patch to a free name. That it is absent shows that the outputs
    // are checked before the first one is written.
    EXPECT_FALSE(std::filesystem::exists("neu.patch"));
}

TEST_F(CommandLine, HelpVersionAndTheCheckSucceed) {
    // The third call is a valid export with --help added: the help wins, and no table is made.
    for (const char* args : {"--help", "-h", "--export daten.ini --help"}) {
        const Outcome help = run(args);
        EXPECT_EQ(help.code, 0) << args;
        EXPECT_EQ(help.err, "") << args;
        // Looks for the options with their placeholders, one kind of note, the examples and the
        // table of exit codes. The help is tested for these parts only, so its wording may change
        // freely around them.
        for (const char* word : {"--export DATEI", "--vergleich ALT NEU", "--pruefen DATEI", "--level N", "--haltung",
                                 "--upgrades", "--kategorie", "--format", "--dezimalpunkt", "--ausgabe", "--setze NAME=WERT",
                                 "--patch DATEI", "--nur ART", "--ohne ORDNER", "unbekannter-wert", "Beispiele:",
                                 "  2  falscher Aufruf"})
            EXPECT_NE(help.out.find(word), std::string::npos) << args << ": " << word;
    }
    const Outcome version = run("--version");
    EXPECT_EQ(version.code, 0);
    // The same number stands in the JSON document expected by
    // JsonNamesTheFileItsChecksumAndTheOptions; both have to change with a new version.
    EXPECT_EQ(version.out, "brumlok-searcher 1.0.0\n");
    // The sample data load without a note: the check finds nothing.
    const Outcome check = run("--pruefen daten.ini");
    // For --pruefen, 0 means no note, 1 means that notes were found, and 2 that the data could not
    // be loaded or the call was wrong.
    EXPECT_EQ(check.code, 0) << check.err;
}

// A mod folder goes wherever a data file goes; its notes name their files.
TEST_F(CommandLine, EveryModeTakesAModFolder) {
    std::filesystem::create_directories("mod/data/ini/einheiten");
    std::filesystem::copy_file("daten.ini", "mod/data/ini/einheiten/beispiel.ini");
    dir.write("mod/data/ini/einheiten/zz_fehler.ini", crlf({"Object Kaputt", "  DisplayName = OBJECT:Kaputt", "  BuildCost = GIBTS_NICHT", "End"}));
    dir.write("mod/data/lang/english/texte.str", crlf({"OBJECT:Kaputt", "\"Broken\"", "END"}));
    dir.write("mod/data/lang/german/texte.str", crlf({"OBJECT:Kaputt", "\"Kaputt\"", "END"}));

    const Outcome check = run("--pruefen mod");
    EXPECT_EQ(check.code, 1) << check.err;
    // The path starts below the mod folder, not with "mod/", and the line number counts within
    // that file.
    EXPECT_NE(check.out.find("\ndata/ini/einheiten/zz_fehler.ini:3\tUnbekannter Wert\tGIBTS_NICHT"), std::string::npos)
        << check.out;
    EXPECT_EQ(run("--export mod --kategorie Alle").code, 0);
    // A single file on one side and a folder on the other. Kaputt stands only in the folder, so it
    // has to appear in the result.
    const Outcome compared = run("--vergleich daten.ini mod --kategorie Alle");
    EXPECT_EQ(compared.code, 0) << compared.err;
    EXPECT_NE(compared.out.find("Kaputt"), std::string::npos);
    // "Broken" stands only in the English texts, so finding it shows that the option chose the
    // folder. It is typed with a capital letter while the folder is named "english".
    const Outcome json = run("--export mod --format json --kategorie Alle --sprache English");
    EXPECT_EQ(json.code, 0) << json.err;
    EXPECT_NE(json.out.find("Broken"), std::string::npos);
    const Outcome history = run("--herkunft Kaputt mod");
    EXPECT_EQ(history.code, 0) << history.err;
    // Gives the file, the line and the object in brackets, followed by the line as it was written
    // and not a computed value.
    EXPECT_NE(history.out.find("data/ini/einheiten/zz_fehler.ini:3 (Kaputt): BuildCost = GIBTS_NICHT"),
              std::string::npos)
        << history.out;
}

// ---- the check in a mod's CI ------------------------------------------------

// The check of a small mod of our own as JSON and as GitHub annotations,
// golden: every kind of line (a note that informs, one that does more, a
// file name and a text that need escapes), the paths from the folder the
// check runs in.
TEST_F(CommandLine, CheckForAModsCIAsJsonAndGithubAnnotations) {
    // Copied into the working folder, so that the paths in the output begin with "mod/" wherever
    // the source tree lies.
    std::filesystem::copy(std::string(FIXTURE_DIR) + "/pruefen_mod", "mod", std::filesystem::copy_options::recursive);
    for (const char* format : {"json", "github"}) {
        const Outcome r = run(std::string("--pruefen mod --format ") + format);
        // Notes were found, so the exit code is 1 in both formats, and a CI step fails on it. The
        // error stream stays empty because the notes themselves are the output.
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_EQ(r.err, "");
        const std::string expectedPath = std::string(FIXTURE_DIR) + "/pruefen/pruefen_mod." + format;
        // Works as in ExportAgainstATarget: with the variable set, the run rewrites both expected
        // files and compares each with itself.
        if (std::getenv("BRUMLOK_UPDATE_GOLDEN")) std::ofstream(expectedPath, std::ios::binary) << r.out;
        EXPECT_EQ(r.out, readWholeFile(expectedPath)) << format;
        // The folder as typed is the start of every path.
        EXPECT_EQ(run(std::string("--pruefen ./mod/ --format ") + format).out, r.out) << format;
    }
}

// --nur and --ohne narrow what is printed and counted; a load error is an
// annotation at its line, and a JSON document with no notes.
TEST_F(CommandLine, CheckFiltersNotesAndReportsALoadErrorInItsFormat) {
    std::filesystem::copy(std::string(FIXTURE_DIR) + "/pruefen_mod", "mod", std::filesystem::copy_options::recursive);
    dir.write("kaputt/data/ini/a.ini", crlf({"; kaputt", "Object A", "  BuildCost = 1.2.3", "End"}));
    struct Case {
        const char* args;
        int code;
        std::vector<std::string> lines;  // the lines of the output, each one in it
        std::vector<std::string> absent;
    };
    // --ohne takes a folder by name or by path, ignores case and accepts a list; a file name in
    // that list drops nothing, as the notes of einheiten.ini remain. --nur may be repeated and
    // takes the short form of a kind or its displayed name. The exit code follows what is left
    // after filtering: when no note is shown it is 0, though the mod has some. A load error gives
    // 2 and is reported in the chosen format.
    const Case cases[] = {
        {"--pruefen mod --format github --ohne obsolete", 1, {"::warning file=mod/data/ini/einheiten.ini,"},
         {"AltKrieger"}},
        {"--pruefen mod --format github --ohne data/ini/obsolete/", 1, {}, {"AltKrieger"}},
        {"--pruefen mod --format github --ohne OBSOLETE,einheiten.ini", 1, {"::warning file=mod/data/ini/einheiten.ini,"},
         {"AltKrieger"}},
        {"--pruefen mod --format github --nur rest-ignoriert --nur 'Unbekannte R\xC3\xBCstung'", 1,
         {"::notice file=mod/data/ini/einheiten.ini,line=6,title=Rest ignoriert::", "AltKrieger"},
         {"::warning file=mod/data/ini/einheiten.ini"}},
        {"--pruefen mod --nur unbekannte-ruestung --ohne obsolete", 0, {"Davon gezeigt: 0.\n"}, {"\t"}},
        {"--pruefen kaputt --format github", 2,
         {"::error file=kaputt/data/ini/a.ini,line=3,title=Ladefehler::Fehler beim Laden von \"kaputt\": "
          "data/ini/a.ini:3 (Object A): "},
         {}},
        {"--pruefen kaputt --format json", 2,
         {"\"formatVersion\": 1,", "\"ladefehler\": [\n    {\"datei\": \"kaputt/data/ini/a.ini\", \"zeile\": 3, \"text\": ",
          "\"hinweise\": []\n}\n"},
         {}},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << ": " << r.err;
        for (const std::string& line : c.lines) EXPECT_NE(r.out.find(line), std::string::npos) << c.args << ": " << r.out;
        // The tab in one entry stands for any note at all in the text form, since its lines are
        // parted by tabs.
        for (const std::string& line : c.absent) EXPECT_EQ(r.out.find(line), std::string::npos) << c.args << ": " << r.out;
    }
}

// ---- what if: --setze and --patch ---------------------------------------------

// The field `column` (0-based) of the row of `object` in a CSV written with
// --dezimalpunkt; empty when there is no such row.
std::string field(const std::string& csv, const std::string& object, std::size_t column) {
    // The line feed in front and the comma behind make the name a whole first cell, so
    // "GondorFighter" does not find the row of GondorFighterHorde.
    const std::size_t row = csv.find("\n" + object + ",");
    if (row == std::string::npos) return {};
    // row is the line feed that ends the line before. The row itself starts one further and ends
    // before its own carriage return, which is the next one found from there.
    std::stringstream line(csv.substr(row + 1, csv.find('\r', row) - row - 1));
    std::string cell;
    // Reads column + 1 cells and keeps the last one. It splits at every comma, quoted or not, so
    // the column asked for must lie before any quoted cell that holds a comma; the upgrades at the
    // end of a row do not matter here.
    for (std::size_t i = 0; i <= column && std::getline(line, cell, ','); ++i) {
    }
    return cell;
}
// Positions in the export's heading, counted from 0. In the row
// "IsengardFighter,Uruk-hai-Krieger,,,,25,2,0,240" they give 25, 2 and 240. A column added in
// front of them shifts them.
constexpr std::size_t kBuildCost = 5, kBuildTime = 6, kHealth = 8;

// Shows how far one change reaches: through a macro to each object that uses it, through
// inheritance to a child object, and into export, comparison, Herkunft and check alike.
TEST_F(CommandLine, SetzeChangesEveryUserOfTheValueAndNotTheFile) {
    const std::string before = readWholeFile("daten.ini");
    // STRUCTURE_HEALTH gives three buildings their health; GondorTowerGuard
    // is a ChildObject of GondorFighter that sets no BuildTime of its own.
    const Outcome r = run("--export daten.ini --kategorie Alle --dezimalpunkt --setze STRUCTURE_HEALTH=3500 "
                          "--setze GondorFighter.BuildTime=5");
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* building : {"GondorBarracks", "IsengardFurnace", "GondorForge"})
        EXPECT_EQ(field(r.out, building, kHealth), "3500") << building;
    EXPECT_EQ(field(r.out, "GondorFighter", kBuildTime), "5");
    EXPECT_EQ(field(r.out, "GondorTowerGuard", kBuildTime), "5");
    EXPECT_EQ(field(r.out, "GondorArcher", kBuildTime), "2");  // untouched
    // The settings apply to the data as loaded; the file keeps its bytes.
    EXPECT_EQ(readWholeFile("daten.ini"), before);

    // One data source: the data as they are against the data with the change.
    const Outcome compared = run("--vergleich daten.ini --setze GONDOR_FIGHTER_HEALTH=250");
    ASSERT_EQ(compared.code, 0) << compared.err;
    // Both sides come from one file, so the heading has to tell them apart by naming the option.
    EXPECT_NE(compared.out.find("- Neu: daten.ini mit --setze\n"), std::string::npos) << compared.out;
    // 250 - 200 is 50, and 50 of 200 is 25 percent.
    EXPECT_NE(compared.out.find("### GondorFighter (Gondor-Soldaten)\n\n- Leben: 200 \xE2\x86\x92 250 (+50; +25 %)"),
              std::string::npos)
        << compared.out;
    // Two: the change applies to NEU.
    const Outcome second = run("--vergleich daten.ini daten.ini --setze GONDOR_FIGHTER_HEALTH=250 --format csv");
    ASSERT_EQ(second.code, 0) << second.err;
    // Both files are the same here, so the difference can only come from the setting, and 250 in
    // the second place shows that it went to NEU.
    EXPECT_NE(second.out.find(";GondorFighter;Gondor-Soldaten;Leben;200;250;"), std::string::npos) << second.out;
    // The Herkunft shows the edited line, the check loads the edited data.
    const Outcome history = run("--herkunft GondorFighter daten.ini --setze GONDOR_FIGHTER_HEALTH=250");
    ASSERT_EQ(history.code, 0) << history.err;
    EXPECT_NE(history.out.find("Makro GONDOR_FIGHTER_HEALTH (#define in Zeile 47) = 250"), std::string::npos)
        << history.out;
    // The edited data load without a note, just as the sample does.
    EXPECT_EQ(run("--pruefen daten.ini --setze GONDOR_FIGHTER_HEALTH=250").code, 0);
}

// Writes two changes as a patch, applies it with the patch tool to a fresh copy, and expects the
// export of that copy to show the same values as the settings.
TEST_F(CommandLine, PatchOfTheSettingsAppliesToACopy) {
    const Outcome r = run("--pruefen daten.ini --setze GONDOR_FIGHTER_HEALTH=250 --setze GondorArcher.BuildTime=3 "
                          "--patch aenderung.patch");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string patch = readWholeFile("aenderung.patch");
    // The heading carries the prefixes "a/" and "b/", which -p1 strips below.
    EXPECT_EQ(patch.rfind("--- a/daten.ini\n+++ b/daten.ini\n", 0), 0u) << patch;
    EXPECT_NE(patch.find("\n-#define GONDOR_FIGHTER_HEALTH 200\n+#define GONDOR_FIGHTER_HEALTH 250\n"),
              std::string::npos)
        << patch;

    std::filesystem::create_directories("kopie");
    std::filesystem::copy_file("daten.ini", "kopie/daten.ini");
    // Run inside "kopie", where the patch finds daten.ini once the prefix is gone. The copy is
    // taken after the first run, so it also relies on --setze having left the original alone.
    ASSERT_EQ(std::system("cd kopie && patch -s -p1 < ../aenderung.patch"), 0);
    const Outcome patched = run("--export kopie/daten.ini --dezimalpunkt");
    ASSERT_EQ(patched.code, 0) << patched.err;
    EXPECT_EQ(field(patched.out, "GondorFighter", kHealth), "250");
    // The sample has 2 here, as SetzeChangesEveryUserOfTheValueAndNotTheFile shows, so the 3 comes
    // from the patch.
    EXPECT_EQ(field(patched.out, "GondorArcher", kBuildTime), "3");
}

// The same place set twice: the later value wins, and the user is told.
TEST_F(CommandLine, SetzeOfOnePlaceTwiceTakesTheLater) {
    const Outcome r = run("--export daten.ini --dezimalpunkt --setze GONDOR_FIGHTER_HEALTH=250 "
                          "--setze GONDOR_FIGHTER_HEALTH=300 --patch aenderung.patch");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(field(r.out, "GondorFighter", kHealth), "300");
    // The note goes to the error stream and the exit code stays 0, so the table on the standard
    // output can still be piped on.
    EXPECT_EQ(r.err,
              "Hinweis: --setze GONDOR_FIGHTER_HEALTH=300 ersetzt das fr\xC3\xBChere --setze "
              "GONDOR_FIGHTER_HEALTH=250 (Zeile 47).\n");
    const std::string patch = readWholeFile("aenderung.patch");
    // Leads straight from 200 to 300; the replaced 250 leaves no trace in the patch.
    EXPECT_NE(patch.find("\n-#define GONDOR_FIGHTER_HEALTH 200\n+#define GONDOR_FIGHTER_HEALTH 300\n"),
              std::string::npos)
        << patch;
}

// Goes through the settings that are refused: no value, no such macro, block or line, an inherited
// value, or a value of the wrong kind. Each message is compared in full.
TEST_F(CommandLine, SetzeWrongCallsExit2) {
    const std::string help = "\nMehr dazu: brumlok-searcher --help\n";
    struct Case {
        const char* args;
        std::string err;
    };
    // An inherited value is refused at the child and the parent's line is named instead, because a
    // change there reaches all who inherit it. A percentage may not replace a plain number, even
    // where that number comes from a macro. A text such as a display label cannot be set at all.
    const Case cases[] = {
        {"--export daten.ini --setze GONDOR_FIGHTER_HEALTH",
         "Fehler: --setze erwartet NAME=WERT (etwa GONDOR_FIGHTER_HEALTH=250), nicht \"GONDOR_FIGHTER_HEALTH\"."},
        {"--export daten.ini --patch p.diff",
         "Fehler: --patch schreibt die \xC3\x84nderungen aus --setze; ohne --setze gibt es keine."},
        {"--export daten.ini --setze GIBTS_NICHT=1",
         "Fehler: Ein Makro \"GIBTS_NICHT\" mit Zahlenwert (#define) gibt es in den Daten nicht."},
        {"--export daten.ini --setze Niemand.MaxHealth=1", "Fehler: Einen Block \"Niemand\" gibt es in den Daten nicht."},
        {"--export daten.ini --setze GondorFighter.Ruestung=1",
         "Fehler: Der Block Object \"GondorFighter\" (Zeile 674) hat keine Zeile \"Ruestung = ...\"."},
        {"--export daten.ini --setze GondorTowerGuard.BuildTime=9",
         "Fehler: \"GondorTowerGuard\" setzt BuildTime nicht selbst, sondern erbt den Wert von \"GondorFighter\" "
         "(Zeile 680). Bitte --setze GondorFighter.BuildTime=WERT angeben; das \xC3\xA4ndert alle, die ihn erben."},
        {"--vergleich daten.ini --setze GONDOR_FIGHTER_HEALTH=viel",
         "Fehler: GONDOR_FIGHTER_HEALTH (Zeile 47): Ein #define beh\xC3\xA4lt seinen Zahlenwert nur mit einer Zahl oder "
         "einem Prozentwert (etwa 250 oder 25%); \"viel\" ist keins von beidem."},
        {"--herkunft GondorFighter daten.ini --setze GondorFighter.MaxHealth=25%",
         "Fehler: GondorFighter.MaxHealth (Zeile 709): Der bisherige Wert \"GONDOR_FIGHTER_HEALTH\" ist kein Prozentwert; "
         "der neue darf auch keiner sein."},
        {"--export daten.ini --setze GondorFighter.DisplayName=5",
         "Fehler: Der Wert von GondorFighter.DisplayName (Zeile 675) ist \"OBJECT:GondorFighter\", keine Zahl: --setze "
         "\xC3\xA4ndert nur Zahlen, Prozentwerte und Makros mit Zahlenwert."},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_EQ(r.err, c.err + help) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
    // The second call names this file but has no setting to write, so it must not be created.
    EXPECT_FALSE(std::filesystem::exists("p.diff"));
}

// Names that forgive: a mistyped name exits 2 with the nearest names, a
// display text of one object stands for it; a repeated key and an armor's
// entry are named by --setze; a value the game cannot mean is taken with a
// warning.
TEST_F(CommandLine, NamesThatForgiveRepeatedKeysAndValuesOutOfRange) {
    const std::string help = "\nMehr dazu: brumlok-searcher --help\n";
    struct Case {
        const char* args;
        int code;
        std::string err;  // exactly
        const char* out;  // the output begins with it
    };
    // 'Feldherr Arandor' is the text of one object and stands for it. Gondor-Soldaten is shared by
    // a unit and its horde and is refused for --herkunft, while --horde looks among hordes and
    // finds just one. A health of -50 is taken with a warning and exit code 0. Damage[3] fails
    // because the block has two such lines, counted from 1.
    const Case cases[] = {
        {"--herkunft GondorFightr daten.ini", 2,
         "Fehler: Das Object GondorFightr konnte nicht gefunden werden. Meinten Sie: GondorFighter oder "
         "GondorKnight?\n",
         ""},
        {"--herkunft GondorFighter daten.ini --horde gondorfighterhrde", 2,
         "Fehler: Die Horde gondorfighterhrde konnte nicht gefunden werden. Meinten Sie: "
         "GondorFighterHorde?\n",
         ""},
        {"--export daten.ini --ziel GondorArcherHord", 2,
         "Fehler: Das Ziel \"GondorArcherHord\" gibt es in der Datei nicht. Meinten Sie: GondorArcherHorde "
         "oder GondorArcher?" + help,
         ""},
        {"--export daten.ini --setze GondorFighter.MaxHelth=5", 2,
         "Fehler: Der Block Object \"GondorFighter\" (Zeile 674) hat keine Zeile \"MaxHelth = ...\". Meinten Sie: "
         "MaxHealth?" + help,
         ""},
        {"--herkunft 'Feldherr Arandor' daten.ini", 0, "", "Datei: daten.ini\n\nGondorCaptain\n"},
        // The unit and its horde show one text; --horde takes the horde.
        {"--herkunft Gondor-Soldaten daten.ini", 2,
         "Fehler: Das Object Gondor-Soldaten konnte nicht gefunden werden. Den Anzeigetext \"Gondor-Soldaten\" tragen "
         "mehrere: GondorFighterHorde und GondorFighter; bitte den Namen eines davon angeben.\n",
         ""},
        {"--herkunft GondorFighter daten.ini --horde Gondor-Soldaten", 0, "", "Datei: daten.ini\n\nGondorFighterHorde\n"},
        {"--export daten.ini --dezimalpunkt --setze GONDOR_FIGHTER_HEALTH=-50", 0,
         "Achtung: --setze GONDOR_FIGHTER_HEALTH=-50 (Zeile 47): \"-50\" f\xC3\xBCr MaxHealth und InitialHealth: "
         "Lebenspunkte sind nie negativ. Der Wert wird trotzdem \xC3\xBC" "bernommen.\n",
         "Objectname,"},
        {"--export daten.ini --setze Weapon:GondorFighterSword.Damage[3]=40", 2,
         "Fehler: Der Block Weapon \"GondorFighterSword\" (Zeile 1069) hat nur 2 Zeilen \"Damage = ...\", keine 3." + help,
         ""},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
        // An empty expectation matches any output, so the failing calls are tested by code and
        // message only.
        EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << c.args << "\n" << r.out.substr(0, 200);
    }

    // The second nugget's Damage and the armor's SLASH entry, in the patch.
    const Outcome r = run("--pruefen daten.ini --setze Weapon:GondorFighterSword.Damage[2]=40 "
                          "--setze Armor:GondorFighterArmor.slash=-20% --patch p.patch");
    // The warning about the armor value does not change the exit code, because the data load
    // without a note.
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("Achtung: --setze Armor:GondorFighterArmor.slash=-20% (Zeile 211): \"-20%\" f\xC3\xBCr Armor: "
                         "eine R\xC3\xBCstung unter 0 % wirkt im Spiel wie 0 %"),
              std::string::npos)
        << r.err;
    const std::string patch = readWholeFile("p.patch");
    // Damage[2] is the second such line of the block. The macro name in it gives way to the
    // number, and the macro's own definition stays as it is.
    EXPECT_NE(patch.find("\n-        Damage = GONDOR_SWORD_DAMAGE_FORGED\n+        Damage = 40\n"), std::string::npos) << patch;
    // The setting names the entry in small letters and the file in capitals: case is ignored when
    // looking for it, and the patch keeps the file's spelling.
    EXPECT_NE(patch.find("\n-    Armor = SLASH 60%\n+    Armor = SLASH -20%\n"), std::string::npos) << patch;
}

// In a mod folder the line may stand in any file: one of a subfolder, one
// an #include brings in. Blocks of two kinds may share a name.
TEST_F(CommandLine, SetzeInAModFolder) {
    dir.write("mod/data/ini/gamedata.ini", crlf({"; Werte", "#include \"werte/makros.inc\""}));
    dir.write("mod/data/ini/werte/makros.inc", crlf({"; Makros", "#define KLINGE_LEBEN 100"}));
    // An Object and a Weapon of the same name. The health comes from a macro that is defined in
    // another file.
    dir.write("mod/data/ini/einheiten/klinge.ini",
              crlf({"; Einheiten", "Object Klinge", "  KindOf = INFANTRY SELECTABLE", "  BuildCost = 50",
                    "  Body = ActiveBody ModuleTag_Body", "    MaxHealth = KLINGE_LEBEN", "  End", "End",
                    "Weapon Klinge", "  AttackRange = 30", "End"}));
    const Outcome ambiguous = run("--export mod --setze Klinge.BuildCost=60");
    // Refused although only the Object has a BuildCost line: the key is not used to choose between
    // blocks of one name.
    EXPECT_EQ(ambiguous.code, 2);
    EXPECT_EQ(ambiguous.err.rfind("Fehler: Den Namen \"Klinge\" tragen Bl\xC3\xB6" "cke der Arten Object und Weapon; "
                                  "bitte die Art voranstellen, etwa Weapon:Klinge.BuildCost.", 0),
              0u)
        << ambiguous.err;

    const Outcome r = run("--export mod --kategorie Alle --dezimalpunkt --setze KLINGE_LEBEN=150 "
                          "--setze Object:Klinge.BuildCost=60 --setze Weapon:Klinge.AttackRange=40 --patch mod.patch");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(field(r.out, "Klinge", kBuildCost), "60");
    // The macro was changed in the included file, and the health of the object in another file
    // follows it.
    EXPECT_EQ(field(r.out, "Klinge", kHealth), "150");
    const std::string patch = readWholeFile("mod.patch");
    // Each changed file has its own heading in the patch, with the path as seen from the mod
    // folder.
    EXPECT_NE(patch.find("--- a/data/ini/werte/makros.inc\n+++ b/data/ini/werte/makros.inc\n"), std::string::npos)
        << patch;
    // The carriage returns of the file have to stand in the patch too; without them its lines
    // would not match the file.
    EXPECT_NE(patch.find("-  AttackRange = 30\r\n+  AttackRange = 40\r\n"), std::string::npos) << patch;
    // The original still says 100, which the copy made below needs for the patch to fit.
    EXPECT_EQ(readWholeFile("mod/data/ini/werte/makros.inc"), crlf({"; Makros", "#define KLINGE_LEBEN 100"}));

    std::filesystem::copy("mod", "kopie", std::filesystem::copy_options::recursive);
    // Started in the root of the copied mod, because the paths in the patch begin there once "a/"
    // is stripped.
    ASSERT_EQ(std::system("cd kopie && patch -s -p1 < ../mod.patch"), 0);
    const Outcome patched = run("--export kopie --kategorie Alle --dezimalpunkt");
    EXPECT_EQ(field(patched.out, "Klinge", kHealth), "150");
    // The changed line has kept its CR LF, so the file does not end up with mixed line ends.
    EXPECT_EQ(readWholeFile("kopie/data/ini/einheiten/klinge.ini").find("AttackRange = 40\r\n") != std::string::npos,
              true);
}

// A language the mod lacks is an error, not another language's texts; a
// German decimal comma is the number it means, one with a point too is
// refused.
TEST_F(CommandLine, UnknownLanguagesAndDecimalCommas) {
    std::filesystem::copy(std::string(FIXTURE_DIR) + "/pruefen_mod", "mod", std::filesystem::copy_options::recursive);
    // An empty folder is enough for a language to be offered: the message below lists english as
    // well as german.
    std::filesystem::create_directories("mod/data/lang/english");
    const std::string help = "\nMehr dazu: brumlok-searcher --help\n";
    struct Case {
        const char* args;
        int code;
        std::string err;
    };
    // In a comparison it is enough that one side offers the language: daten.ini has none, yet the
    // call with mod succeeds, while daten.ini alone is refused. Case does not matter for the name.
    // 2,5 is taken as 2.5 with a note, but in 2,5.0 either sign could be the decimal one, so
    // nothing is guessed.
    const Case cases[] = {
        {"--export mod --sprache klingon", 2,
         "Fehler: Die Sprache \"klingon\" gibt es in \"mod\" nicht; die Daten bieten: english, german." + help},
        {"--vergleich daten.ini mod --sprache english", 0, ""},
        {"--export daten.ini --sprache german", 2,
         "Fehler: Die Sprache \"german\" gibt es in \"daten.ini\" nicht; die Daten bieten keine an (kein "
         "Sprachordner unter data/lang oder lang)." + help},
        {"--export mod --sprache", 2, "Fehler: Bei --sprache fehlt der Wert." + help},
        {"--export mod --sprache ENGLISH", 0, ""},
        {"--export daten.ini --setze GondorFighter.BuildTime=2,5", 0,
         "Hinweis: --setze GondorFighter.BuildTime=2,5: das Komma gilt als Dezimalpunkt; in die Daten kommt \"2.5\" "
         "(Zeile 680).\n"},
        {"--export daten.ini --setze GondorFighter.BuildTime=2,5.0", 2,
         "Fehler: GondorFighter.BuildTime (Zeile 680): \"2,5.0\" enth\xC3\xA4lt Komma und Punkt; welches davon das "
         "Dezimalzeichen ist, bleibt offen. Bitte nur eines schreiben, etwa 2.5 oder 2,5 (in die Daten kommt der Punkt)." +
             help},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
    const Outcome patched = run("--export daten.ini --dezimalpunkt --setze GondorFighter.BuildTime=2,5 --patch p.diff");
    // The point is needed for this test as well: a decimal comma would be split by field, which
    // would then return "2".
    EXPECT_EQ(field(patched.out, "GondorFighter", kBuildTime), "2.5");
    // The data files use the point, so the patch must not carry the comma that was typed.
    EXPECT_NE(readWholeFile("p.diff").find("\n+    BuildTime = 2.5"), std::string::npos) << readWholeFile("p.diff");
}

}  // namespace
