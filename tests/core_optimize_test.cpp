// The optimized copy: which lines it keeps and in what form, how its file
// is written, and that loading it gives exactly what loading the data file
// gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "loader/data_file.h"
#include "loader/load.h"
#include "loader/optimize.h"
#include "loader/platform.h"
#include "loader/text_file.h"
#include "copy_check.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

std::string copyOf(const Lines& dataLines) {
    const std::string text = crlf(dataLines);
    return optimizedText(text, dataLines.size());
}


TEST(OptimizedCopy, ProcessedLineIsTrimmedThenCutAtSemicolonThenAtSlashes) {
    struct Case {
        std::string raw;
        std::string processed;
    };
    const Case cases[] = {
        {"   #define X 5 ; Kommentar", "#define X 5 "},  // the blank before ";" stays
        {";#define X 5", ""},
        {"\t\x01 Wert = 1 \x1f", "Wert = 1"},  // codes 0 to 32 at both ends
        {"a // b ; c", "a "},
        {"a ; b // c", "a "},
        {"a /;/ b", "a /"},
        {"\"Text mit // Schnitt\"", "\"Text mit "},
        {"Gr\xE4\xDF" "e = 1", "Gr\xE4\xDF" "e = 1"},  // bytes unchanged
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(processedLine(c.raw), c.processed) << c.raw;
}

TEST(OptimizedCopy, KeepsTheStretchFromTheFirstDefineToTheFirstFunction) {
    struct Case {
        const char* what;
        Lines data;
        Lines copy;
    };
    const Case cases[] = {
        {"no #define: empty copy", {"; Kopf", "Object A", "End"}, {}},
        {"function before the first #define", {"; Kopf", "function f()", "#define X 1", "Object A"}, {}},
        // Lines before the stretch stay as empty lines: the copy's lines
        // keep the file's numbers.
        {"\";\" before #define does not start",
         {"; Kopf", ";#define X 1", "Object A", "  #define Y 2 ; Kommentar", "Object B"},
         {"", "", "#define Y 2 ", "Object B"}},
        {"function with more letters ends, the line not copied",
         {"; Kopf", "#define X 1", "Object A", "functional = 1", "Object B"},
         {"#define X 1", "Object A"}},
        {"Function with a capital letter does not end",
         {"; Kopf", "#define X 1", "Function f", "Object A"},
         {"#define X 1", "Function f", "Object A"}},
        {"empty and comment-only lines stay as empty lines",
         {"; Kopf", "#define X 1", "", "   ; nur Kommentar", "// auch", "\tObject A"},
         {"#define X 1", "", "", "", "Object A"}},
        // The load reads the label line of a string-table entry whole.
        {"label line of an entry keeps its comment",
         {"; Kopf", "#define X 1", "  OBJECT:A ; Notiz", "\"Text\" ; c", "; Notiz", "\"Ohne Label\""},
         {"#define X 1", "OBJECT:A ; Notiz", "\"Text\" ", "; Notiz", "\"Ohne Label\""}},
        // ... and a line naming MeleeBehavior before an "End".
        {"MeleeBehavior before End keeps its comment",
         {"; Kopf", "#define X 1", "  StanceAggressive ; MeleeBehavior", "  End", "x ; MeleeBehavior", "y"},
         {"#define X 1", "StanceAggressive ; MeleeBehavior", "End", "x ", "y"}},
        // The record line takes the place of line 1.
        {"#define in the first line is not taken over", {"#define X 1", "#define Y 2"}, {"#define Y 2"}},
    };
    for (const auto& c : cases) EXPECT_EQ(copyOf(c.data), crlf(c.copy)) << c.what;
}

TEST(OptimizedCopy, LinesEndAtCrLfLfOrCr) {
    EXPECT_EQ(optimizedText("; Kopf\n#define A 1\rObject B\r\nEnd", 4), crlf({"#define A 1", "Object B", "End"}));
}

TEST(OptimizedCopy, ProgressStepsOncePerLineAtMost1000Times) {
    for (std::size_t count : {10u, 3000u}) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += "#define X 1\r\n";
        std::vector<int> positions;
        optimizedText(text, count, [&](int p) { positions.push_back(p); });
        // A small file: the second threshold falls on the first line too, so
        // the bar stops after one step; a large one walks all 1000.
        std::vector<int> expected(count < 1000 ? 1 : 1000);
        for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i) + 1;
        EXPECT_EQ(positions, expected) << count;
    }
}

TEST(OptimizedCopy, WholeExtentKeepsEveryLineButTheFirst) {
    const Lines data{"; Kopf", "Object A ; vor dem Makro", "#define X 1", "function f", "Object B // danach"};
    EXPECT_EQ(optimizedText(crlf(data), data.size(), {}, CopyExtent::Whole),
              crlf({"Object A ", "#define X 1", "function f", "Object B "}));
}

TEST(OptimizedCopy, RecordLineNamesSizeTimeAndPathAndReadsBack) {
    TempWorkDir dir;
    dir.write("daten.ini", "; Kopf\r\n");
    const std::optional<CopyRecord> record = recordOf("daten.ini");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->size, 8u);
    EXPECT_EQ(platform::toPath(record->path), platform::toPath(dir.path()) / "daten.ini");
    const std::string line = recordLine(*record);
    EXPECT_EQ(line.rfind("; ", 0), 0u) << "the load must drop it as a comment";
    EXPECT_EQ(parseRecordLine(line), record);
    // The record of an earlier version, whose copies had lines of their own.
    const char* earlier = "; Optimierte Kopie | Gr\xC3\xB6\xC3\x9F" "e 8 | \xC3\x84nderung 1 | Datei /daten.ini";
    for (const char* other : {"", "#define X 1", "; Optimierte Kopie | Gr\xC3\xB6\xC3\x9F" "e x", earlier})
        EXPECT_FALSE(parseRecordLine(other)) << other;
    EXPECT_FALSE(recordOf("fehlt.ini"));
}

const Lines kSmallData{"; Kopf", "  #define A 1 // x", "Object Gro\xDF", "  BuildCost = A", "End", "function f",
                       "  lokal = 1"};

TEST(OptimizedCopy, WritesTheCopyUnderTheNameTheNextStartLooksFor) {
    TempWorkDir dir;
    dir.write("daten.ini", crlf(kSmallData));
    // The read during the action moves this file's last-access time.
    lastAccessBeforeModification("daten.ini");
    const CopyOutcome outcome = writeOptimizedCopy({"daten.ini"});
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.extent, CopyExtent::Stretch);
    EXPECT_EQ(outcome.path, copyPath("daten.ini"));
    EXPECT_NE(outcome.message.find("erfolgreich"), std::string::npos);
    const auto written = copies(dir);
    ASSERT_EQ(written.size(), 1u);  // no temporary file is left behind
    EXPECT_EQ(written.begin()->second, crlf({recordLine(*recordOf("daten.ini")), "#define A 1 ", "Object Gro\xDF",
                                            "BuildCost = A", "End"}));
    EXPECT_EQ(findCopy(kVariablen, "daten.ini").state, FoundCopy::State::Current);

    // Once more with the same time stamp: the same file is replaced.
    dir.write("daten.ini", crlf({"; Kopf", "#define B 2", "Object C"}));
    const CopyOutcome again = writeOptimizedCopy({"daten.ini"});
    EXPECT_EQ(again.path, copyPath("daten.ini"));
    EXPECT_EQ(dir.read(again.path), crlf({recordLine(*recordOf("daten.ini")), "#define B 2", "Object C"}));
}

TEST(OptimizedCopy, MissingCopyFolderIsCreated) {
    TempWorkDir dir;
    fs::remove("Variablen/Kopien");
    dir.write("daten.ini", crlf({"; Kopf", "#define A 1", "Object B"}));
    const CopyOutcome outcome = writeOptimizedCopy({"daten.ini"});
    EXPECT_TRUE(outcome.written);
    EXPECT_NE(dir.read(outcome.path).find("\r\n#define A 1\r\nObject B\r\n"), std::string::npos);
}

// Data outside the stretch would be lost with it: the copy keeps those
// lines and loads exactly what the file loads.
TEST(OptimizedCopy, DataOutsideTheStretchIsKept) {
    const Lines cases[] = {
        {"; Kopf", "#define K 5", "Object A", "  BuildCost = K", "function Skript()", "Object B", "  BuildCost = 7"},
        {"; Kopf", "Object Vorn", "  MaxHealth = 3", "#define K 5", "Object A", "  BuildCost = K"},
        {"; Kopf", "#define K 5", "Object A", "function f", "  BuildCost = 9"},  // a key for the last object
    };
    for (const Lines& data : cases) {
        SCOPED_TRACE(data[4]);
        TempWorkDir dir;
        dir.write("daten.ini", crlf(data));
        const std::string fromFile = dumpRegistries(*loadData({"daten.ini"}));
        const CopyOutcome outcome = writeOptimizedCopy({"daten.ini"});
        ASSERT_TRUE(outcome.written);
        EXPECT_EQ(outcome.extent, CopyExtent::Whole);
        EXPECT_NE(outcome.message.find("auch die Zeilen vor dem ersten #define und ab der ersten function-Zeile"),
                  std::string::npos);
        const LoadResult fromCopy = loadDataWithReport({"daten.ini"});
        EXPECT_EQ(fromCopy.fileRead, outcome.path);
        EXPECT_EQ(dumpRegistries(*fromCopy.data), fromFile);
    }
}

// Where not even the whole copy loads like the file (line 1 holds data: the
// label of a string-table entry or an object, and the record takes that
// line's place), no copy is written and an earlier one is taken away.
TEST(OptimizedCopy, CopyThatWouldLoadOtherwiseIsNotWritten) {
    const Lines cases[] = {
        {"OBJECT:A", "\"Anzeige\"", "#define K 5", "Object A", "  DisplayName = OBJECT:A"},
        {"Object Vorn", "End", "#define K 5", "Object A", "End"},
    };
    for (const Lines& data : cases) {
        SCOPED_TRACE(data[0]);
        TempWorkDir dir;
        dir.write("daten.ini", crlf(data));
        const CopyOutcome outcome = writeOptimizedCopy({"daten.ini"});
        EXPECT_FALSE(outcome.written);
        EXPECT_EQ(outcome.message,
                  "Es wurde keine optimierte Kopie erstellt: In Zeile 1 der Datei stehen Daten; in der Kopie steht "
                  "dort der Vermerk, aus welcher Datei sie gemacht ist.\r\nDie Datei wird weiterhin selbst gelesen.");
        EXPECT_TRUE(copies(dir).empty());
        EXPECT_EQ(loadDataWithReport({"daten.ini"}).fileRead, "daten.ini");
    }
}

TEST(OptimizedCopy, FailuresWriteNothing) {
    struct Case {
        const char* what;
        std::function<void(TempWorkDir&)> arrange;
        std::string dataFile;
        std::string messagePart;
    };
    const Case cases[] = {
        {"Optimieren.txt missing", [](TempWorkDir&) { fs::remove("Variablen/Optimieren.txt"); }, "daten.ini",
         "Optimieren.txt"},
        {"Optimieren.txt with one line", [](TempWorkDir& d) { d.write("Variablen/Optimieren.txt", "#define\r\n"); },
         "daten.ini", "mindestens zwei Zeilen"},
        {"no file chosen", [](TempWorkDir&) {}, "", "keine Datei"},
        {"data file missing", [](TempWorkDir&) {}, "fehlt.ini", "fehlt.ini"},
        {"copy folder is a file",
         [](TempWorkDir& d) {
             fs::remove("Variablen/Kopien");
             d.write("Variablen/Kopien", "");
         },
         "daten.ini", "Kopien"},
        {"no object", [](TempWorkDir& d) { d.write("daten.ini", crlf({"; Kopf", "#define A 1"})); }, "daten.ini",
         "kein einziges Object"},
        {"empty file", [](TempWorkDir& d) { d.write("daten.ini", ""); }, "daten.ini", "leer"},
        {"error in the data",
         [](TempWorkDir& d) { d.write("daten.ini", crlf({"; Kopf", "#define A 1", "Object B", "BuildCost = 1.2.3"})); },
         "daten.ini", "Zeile 4 (Object B)"},
    };
    for (const auto& c : cases) {
        TempWorkDir dir;
        dir.write("daten.ini", crlf({"; Kopf", "#define A 1", "Object B"}));
        c.arrange(dir);
        try {
            writeOptimizedCopy({c.dataFile});
            ADD_FAILURE() << c.what;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << c.what << ": " << e.what();
        }
        EXPECT_TRUE(copies(dir).empty()) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Which copy a load reads

const Lines kPriced{"; Kopf", "#define KOSTEN 120", "Object A", "  BuildCost = KOSTEN"};

// Copies written before copies carried a record begin with the first macro;
// they may be older than the file and are never read.
TEST(CopyChoice, CopyFromAnEarlierVersionIsOutdated) {
    TempWorkDir dir;
    dir.write("daten.ini", crlf(kPriced));
    dir.write(copyPath("daten.ini"), crlf({"#define KOSTEN 99", "Object A", "BuildCost = KOSTEN"}));
    EXPECT_EQ(findCopy(kVariablen, "daten.ini").state, FoundCopy::State::Outdated);
    const LoadResult result = loadDataWithReport({"daten.ini"});
    EXPECT_EQ(result.fileRead, "daten.ini");
    EXPECT_EQ(result.data->ObjectList[0]->BuildCost, 120);
    EXPECT_NE(result.copyNotice.find("passt nicht mehr zur Datei"), std::string::npos);
    EXPECT_NE(result.copyNotice.find("Laden Optimieren"), std::string::npos);
}

// An editor may keep the last-access time, which names the copy: the
// record still tells the copy from the file.
TEST(CopyChoice, EditedFileIsReadNotItsOldCopy) {
    TempWorkDir dir;
    dir.write("daten.ini", crlf(kPriced));
    const std::string copy = writeOptimizedCopy({"daten.ini"}).path;
    ASSERT_EQ(loadDataWithReport({"daten.ini"}).fileRead, copy);

    const FileTime before = lastAccessOf("daten.ini");
    dir.write("daten.ini", crlf({"; Kopf", "#define KOSTEN 150", "Object A", "  BuildCost = KOSTEN"}));
    setLastAccess("daten.ini", before);
    ASSERT_EQ(copyPath("daten.ini"), copy);  // the same name as before

    const LoadResult result = loadDataWithReport({"daten.ini"});
    EXPECT_EQ(result.fileRead, "daten.ini");
    EXPECT_EQ(result.data->ObjectList[0]->BuildCost, 150);
    EXPECT_FALSE(result.copyNotice.empty());
}

// A copy names its file: another file that meets the same copy name (its
// last-access time) does not read it.
TEST(CopyChoice, CopyOfAnotherFileIsNotRead) {
    TempWorkDir dir;
    dir.write("daten.ini", crlf(kPriced));
    const std::string copy = writeOptimizedCopy({"daten.ini"}).path;
    fs::copy_file("daten.ini", "andere.ini");
    dir.write(copyPath("andere.ini"), dir.read(copy));
    EXPECT_EQ(findCopy(kVariablen, "andere.ini").state, FoundCopy::State::Outdated);
    EXPECT_EQ(loadDataWithReport({"andere.ini"}).fileRead, "andere.ini");
}

// ---------------------------------------------------------------------------
// Loading the copy gives the same registries and list files as the data file.

// Its first macro is a cost that objects use, and one label carries a comment.
TEST(OptimizedCopyEquivalence, EveryBlockFixture) {
    expectCopyLoadsLikeTheFile("every block", readSource(std::string(FIXTURE_DIR) + "/every_block.ini"));
}

TEST(OptimizedCopyEquivalence, SampleData) {
    const std::string sample = readSource(std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini");
    expectCopyLoadsLikeTheFile("sample data", sample);
    // Without its placeholder the first macro is a cost that objects use.
    expectCopyLoadsLikeTheFile("sample data without placeholder",
                               withoutLine(sample, "#define BRUMLOK_BEISPIELDATEN"));
}

}  // namespace
