// Line splitting, encoding, cleaning and the progress thresholds.

#include <gtest/gtest.h>

#include "loader/line_breaks.h"
#include "loader/line_text.h"
#include "loader/scanner.h"
#include "loader/text_file.h"

namespace {

using Lines = std::vector<std::string>;

TEST(SplitLines, AllThreeLineEnds) {
    EXPECT_EQ(splitLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(splitLines("a\r\n"), (Lines{"a"}));
    EXPECT_EQ(splitLines("a\n\nb\r\r\n"), (Lines{"a", "", "b", ""}));
    EXPECT_EQ(splitLines(""), Lines{});
    EXPECT_EQ(splitLines("\r\n"), (Lines{""}));
    EXPECT_EQ(splitLines(std::string("x\0y\nz", 5)), (Lines{std::string("x\0y", 3), "z"}));
    // The scanner counts lines for its progress bar the same way.
    for (const char* text : {"a\r\nb\nc\rd", "a\r\n", "a\n\nb\r\r\n", "", "\r\n", "\r\r\n\n"})
        EXPECT_EQ(countLines(text), splitLines(text).size()) << text;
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
    // Fewer lines: the threshold of step 1 falls on index 0, which is never
    // scanned, so the bar never moves.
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

}  // namespace
