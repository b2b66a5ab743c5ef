// The notes of a load: each kind with its line, the loaded data unchanged
// by collecting them, the cap per kind, the notes file, the sample data and
// the check command of the command line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "arith/numbers.h"
#include "commands/check.h"
#include "loader/data_file.h"
#include "loader/load.h"
#include "loader/optimize.h"
#include "loader/text_file.h"
#include "test_support.h"

namespace {

// Loads small data files with a LoadNotes attached and compares the collected notes, line by line,
// with the expected German text. loadWithNotes passes the collector to loadData and returns it
// with the loaded data, and noteLines turns its notes into the text that is compared. Other tests
// read Hinweise.txt, which a complete load replaces and a failed one leaves alone. The check
// command is run through its function with string streams in place of the console, and its exit
// code tells a load without notes from one with notes and from a failed one. The last test covers
// the filter on notes and the lookup of kinds by name.
const std::string kFixtures = FIXTURE_DIR;

// Keeps the order in which the collector holds the notes. Callers compare the whole list, so an
// extra, missing or misplaced note fails the test.
std::vector<std::string> noteLines(const LoadNotes& notes) {
    std::vector<std::string> lines;
    for (const LoadNote& note : notes.notes()) lines.push_back(noteLine(note));
    return lines;
}

// Keeps the collector beside the data so that a test can look at both after the load.
struct NotedLoad {
    std::unique_ptr<Registries> data;
    LoadNotes notes;
};

// The options hold a plain pointer to load.notes, so the collector has to outlive the call to
// loadData, which it does as part of the local result. When loadData throws, the exception passes
// through and the notes gathered so far are lost with the local object.
NotedLoad loadWithNotes(const std::string& file, std::size_t cap = LoadNotes::kDefaultCapPerKind) {
    NotedLoad load{nullptr, LoadNotes(cap)};
    LoadOptions options{file};
    options.notes = &load.notes;
    load.data = loadData(options);
    return load;
}

TEST(LoadNotes, EveryKindOnceWithItsLine) {
    TempWorkDir dir;
    const auto load = loadWithNotes(kFixtures + "/notes_every_kind.ini");
    // The notes stand in order of their lines, whichever check found them. Each has four parts
    // separated by tabs: the line, the kind, the name it is about and the sentence. "Rest
    // ignoriert" is the kind tested separately below.
    const std::vector<std::string> expected = {
        "12\tUnbekanntes Level-Ziel\tGeist\tExperienceLevel KriegerLevel2: TargetNames nennt \"Geist\", doch weder ein "
        "Object noch eine Namensgruppe (#define) heißt so.",
        "18\tUnbekannte ModifierList\tWutbonus\tStanceTemplate KriegerHaltung: Die Haltung nennt die ModifierList "
        "\"Wutbonus\", die es nicht gibt.",
        "26\tUnbekannter CommandButton\tCommand_Fehlt\tCommandSet KriegerBefehle: Platz 2 nennt den CommandButton "
        "\"Command_Fehlt\", den es nicht gibt.",
        "31\tMakro erst weiter unten\tBAUZEIT\tObject Krieger: Das Makro \"BAUZEIT\" steht erst in Zeile 66; hier ist "
        "es noch unbekannt, es zählt als 0.",
        "32\tUnbekannter Wert\tPUNKTE\tObject Krieger: Im Wert \"#ADD( KOSTEN PUNKTE )\" ist \"PUNKTE\" weder "
        "Zahl noch Makro mit Zahlenwert noch Rechenausdruck; es zählt als 0.",
        "47\tFehlender Anzeigetext\tOBJECT:KriegerElite\tObject KriegerElite: Zum DisplayName \"OBJECT:KriegerElite\" "
        "gibt es keinen Eintrag in der String-Tabelle; Suche und Bericht kennen keinen Anzeigenamen.",
        "49\tUnbekannte Rüstung\tBlech\tObject KriegerElite: Der ArmorSet nennt die Rüstung \"Blech\", die es nicht "
        "gibt; die Rüstungstabelle bleibt leer.",
        "52\tFehlendes Elternobjekt\tUnbekannt\tObject Waise: Ein Elternobjekt \"Unbekannt\" gibt es nicht; das "
        "ChildObject erbt nichts.",
        "53\tUnbekanntes CommandSet\tFehlendeBefehle\tObject Waise: Das CommandSet \"FehlendeBefehle\" gibt es nicht; "
        "der Bericht zeigt keine Befehlsknöpfe.",
        "55\tUnbekanntes StanceTemplate\tGelassen\tObject Waise: Das StanceTemplate \"Gelassen\" gibt es nicht; die "
        "Haltungen geben keinen Bonus.",
        "60\tUnbekannte Hordeneinheit\tFusssoldat\tObject KriegerHorde: InitialPayload nennt \"Fusssoldat\", doch ein "
        "solches Object gibt es nicht; die Horde findet ihre Einheit nicht.",
        "62\tUnbekannte Waffe\tTrampeln\tObject KriegerHorde: Die Überreit-Waffe \"Trampeln\" gibt es nicht; der "
        "Überreitschaden bleibt leer.",
        "64\tDoppelter Name\tKrieger\tObject Krieger: Der Name steht schon in Zeile 28; Bericht, Suche und Verweise "
        "nehmen das erste Object.",
    };
    EXPECT_EQ(noteLines(load.notes), expected);
    EXPECT_EQ(load.notes.total(), 13u);
    // The weapon named by the WeaponSet comes further down: no note for it.
    EXPECT_EQ(load.data->WeaponList.size(), 1u);
}

TEST(LoadNotes, TheRestOfAHeaderLineIsNoted) {
    TempWorkDir dir;
    dir.write("kopf.ini", crlf({"; Kopfzeilen mit Resten", "Object DebrisPileA (Rocks)", "End",
                                "ChildObject Kind DebrisPileA noch was", "End", "Weapon AvalancheCrush  .", "End",
                                "Upgrade Upgrade_X egal", "End"}));
    const auto load = loadWithNotes("kopf.ini");
    const std::vector<std::string> expected = {
        "2\tRest ignoriert\t(Rocks)\tObject DebrisPileA: Rest der Zeile ignoriert: \"(Rocks)\"",
        "4\tRest ignoriert\tnoch was\tObject Kind: Rest der Zeile ignoriert: \"noch was\"",
        "6\tRest ignoriert\t.\tWeapon AvalancheCrush: Rest der Zeile ignoriert: \".\"",
    };
    EXPECT_EQ(noteLines(load.notes), expected);
}

// Collecting notes must not change a single loaded value.
TEST(LoadNotes, CollectingChangesNothingThatIsLoaded) {
    TempWorkDir dir;
    // The same nugget names as in the test that made the golden dump; other names could change
    // which blocks are loaded and so the dump.
    dir.write("Variablen/NuggetList.txt", "DamageNugget\r\nProjectileNugget\r\nMetaImpactNugget\r\n");
    for (const char* fixture : {"/every_block.ini", "/notes_every_kind.ini"}) {
        const auto noted = loadWithNotes(kFixtures + fixture);
        const auto plain = loadData({kFixtures + fixture});
        EXPECT_EQ(dumpRegistries(*noted.data), dumpRegistries(*plain)) << fixture;
    }
    std::ifstream golden(kFixtures + "/every_block.dump", std::ios::binary);
    std::stringstream expected;
    expected << golden.rdbuf();
    // Comparing only the two loads would miss a change that hits both alike, so the load with
    // notes is also held against the stored dump.
    EXPECT_EQ(dumpRegistries(*loadWithNotes(kFixtures + "/every_block.ini").data), expected.str());
}

TEST(LoadNotes, UnknownPartsOfAValueAreThoseReadAsZero) {
    Registries data;
    data.addMacro({"BASIS", "10"});
    // A function that is not known, such as #MAX, and one without its bracket come back whole as a
    // single part. Within a known function the search goes down to the operand: "#MULTIPLY( 3
    // #ADD( 1 TIEF ) )" gives just "TIEF".
    const struct {
        const char* value;
        std::vector<std::string> parts;
    } cases[] = {
        {"12.5", {}},
        {"BASIS", {}},
        {"#MULTIPLY( BASIS 50% )", {}},
        {"FEHLT", {"FEHLT"}},
        {"basis", {}},  // macro names match with A-Z case ignored
        {"#ADD( BASIS FEHLT )", {"FEHLT"}},
        {"#ADD( FEHLT )", {"FEHLT"}},  // one operand, used twice, named once
        {"#ADD( A B )", {"A", "B"}},
        {"#MULTIPLY( 3 #ADD( 1 TIEF ) )", {"TIEF"}},
        {"#MAX( 1 2 )", {"#MAX( 1 2 )"}},
        {"#ADD 1 2", {"#ADD 1 2"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> parts;
        // A null macro marks a part that no macro explains, and only those are collected. The part
        // is a view of text held elsewhere, so the list stores its own copy.
        forEachNamePart(c.value, data, [&](std::string_view part, const TGame* macro) {
            if (!macro) parts.emplace_back(part);
        });
        EXPECT_EQ(parts, c.parts) << c.value;
    }
}

TEST(LoadNotes, ValuesNameEachUnknownPartOnceAndTheMacrosDefinedBelow) {
    TempWorkDir dir;
    dir.write("daten.ini", crlf({"; Kopf", "Weapon Bogen", "  AttackRange = #ADD( WEIT WEIT )",
                                 "  FiringDuration = #ADD( SPAETER 1 )", "#define SPAETER 5", "ExperienceLevel Stufe2",
                                 "  RequiredExperience = FEHLT_XP", "End", "Object A"}));
    const auto load = loadWithNotes("daten.ini");
    EXPECT_EQ(noteLines(load.notes),
              (std::vector<std::string>{
                  "3\tUnbekannter Wert\tWEIT\tWeapon Bogen: Im Wert \"#ADD( WEIT WEIT )\" ist \"WEIT\" weder Zahl noch "
                  "Makro mit Zahlenwert noch Rechenausdruck; es zählt als 0.",
                  "4\tMakro erst weiter unten\tSPAETER\tWeapon Bogen: Im Wert \"#ADD( SPAETER 1 )\" steht das Makro "
                  "\"SPAETER\" erst in Zeile 5; hier ist es noch unbekannt, es zählt als 0.",
                  // A field that keeps its text takes no expression and no 0.
                  "7\tUnbekannter Wert\tFEHLT_XP\tExperienceLevel Stufe2: \"FEHLT_XP\" ist weder Zahl noch Makro mit "
                  "Zahlenwert; der Wert wird nicht übernommen.",
              }));
}

TEST(LoadNotes, CapKeepsTheFirstNotesOfAKindAndCountsTheRest) {
    TempWorkDir dir;
    std::vector<std::string> lines{"; Kopf", "Object A", "  DisplayName = OBJECT:A"};
    for (int i = 1; i <= 5; ++i) lines.push_back("  BuildCost = FEHLT" + std::to_string(i));
    dir.write("daten.ini", crlf(lines));
    const auto load = loadWithNotes("daten.ini", 2);
    const auto& notes = load.notes.notes();
    // One note for the missing text, two for values and the closing note make four. The indexes
    // below rely on this, so a different size ends the test.
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].line, 3u);  // another kind keeps its note
    EXPECT_EQ(notes[0].kind, NoteKind::MissingText);
    EXPECT_EQ(notes[1].name, "FEHLT1");
    EXPECT_EQ(notes[2].name, "FEHLT2");
    EXPECT_EQ(notes[3].kind, NoteKind::UnknownValue);
    EXPECT_EQ(notes[3].line, 6u);
    EXPECT_EQ(notes[3].text, "… und 3 weitere Hinweise dieser Art ab Zeile 6, nicht einzeln aufgeführt.");
    // Counts the notes found, 1 + 5, including those not kept; the closing note itself does not
    // count.
    EXPECT_EQ(load.notes.total(), 6u);
}

TEST(LoadNotes, EveryLoadWritesTheNotesFileAfterTheListFiles) {
    TempWorkDir dir;
    dir.write("daten.ini", crlf({"; Kopf", "Object A", "  BuildCost = FEHLT", "Object B"}));
    loadWithNotes("daten.ini");
    // In the file the heading starts with "# " and lines end with CR LF, unlike the output of the
    // check command.
    EXPECT_EQ(dir.read("Variablen/Hinweise.txt"),
              "# 1 Hinweis zu \"daten.ini\".\r\n"
              "3\tUnbekannter Wert\tFEHLT\tObject A: \"FEHLT\" ist weder Zahl noch Makro mit Zahlenwert noch "
              "Rechenausdruck; es zählt als 0.\r\n");
    EXPECT_EQ(dir.read("Variablen/Alle.txt"), "A\r\nB\r\n");

    dir.write("sauber.ini", crlf({"; Kopf", "Object A"}));
    loadWithNotes("sauber.ini");
    // The note on daten.ini is gone: each complete load replaces the file instead of adding to it.
    EXPECT_EQ(dir.read("Variablen/Hinweise.txt"), "# Keine Hinweise zu \"sauber.ini\".\r\n");

    // A load that fails leaves the notes of the last complete one.
    dir.write("kaputt.ini", crlf({"; Kopf", "Object A", "  BuildCost = 1.2.3"}));
    EXPECT_THROW(loadWithNotes("kaputt.ini"), LoadError);
    EXPECT_EQ(dir.read("Variablen/Hinweise.txt"), "# Keine Hinweise zu \"sauber.ini\".\r\n");
}

// The copy keeps the file's numbering, so its notes name the lines a
// modder edits.
TEST(LoadNotes, ALoadFromTheOptimizedCopyCountsTheLinesOfTheFile) {
    TempWorkDir dir;
    dir.write("daten.ini", crlf({"; Kopf", "; Kommentar", "#define X 1", "Object A", "  BuildCost = FEHLT"}));
    // The copy has to be made after the file is written, and it is then used by the load without
    // being asked for.
    const std::string copy = writeOptimizedCopy({"daten.ini"}).path;
    const auto load = loadWithNotes("daten.ini");
    ASSERT_EQ(load.notes.notes().size(), 1u);
    // BuildCost is the fifth line of daten.ini. A copy that dropped the comment or the macro above
    // it without keeping their places would give a smaller number.
    EXPECT_EQ(load.notes.notes()[0].line, 5u);
    EXPECT_TRUE(load.notes.fromCopy());
    EXPECT_EQ(notesHeading(load.notes),
              "1 Hinweis zu \"daten.ini\", gelesen aus der optimierten Kopie \"" + copy +
                  "\" (Zeilennummern wie in der Datei).");
}

// The sample data shows the tool working: a note there is either a mistake
// or a deliberate example that its line (or the line above) explains in a
// comment mentioning the note ("Hinweis").
TEST(LoadNotes, SampleDataHasNoNotesItDoesNotExplain) {
    TempWorkDir dir;
    const std::string sample = std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini";
    // Takes the nugget names that belong to the sample data, so that it is loaded with its own
    // list.
    dir.write("Variablen/NuggetList.txt", readWholeFile(std::string(SOURCE_ROOT) + "/data/Variablen/NuggetList.txt"));
    const auto load = loadWithNotes(sample);
    const std::vector<std::string> lines = splitLines(readWholeFile(sample));
    for (const LoadNote& note : load.notes.notes()) {
        // These two checks guard the indexing below: a note without a line, or with one beyond the
        // end, stops the test.
        ASSERT_GE(note.line, 1u);
        ASSERT_LE(note.line, lines.size());
        const bool explained = lines[note.line - 1].find("Hinweis") != std::string::npos ||
                               (note.line >= 2 && lines[note.line - 2].find("Hinweis") != std::string::npos);
        EXPECT_TRUE(explained) << noteLine(note);
    }
}

// ---------------------------------------------------------------------------
// The check command

int check(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::ostringstream o, e;
    // Only the file name is passed on; the option in args[0] is there to make the cases read like
    // a command line. at() throws when the name is missing. Both output strings are replaced on
    // each call, so callers can use them again.
    const int code = Pruefen(args.at(1), o, e);
    out = o.str();
    err = e.str();
    return code;
}

TEST(CheckCommand, ExitCodeSaysWhetherThereAreNotesOrTheLoadFailed) {
    TempWorkDir dir;
    dir.write("sauber.ini", crlf({"; Kopf", "#define K 5", "Object A", "  BuildCost = K"}));
    dir.write("hinweis.ini", crlf({"; Kopf", "Object A", "  BuildCost = K"}));
    dir.write("kaputt.ini", crlf({"; Kopf", "Object A", "  BuildCost = 5-"}));
    dir.write("leer.ini", "");
    // The length is given because the text contains zero bytes, at the first of which a plain
    // literal would end. It must match the bytes written, 20 here. The split after the first byte
    // keeps the "E" out of the hex escape.
    dir.write("binaer.ini", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0", 20));
    dir.write("fremd.ini", crlf({"[Grafik]", "Breite = 1920"}));
    const struct {
        std::vector<std::string> args;
        int code;
        std::string out;
        // Only the beginning of the error text, as the rest of some messages is not spelled out
        // here. An empty string matches any text.
        std::string errStart;
    } cases[] = {
        {{"--pruefen", "sauber.ini"}, 0, "Keine Hinweise zu \"sauber.ini\".\n", ""},
        {{"--pruefen", "hinweis.ini"},
         1,
         "1 Hinweis zu \"hinweis.ini\".\n3\tUnbekannter Wert\tK\tObject A: \"K\" ist weder Zahl noch Makro mit "
         "Zahlenwert noch Rechenausdruck; es zählt als 0.\n",
         ""},
        {{"--pruefen", "fehlt.ini"}, 2, "", "Fehler beim Laden von \"fehlt.ini\": Die Datei \"fehlt.ini\""},
        {{"--pruefen", "kaputt.ini"},
         2,
         "",
         "Fehler beim Laden von \"kaputt.ini\": Zeile 3 (Object A): \"BuildCost = 5-\" \xE2\x80\x93 \"5-\" ist keine "
         "Zahl.\n"},
        {{"--pruefen", "leer.ini"}, 2, "", "Fehler beim Laden von \"leer.ini\": Die Datei ist leer"},
        {{"--pruefen", "binaer.ini"}, 2, "", "Fehler beim Laden von \"binaer.ini\": Die Datei enth\xC3\xA4lt kein einziges"},
        {{"--pruefen", "fremd.ini"}, 2, "", "Fehler beim Laden von \"fremd.ini\": Die Datei enth\xC3\xA4lt kein einziges"},
    };
    for (const auto& c : cases) {
        std::string out, err;
        EXPECT_EQ(check(c.args, out, err), c.code) << c.args.back();
        EXPECT_EQ(out, c.out) << c.args.back();
        EXPECT_EQ(err.substr(0, c.errStart.size()), c.errStart) << c.args.back();
    }
    // Like every load, the check writes the list files and the notes file.
    EXPECT_EQ(dir.read("Variablen/Alle.txt"), "A\r\n");
    // hinweis.ini is the second case and the last one that loads. The five failing cases after it
    // leave its files in place, so this check depends on the order of the table.
    EXPECT_NE(dir.read("Variablen/Hinweise.txt").find("1 Hinweis zu \"hinweis.ini\""), std::string::npos);
}

// List files that cannot be written (a folder stands in their place, which
// fails even for root) leave the check whole: its notes, its exit code, and
// one line on what was not written.
TEST(CheckCommand, ListFilesNotWrittenLeaveTheCheckWhole) {
    TempWorkDir dir;
    dir.write("sauber.ini", crlf({"; Kopf", "Object A"}));
    dir.write("hinweis.ini", crlf({"; Kopf", "Object A", "  BuildCost = K"}));
    std::filesystem::create_directory("Variablen/Alle.txt");
    std::filesystem::create_directory("Variablen/Hinweise.txt");
    // The line names both files that were not written but gives the reason for the first only. It
    // goes to the error output and leaves the exit code at 0 or 1.
    const std::string line =
        "Hinweis: Nicht gespeichert: Alle.txt, Hinweise.txt. Die Datei \"Variablen/Alle.txt\" kann nicht ersetzt "
        "werden: das ist ein Ordner.\n";
    std::string out, err;
    EXPECT_EQ(check({"--pruefen", "sauber.ini"}, out, err), 0);
    EXPECT_EQ(out, "Keine Hinweise zu \"sauber.ini\".\n");
    EXPECT_EQ(err, line);
    EXPECT_EQ(check({"--pruefen", "hinweis.ini"}, out, err), 1);
    EXPECT_EQ(out.rfind("1 Hinweis zu \"hinweis.ini\".\n3\t", 0), 0u) << out;
    EXPECT_EQ(err, line);
    EXPECT_EQ(dir.read("Variablen/Einheiten.txt"), "");
}

// A build script checks what it ships: the file, even where a copy that
// fits it stands at its copy path.
TEST(CheckCommand, ReadsTheFileNeverACopy) {
    TempWorkDir dir;
    dir.write("daten.ini", crlf({"; Kopf", "Object A", "  BuildCost = FEHLT"}));
    // The copy lacks the line with FEHLT. If the check read it, there would be no note and the
    // exit code would be 0.
    dir.write(copyPath("daten.ini"), crlf({recordLine(*recordOf("daten.ini")), "Object A"}));
    // Makes sure the copy would be taken by an ordinary load; a copy that is out of date would
    // prove nothing.
    ASSERT_EQ(findCopy(kVariablen, "daten.ini").state, FoundCopy::State::Current);
    std::string out, err;
    EXPECT_EQ(check({"--pruefen", "daten.ini"}, out, err), 1);
    EXPECT_EQ(out.rfind("1 Hinweis zu \"daten.ini\".\n3\t", 0), 0u) << out;
}

// The filter of the check and of the notes window: a folder's name at any
// depth, never the file's own name; a path from the folder read.
TEST(NoteFilter, KindsFoldersAndPaths) {
    auto note = [](NoteKind kind, std::string file) {
        LoadNote n;
        n.kind = kind;
        n.file = std::move(file);
        return n;
    };
    // The two paths are chosen as a pair: "obsolete" is a folder in the first, written with a
    // capital, and only the file's own name in the second.
    const LoadNote old = note(NoteKind::UnknownValue, "data/ini/Obsolete/alt.ini");
    const LoadNote unit = note(NoteKind::RestIgnored, "data/ini/einheiten/obsolete.ini");
    const LoadNote own = note(NoteKind::UnknownValue, "");  // a line of a single data file
    struct Case {
        NoteFilter filter;
        bool old, unit, own;
    };
    // Each filter lists the kinds to show, where none means every kind, and the folders to leave
    // out. "obsolete" hides only the first note, whatever the case of its letters.
    // "data/ini/obsolete/alt" hides nothing, as it leads to a file and not to a folder. "ini" is a
    // folder of both paths and hides both, while the note without a path has no folder that could
    // match.
    const Case cases[] = {
        {{}, true, true, true},
        {{{NoteKind::RestIgnored}, {}}, false, true, false},
        {{{}, {"obsolete"}}, false, true, true},
        {{{}, {"data/ini/obsolete/"}}, false, true, true},
        {{{}, {"data\\ini\\obsolete"}}, false, true, true},
        {{{}, {"data/ini/obsolete/alt"}}, true, true, true},
        {{{}, {"ini"}}, false, false, true},
        {{{NoteKind::UnknownValue}, {"einheiten"}}, true, false, true},
    };
    for (const Case& c : cases) {
        // Adds the folders of the filter to each failure message of this round, since the checks
        // alone do not say which case failed.
        SCOPED_TRACE(testing::PrintToString(c.filter.leftOut));
        EXPECT_EQ(noteShown(old, c.filter), c.old);
        EXPECT_EQ(noteShown(unit, c.filter), c.unit);
        EXPECT_EQ(noteShown(own, c.filter), c.own);
    }
    // Scripts name each kind by its own id; the window's text works too.
    for (int k = 0; k < kNoteKindCount; ++k) {
        const auto kind = static_cast<NoteKind>(k);
        // Going to the name and back also shows that no two kinds share an id or a text, since the
        // lookup could return only one of them.
        EXPECT_EQ(noteKindNamed(noteKindId(kind)), kind) << noteKindId(kind);
        EXPECT_EQ(noteKindNamed(noteKindText(kind)), kind) << noteKindText(kind);
    }
    EXPECT_EQ(noteKindNamed("REST-IGNORIERT"), NoteKind::RestIgnored);
    // The beginning of an id is not enough; a name that fits no kind gives an empty result.
    EXPECT_EQ(noteKindNamed("rest"), std::nullopt);
}

}  // namespace
