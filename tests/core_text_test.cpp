// Line splitting, encoding, cleaning, the progress thresholds and the one
// file writer.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "loader/line_breaks.h"
#include "loader/line_text.h"
#include "loader/optimize.h"
#include "loader/scanner.h"
#include "loader/text_file.h"
#include "test_support.h"

namespace {

using Lines = std::vector<std::string>;

TEST(TextHelpers, FoldOnlyAToZAndTrimControlCodes) {
    EXPECT_EQ(foldedCopy("GONDOR Soldat \xC3\x84Z"), "gondor soldat \xC3\x84z");  // "Ä" stays
    EXPECT_TRUE(equalIgnoringCase("Rohan_Archer", "ROHAN_archer"));
    EXPECT_FALSE(equalIgnoringCase("\xC3\xA4", "\xC3\x84"));
    EXPECT_TRUE(equalsFolded("Mordor", "mordor"));
    EXPECT_FALSE(equalsFolded("Mordor", "Mordor"));  // the second must be folded already
    EXPECT_TRUE(startsWithFolded("HTTPS://x", "https://"));
    EXPECT_EQ(trim(" \t\r\n a b \x01"), "a b");
    EXPECT_EQ(trim("\xC3\xA4 "), "\xC3\xA4");  // bytes of a multi-byte character are no blanks
    EXPECT_EQ(trim(" \t "), "");
}

TEST(SplitLines, AllThreeLineEnds) {
    EXPECT_EQ(splitLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(splitLines("a\r\n"), (Lines{"a"}));
    EXPECT_EQ(splitLines("a\n\nb\r\r\n"), (Lines{"a", "", "b", ""}));
    EXPECT_EQ(splitLines(""), Lines{});
    EXPECT_EQ(splitLines("\r\n"), (Lines{""}));
    EXPECT_EQ(splitLines(std::string("x\0y\nz", 5)), (Lines{std::string("x\0y", 3), "z"}));
    // The scanner counts lines for its progress bar the same way.
    // The views of a large file's lines are the same lines.
    for (const char* text : {"a\r\nb\nc\rd", "a\r\n", "a\n\nb\r\r\n", "", "\r\n", "\r\r\n\n"}) {
        EXPECT_EQ(countLines(text), splitLines(text).size()) << text;
        const std::vector<std::string_view> views = splitLineViews(text);
        EXPECT_EQ(Lines(views.begin(), views.end()), splitLines(text)) << text;
    }
    // Fed in pieces, also with a CR LF pair split between two of them.
    const std::string text = "eins\r\nzwei\rdrei\n\r\nvier f\xC3\xBCnf sechs sieben\r";
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        LineCounter counter;
        counter.feed(std::string_view(text).substr(0, cut));
        counter.feed(std::string_view(text).substr(cut));
        EXPECT_EQ(counter.count(), splitLines(text).size()) << cut;
    }
}

TEST(CleanLine, CommentsTabsAndBlanks) {
    struct Case { const char* raw; const char* cleaned; };
    const Case cases[] = {
        {"  BuildCost = 300  ", "BuildCost = 300"},
        {"\tMaxHealth\t=\t200", "MaxHealth = 200"},
        {"Damage = 50 // Kommentar ; mehr", "Damage = 50"},
        {"Damage = 50 ; Kommentar // mehr", "Damage = 50"},
        {"\"Text; mit Semikolon\"", "\"Text"},
        {"\"http://x\"", "\"http:"},
        {"; nur Kommentar", ""},
        {"   ", ""},
    };
    std::string out;
    for (const auto& c : cases) {
        cleanLine(c.raw, out);
        EXPECT_EQ(out, c.cleaned) << c.raw;
    }
}

// Every reader of data lines cuts the comment at the same place: the
// load, the optimized copy, the edits and the Herkunft.
TEST(CommentStart, FirstOfBothMarksAndTheReadersAgree) {
    struct Case { const char* line; std::size_t start; };
    const Case cases[] = {
        {"Damage = 50 // x ; y", 12},
        {"Damage = 50 ; x // y", 12},
        {"Damage = 50", 11},
        {"A=1//x", 3},
        {"A=1;//x", 3},
        {"A=1/2", 5},  // a single "/" starts nothing
        {"", 0},
    };
    for (const auto& c : cases) {
        const std::string_view line = c.line;
        EXPECT_EQ(commentStart(line), c.start) << c.line;
        std::string cleaned;
        cleanLine(line, cleaned);
        EXPECT_EQ(cleaned, trim(line.substr(0, c.start))) << c.line;
        EXPECT_EQ(processedLine(line), line.substr(0, c.start)) << c.line;
    }
}

TEST(ToUtf8, KeepsUtf8AndConvertsWindows1252) {
    std::string out;
    toUtf8("Geb\xC3\xA4ude", out);
    EXPECT_EQ(out, "Geb\xC3\xA4ude");
    toUtf8("Geb\xE4ude \x80 \x93x\x94", out);  // Windows-1252 a-umlaut, euro, quotes
    EXPECT_EQ(out, "Geb\xC3\xA4ude \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D");
    toUtf8("\xC3", out);  // cut-off sequence
    EXPECT_EQ(out, "\xC3\x83");
    toUtf8("\xED\xA0\x80", out);  // encoded surrogate is not UTF-8
    EXPECT_EQ(out, "\xC3\xAD\xC2\xA0\xE2\x82\xAC");
}

TEST(BlankInsensitivePrefix, Behaviours) {
    EXPECT_TRUE(startsWithIgnoringBlanks("Behavior = HordeContain ModuleTag_01", "Behavior=HordeContain"));
    EXPECT_TRUE(startsWithIgnoringBlanks("B e h avior=HordeContainX", "Behavior=HordeContain"));
    EXPECT_FALSE(startsWithIgnoringBlanks("Behavior = Horde", "Behavior=HordeContain"));
    EXPECT_TRUE(equalsIgnoringBlanks(" Stance Aggressive ", "StanceAggressive"));
    EXPECT_FALSE(equalsIgnoringBlanks("StanceAggressiveX", "StanceAggressive"));
}

// The steps the bar takes while a file of `count` lines is scanned.
std::vector<int> progressSteps(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += "x\n";
    Registries data;
    CategoryLists lists;
    StringList nuggets;
    Scanner scanner(data, lists, nuggets);
    std::vector<int> steps;
    scanner.scan(text, [&](int step) { steps.push_back(step); });
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], static_cast<int>(i + 1));
    return steps;
}

TEST(Progress, Thresholds) {
    // 1000 lines: one step per line from the second line on.
    EXPECT_EQ(progressSteps(1000).size(), 999u);
    for (int step = 1; step < 1000; ++step) EXPECT_EQ(progressThreshold(1000, step), step);
    // Fewer lines: the threshold of step 1 falls on index 0, where the bar
    // takes no step, so it never moves.
    EXPECT_EQ(progressThreshold(400, 1), 0);
    EXPECT_TRUE(progressSteps(400).empty());
    // 2000 lines: every second line; ties round to even.
    EXPECT_EQ(progressThreshold(2000, 1), 2);
    EXPECT_EQ(progressThreshold(2500, 1), 2);   // 2.5 -> 2
    EXPECT_EQ(progressThreshold(2500, 3), 8);   // 7.5 -> 8
    EXPECT_EQ(progressSteps(2500).size(), 999u);
    // Never more than 1000 moves, however long the file.
    EXPECT_EQ(progressSteps(100000).size(), 999u);
}

// ---- the file writer ---------------------------------------------------------

namespace fs = std::filesystem;

// Whatever goes wrong while a file is replaced, the old file stays whole
// and no temporary file is left behind; the user reads why in German.
TEST(FileWriter, FailureLeavesTheOldFileWhole) {
    const struct {
        const char* what;
        WriteStep step;
        int error;
        const char* reason;
    } cases[] = {
        {"disk full halfway", WriteStep::Writing, ENOSPC,
         "konnte nicht vollst\xC3\xA4ndig geschrieben werden: kein Platz mehr auf dem Datentr\xC3\xA4ger."},
        {"refused at the rename", WriteStep::Renaming, EACCES, "kann nicht ersetzt werden: keine Berechtigung."},
    };
    for (const auto& c : cases) {
        TempWorkDir dir;
        dir.write("Variablen/Einstellungen.txt", "/alt/daten.ini\r\nZeile 2\r\n");
        setWriteFaultHook([&](WriteStep step) { return step == c.step ? c.error : 0; });
        try {
            writeTextLines("Variablen/Einstellungen.txt", {"/neu/daten.ini", "Zeile 2"});
            ADD_FAILURE() << c.what;
        } catch (const FileError& e) {
            EXPECT_EQ(e.what(), "Die Datei \"Variablen/Einstellungen.txt\" " + std::string(c.reason)) << c.what;
        }
        setWriteFaultHook({});
        EXPECT_EQ(dir.read("Variablen/Einstellungen.txt"), "/alt/daten.ini\r\nZeile 2\r\n") << c.what;
        for (const auto& entry : fs::directory_iterator("Variablen"))
            EXPECT_NE(entry.path().extension(), ".tmp") << c.what << ": " << entry.path();
    }
}

TEST(FileWriter, ReplacesTheFileAndKeepsItsPermissions) {
    TempWorkDir dir;
    dir.write("liste.txt", "alt\r\n");
    fs::permissions("liste.txt", fs::perms::owner_read | fs::perms::owner_write);
    writeFile("liste.txt", "neu\r\n");
    EXPECT_EQ(dir.read("liste.txt"), "neu\r\n");
#ifndef _WIN32  // Windows keeps no permission bits of this kind
    EXPECT_EQ(fs::status("liste.txt").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
#endif
    writeFile("neu.txt", "");
    EXPECT_EQ(fs::file_size("neu.txt"), 0u);

    // A folder in the target's place: root may write anywhere, but not there.
    fs::create_directory("Ordner");
    EXPECT_THROW(writeFile("Ordner", "x"), FileError);
    EXPECT_TRUE(fs::is_directory("Ordner"));
    try {
        writeFile("fehlt/datei.txt", "x");
        FAIL();
    } catch (const FileError& e) {
        EXPECT_STREQ(e.what(), "Die Datei \"fehlt/datei.txt\" kann nicht erstellt werden: Datei oder Ordner nicht "
                               "vorhanden.");
    }
}

}  // namespace
