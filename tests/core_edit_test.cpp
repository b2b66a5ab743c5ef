// What-if edits on the data files' own bytes: a new value replaces the old
// one and nothing else, undo gives what the other edits give alone, the diff
// has exact hunks, the write-back refuses a file changed since the load, and
// a value the loader cannot read is refused.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "edit/edit_files.h"
#include "edit/edit_list.h"
#include "edit/unified_diff.h"
#include "edit/value_check.h"
#include "edit/value_range.h"
#include "loader/text_file.h"
#include "test_support.h"

namespace {

constexpr auto npos = EditRequest::npos;

EditRequest token(std::size_t line, std::string oldText, std::string newText) {
    return {"daten.ini", line, npos, 0, std::move(oldText), std::move(newText)};
}

EditRequest span(std::size_t line, std::size_t start, std::size_t length, std::string oldText, std::string newText) {
    return {"daten.ini", line, start, length, std::move(oldText), std::move(newText)};
}

EditList listOf(const std::string& bytes) {
    EditList list;
    list.addFile("daten.ini", bytes, SourceStamp{"daten.ini", bytes.size(), 1, false});
    return list;
}

// The message of the EditError that `f` throws, or "" when none is thrown.
template <class F>
std::string refusal(F&& f) {
    try {
        f();
    } catch (const EditError& e) {
        return e.what();
    }
    return "";
}

// A Windows-1252 file with CR LF: "Waldläufer", "für Größe" in the comments.
const std::string kCp1252 =
    "; Testdaten\r\n"
    "#define WALDLAEUFER_LEBEN 200\r\n"
    "Object Waldl\xE4" "ufer\r\n"
    "  MaxHealth = WALDLAEUFER_LEBEN ; Leben f\xFCr Gr\xF6\xDF" "e\r\n"
    "  BuildCost\t=\t150\t// Kosten\r\n"
    "End";

struct EditCase {
    const char* name;
    std::string before;
    EditRequest request;
    std::string after;
};

TEST(Edit, ReplacesOnlyTheValue) {
    const std::vector<EditCase> cases = {
        {"a Windows-1252 line with CR LF keeps its bytes and comment", kCp1252,
         token(4, "WALDLAEUFER_LEBEN", "250"),
         "; Testdaten\r\n#define WALDLAEUFER_LEBEN 200\r\nObject Waldl\xE4ufer\r\n"
         "  MaxHealth = 250 ; Leben f\xFCr Gr\xF6\xDF" "e\r\n  BuildCost\t=\t150\t// Kosten\r\nEnd"},
        {"a new text with an umlaut is written in Windows-1252 there", kCp1252,
         token(4, "WALDLAEUFER_LEBEN", "St\xC3\xA4rke"),
         "; Testdaten\r\n#define WALDLAEUFER_LEBEN 200\r\nObject Waldl\xE4ufer\r\n"
         "  MaxHealth = St\xE4rke ; Leben f\xFCr Gr\xF6\xDF" "e\r\n  BuildCost\t=\t150\t// Kosten\r\nEnd"},
        {"and in UTF-8 in a UTF-8 line", "; x\nObject W\xC3\xA4" "chter\n  MaxHealth = 20 ; f\xC3\xBCr\n",
         token(3, "20", "St\xC3\xA4rke"), "; x\nObject W\xC3\xA4" "chter\n  MaxHealth = St\xC3\xA4rke ; f\xC3\xBCr\n"},
        {"tabs around the value, a // comment", kCp1252, token(5, "150", " 175 "),
         "; Testdaten\r\n#define WALDLAEUFER_LEBEN 200\r\nObject Waldl\xE4ufer\r\n"
         "  MaxHealth = WALDLAEUFER_LEBEN ; Leben f\xFCr Gr\xF6\xDF" "e\r\n  BuildCost\t=\t175\t// Kosten\r\nEnd"},
        {"a #define's value", kCp1252, token(2, "200", "220"),
         "; Testdaten\r\n#define WALDLAEUFER_LEBEN 220\r\nObject Waldl\xE4ufer\r\n"
         "  MaxHealth = WALDLAEUFER_LEBEN ; Leben f\xFCr Gr\xF6\xDF" "e\r\n  BuildCost\t=\t150\t// Kosten\r\nEnd"},
        {"the last line without an end", "; x\nA = 1\nB = 2", token(3, "2", "30"), "; x\nA = 1\nB = 30"},
        {"lines ended by CR alone", "; x\rA = 1\rB = 2\r", token(2, "1", "10"), "; x\rA = 10\rB = 2\r"},
        {"a span in bytes, behind a Windows-1252 letter", "; x\r\nName = \xE4 5 5\r\n", span(2, 11, 1, "5", "6"),
         "; x\r\nName = \xE4 5 6\r\n"},
    };
    for (const EditCase& c : cases) {
        EditList list = listOf(c.before);
        EXPECT_TRUE(list.add(c.request)) << c.name;
        EXPECT_EQ(list.editedBytes("daten.ini"), c.after) << c.name;
        EXPECT_EQ(list.loadedBytes("daten.ini"), c.before) << c.name;
    }
}

TEST(Edit, RefusesWhatWouldChangeMoreThanTheValue) {
    struct Case {
        EditRequest request;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {token(4, "WALDLAEUFER_LEBEN", "\xCE\xA9"), "Das Zeichen \"\xCE\xA9\" l\xC3\xA4sst sich in Zeile 4"},
        {token(4, "WALDLAEUFER_LEBEN", "250 ; alt"), "weder \";\" noch \"//\""},
        {token(4, "WALDLAEUFER_LEBEN", "2//5"), "weder \";\" noch \"//\""},
        {token(4, "WALDLAEUFER_LEBEN", "250\r\nMaxHealth = 1"), "keinen Zeilenumbruch"},
        {token(4, "WALDLAEUFER_LEBEN", "  "), "Der neue Wert ist leer."},
        {token(4, "WALDLAEUFER_LEBEN", "\xFF"), "kein g\xC3\xBCltiger Text"},
        {token(4, "WALDLAEUFE", "250"), "\"WALDLAEUFE\" steht nicht als Wert in Zeile 4 von \"daten.ini\""},
        {token(4, "Leben", "250"), "steht nicht als Wert"},  // only in the comment
        {token(9, "1", "2"), "Die Datei \"daten.ini\" hat keine Zeile 9."},
        {span(4, 14, 17, "WALDLAEUFER_LEBEX", "250"), "steht an dieser Stelle nicht"},
        {span(4, 34, 5, "Leben", "250"), "im Kommentar"},
        {{"andere.ini", 1, npos, 0, "1", "2"}, "geh\xC3\xB6rt nicht zu den geladenen Daten"},
    };
    for (const Case& c : cases) {
        EditList list = listOf(kCp1252);
        EXPECT_NE(refusal([&] { list.add(c.request); }).find(c.reason), std::string::npos)
            << c.request.OldText << " -> " << c.request.NewText << ": " << refusal([&] { list.add(c.request); });
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(list.editedBytes("daten.ini"), kCp1252);
    }

    // A value that stands twice is named by its place.
    EditList twice = listOf("; x\nArmor = SLASH 50% PIERCE 50%\n");
    EXPECT_NE(refusal([&] { twice.add(token(2, "50%", "40%")); }).find("steht mehrmals"), std::string::npos);
    EXPECT_TRUE(twice.add(span(2, 25, 3, "50%", "40%")));
    EXPECT_EQ(twice.editedBytes("daten.ini"), "; x\nArmor = SLASH 50% PIERCE 40%\n");

    // A Windows-1252 line that would turn into valid UTF-8 would be read
    // otherwise: "\xC3" ("Ã") before "\xA4" reads as one "ä" in UTF-8.
    EditList turning = listOf("; x\nName = \xE4\xA4\n");
    EXPECT_NE(refusal([&] { turning.add(span(2, 7, 1, "\xC3\xA4", "\xC3\x83")); }).find("anders gelesen"),
              std::string::npos);
    EXPECT_TRUE(turning.empty());

    // The same text again changes nothing and is no edit.
    EditList same = listOf(kCp1252);
    EXPECT_FALSE(same.add(token(5, "150", "150")));
    EXPECT_TRUE(same.empty());
}

TEST(Edit, SeveralEditsInALineAndTheSameValueAgain) {
    EditList list = listOf("; x\r\nArmor = SLASH 50% PIERCE 25% ; alt\r\n");
    ASSERT_TRUE(list.add(token(2, "SLASH", "CRUSH")));
    ASSERT_TRUE(list.add(token(2, "25%", "125%")));
    // Places count in the line as it reads now: a value edited before is
    // named by its new text and length.
    ASSERT_TRUE(list.add(span(2, 25, 4, "125%", "7%")));
    ASSERT_TRUE(list.add(span(2, 14, 3, "50%", "60%")));
    EXPECT_EQ(list.editedBytes("daten.ini"), "; x\r\nArmor = CRUSH 60% PIERCE 7% ; alt\r\n");
    ASSERT_EQ(list.edits().size(), 4u);
    EXPECT_EQ(list.edits()[2].OldText, "125%");
    EXPECT_EQ(list.edits()[2].Start, 25u);  // in the line as loaded
    EXPECT_EQ(list.edits()[2].Length, 3u);
    EXPECT_NE(refusal([&] { list.add(span(2, 23, 3, "E 7", "1")); }).find("\xC3\xBC" "berschneidet"), std::string::npos);

    // Taking back the first edit of that value leaves the later one, which
    // now starts from the value as loaded.
    list.undo(1);
    EXPECT_EQ(list.editedBytes("daten.ini"), "; x\r\nArmor = CRUSH 60% PIERCE 7% ; alt\r\n");
    EXPECT_EQ(list.edits()[1].OldText, "25%");
    list.undoLast();
    list.undoLast();
    list.undoLast();
    EXPECT_EQ(list.editedBytes("daten.ini"), "; x\r\nArmor = SLASH 50% PIERCE 25% ; alt\r\n");
    EXPECT_NE(refusal([&] { list.undoLast(); }).find("keine \xC3\x84nderung"), std::string::npos);
}

TEST(Edit, UndoOfAnyEditGivesTheOthersAlone) {
    const std::vector<EditRequest> requests = {
        token(4, "WALDLAEUFER_LEBEN", "250"), token(2, "200", "180"), token(4, "250", "#ADD( 250 10 )"),
        token(5, "150", "1500"), token(5, "BuildCost", "BuildTime"),
    };
    EditList all = listOf(kCp1252);
    for (const EditRequest& r : requests) ASSERT_TRUE(all.add(r)) << r.OldText;
    for (std::size_t gone = 0; gone < all.edits().size(); ++gone) {
        EditList undone = all;
        undone.undo(gone);
        // The others, made on their own as they stand in the list.
        EditList others = listOf(kCp1252);
        for (std::size_t i = 0; i < all.edits().size(); ++i) {
            if (i == gone) continue;
            const ValueEdit& e = undone.edits()[i < gone ? i : i - 1];
            others.add(token(e.Line, e.OldText, e.NewText));
        }
        EXPECT_EQ(undone.editedBytes("daten.ini"), others.editedBytes("daten.ini")) << "without edit " << gone;

        // Redo puts it back at its place: the list reads as before the undo.
        undone.restore(gone, all.edits()[gone]);
        ASSERT_EQ(undone.edits().size(), all.edits().size());
        for (std::size_t i = 0; i < all.edits().size(); ++i) {
            EXPECT_EQ(undone.edits()[i].OldText, all.edits()[i].OldText) << gone << " " << i;
            EXPECT_EQ(undone.edits()[i].NewText, all.edits()[i].NewText) << gone << " " << i;
        }
        EXPECT_EQ(undone.editedBytes("daten.ini"), all.editedBytes("daten.ini")) << "edit " << gone << " again";
    }
    EditList back = all;
    while (!back.empty()) back.undoLast();
    EXPECT_EQ(back.editedBytes("daten.ini"), kCp1252);
    EXPECT_TRUE(back.changedFiles().empty());
}

TEST(Diff, HunksWithThreeLinesOfContext) {
    std::string before;
    for (int i = 1; i <= 20; ++i) before += "Zeile" + std::to_string(i) + (i == 3 ? " = 3 ; \xFC" : " = 1") + "\r\n";
    before += "Ende = 0";  // no line break
    EditList list = listOf(before);
    ASSERT_TRUE(list.add(token(3, "3", "4")));   // with line 9: one hunk, their contexts meet
    ASSERT_TRUE(list.add(token(9, "1", "2")));
    ASSERT_TRUE(list.add(token(21, "0", "5")));  // its own hunk, the last line without an end
    const std::string diff = fileDiff(list.loadedBytes("daten.ini"), list.editedBytes("daten.ini"), "daten.ini");
    EXPECT_EQ(diff,
              "--- a/daten.ini\n+++ b/daten.ini\n"
              "@@ -1,12 +1,12 @@\n"
              " Zeile1 = 1\r\n Zeile2 = 1\r\n-Zeile3 = 3 ; \xFC\r\n+Zeile3 = 4 ; \xFC\r\n"
              " Zeile4 = 1\r\n Zeile5 = 1\r\n Zeile6 = 1\r\n Zeile7 = 1\r\n Zeile8 = 1\r\n"
              "-Zeile9 = 1\r\n+Zeile9 = 2\r\n Zeile10 = 1\r\n Zeile11 = 1\r\n Zeile12 = 1\r\n"
              "@@ -18,4 +18,4 @@\n"
              " Zeile18 = 1\r\n Zeile19 = 1\r\n Zeile20 = 1\r\n"
              "-Ende = 0\n\\ No newline at end of file\n+Ende = 5\n\\ No newline at end of file\n");
    EXPECT_EQ(fileDiff(before, before, "daten.ini"), "");
    // A name with a blank ends at a TAB, as patch tools read it.
    EXPECT_EQ(fileDiff("a\n", "b\n", "Mein Mod/x.ini"),
              "--- a/Mein Mod/x.ini\t\n+++ b/Mein Mod/x.ini\t\n@@ -1 +1 @@\n-a\n+b\n");
}

TEST(Diff, PathsStayInsideTheBaseFolder) {
    EXPECT_EQ(patchPath("/mods/elben/data/ini/einheiten.ini", "/mods/elben"), "data/ini/einheiten.ini");
    EXPECT_EQ(patchPath("/mods/elben/data/../daten.ini", "/mods/elben/"), "daten.ini");
    EXPECT_EQ(patchPath("/mods/elben/daten.ini", folderOf("/mods/elben/daten.ini")), "daten.ini");
    for (const char* outside : {"/mods/zwerge/daten.ini", "/mods/elben/../zwerge/x.ini", "/mods/elben"})
        EXPECT_NE(refusal([&] { patchPath(outside, "/mods/elben"); }).find("liegt nicht im Ordner"), std::string::npos)
            << outside;
    EXPECT_NE(refusal([&] { patchPath("/mods/elben/a\nb.ini", "/mods/elben"); }).find("Steuerzeichen"),
              std::string::npos);
}

TEST(ValueCheck, RefusesWhatTheLoaderCannotRead) {
    const Registries data = scanLines({"#define ELBEN_LEBEN 200", "#define BONUS 10%", "Object Elbe", "End",
                                       "#define SPAETER 5"})
                                .data;
    struct Case {
        const char* old;
        const char* now;
        const char* reason;  // "" when accepted
        ValuePlace place = ValuePlace::Key;
        LineNo line = 0;
    };
    const std::vector<Case> cases = {
        {"200", "250", ""},
        {"200", " 250 ", ""},
        {"200", "ELBEN_LEBEN", ""},
        {"ELBEN_LEBEN", "#MULTIPLY( ELBEN_LEBEN 2 )", ""},
        {"20%", "BONUS", ""},
        {"20%", "-5.5%", ""},
        {"Min:3000", "Min:#ADD( 3000 500 )", ""},
        {"200", "", "Der neue Wert ist leer."},
        {"200", "ELBEN_LEBN", "\"ELBEN_LEBN\" ist weder Zahl noch Makro mit Zahlenwert noch Rechenausdruck."},
        {"200", "250 300", "\"250 300\" ist weder Zahl"},
        {"200", "#MAX( 1 2 )", "\"#MAX( 1 2 )\" ist kein Rechenausdruck, den der Loader kennt"},
        {"200", "1.2.3", "\"1.2.3\" ist keine Zahl."},
        {"200", "#DIVIDE( 1 0 )", "Division durch 0."},
        {"20%", "25", "ist ein Prozentwert; der neue muss auch einer sein"},
        {"20", "BONUS", "ist kein Prozentwert"},
        {"Min:3000", "4000", "der neue muss ebenso mit \"Min:\" beginnen."},
        {"200", "ELBEN_LEBEN", "Ein #define beh\xC3\xA4lt seinen Zahlenwert nur", ValuePlace::Define},
        {"200", "25%", "ist kein Prozentwert", ValuePlace::Define},
        {"200", "SPAETER", "Das Makro \"SPAETER\" steht erst in Zeile 6; hier ist es noch unbekannt.",
         ValuePlace::Key, 4},
        {"200", "SPAETER", "", ValuePlace::Key, 7},
    };
    for (const Case& c : cases) {
        const std::string reason = checkValueText(c.old, c.now, data, c.place, c.line);
        if (*c.reason == '\0') EXPECT_EQ(reason, "") << c.old << " -> " << c.now;
        else EXPECT_NE(reason.find(c.reason), std::string::npos) << c.old << " -> " << c.now << ": " << reason;
    }
}

// A typed decimal comma is the number it means, written with a point; a
// number with both signs is refused, whichever way it was meant.
TEST(ValueCheck, ATypedDecimalCommaIsWrittenWithAPoint) {
    const Registries data = scanLines({"#define BONUS 10%", "Object Elbe", "End"}).data;
    struct Case {
        const char* old;
        const char* typed;
        const char* text;    // what goes into the data; "" when refused
        bool commaRead;
        const char* reason;  // part of the refusal
        ValuePlace place = ValuePlace::Key;
    };
    const Case cases[] = {
        {"200", "262,5", "262.5", true, ""},
        {"200", "262.5", "262.5", false, ""},
        {"200", "262,5", "262.5", true, "", ValuePlace::Define},
        {"20%", "-2,5%", "-2.5%", true, ""},
        {"Min:3000", "Min:2,5", "Min:2.5", true, ""},
        {"200", "#MULTIPLY( 2,5 BONUS )", "#MULTIPLY( 2.5 BONUS )", true, ""},
        {"200", "2,5.0", "", false, "\"2,5.0\" enth\xC3\xA4lt Komma und Punkt"},
        {"200", "1.000,5", "", false, "enth\xC3\xA4lt Komma und Punkt"},
        {"200", "1,2,3", "", false, "\"1,2,3\" ist weder Zahl"},
        {"20%", "2,5", "", false, "der neue muss auch einer sein"},
    };
    for (const Case& c : cases) {
        const TypedValue value = checkTypedValue(c.old, c.typed, data, c.place);
        if (*c.text == '\0') {
            EXPECT_NE(value.Reason.find(c.reason), std::string::npos) << c.typed << ": " << value.Reason;
            continue;
        }
        EXPECT_EQ(value.Reason, "") << c.typed;
        EXPECT_EQ(value.Text, c.text);
        EXPECT_EQ(value.CommaRead, c.commaRead) << c.typed;
    }
}

// Values the loader reads but the game cannot mean: warned of, by key.
TEST(ValueRange, WarnsOfValuesTheKeyCannotHave) {
    const Registries data = scanLines({"#define MINUS -50", "#define ABZUG -150%", "Object Elbe", "End"}).data;
    struct Case {
        const char* key;
        const char* value;
        const char* warning;  // "" when the value may stand there
    };
    const Case cases[] = {
        {"MaxHealth", "-50", "\"-50\" f\xC3\xBCr MaxHealth: Lebenspunkte sind nie negativ."},
        {"maxhealth", "MINUS", "\"MINUS\" f\xC3\xBCr maxhealth: Lebenspunkte sind nie negativ."},  // a macro, any case
        {"BuildCost", "#SUBTRACT( 10 20 )", "Kosten sind nie negativ."},
        {"Slots", "-1", "eine Anzahl ist nie negativ."},
        {"DelayBetweenShots", "Min:-100", "eine Zeit ist nie negativ."},
        {"Modifier", "ABZUG", "\"ABZUG\" f\xC3\xBCr Modifier: ein Prozentwert unter -100 % nimmt mehr weg"},
        {"", "-101%", "\"-101%\": ein Prozentwert unter -100 %"},
        {"Armor", "-20%", "eine R\xC3\xBCstung unter 0 % wirkt im Spiel wie 0 %"},
        // What may be meant: zero, -100 % exactly, a malus, a key without a range, a text the check refuses.
        {"MaxHealth", "0", ""},
        {"Modifier", "-100%", ""},
        {"Modifier", "-20%", ""},
        {"Damage", "-5", ""},
        {"MaxHealth", "viel", ""},
        {"BuildCost", "#DIVIDE( 1 0 )", ""},
    };
    for (const Case& c : cases) {
        const std::string warning = valueRangeWarning(c.key, c.value, data);
        if (*c.warning == '\0') EXPECT_EQ(warning, "") << c.key << " = " << c.value;
        else EXPECT_NE(warning.find(c.warning), std::string::npos) << c.key << " = " << c.value << ": " << warning;
    }
    EXPECT_EQ(keyOfLine("    MaxHealth = -50 ; Kommentar"), "MaxHealth");
    EXPECT_EQ(keyOfLine("#define MINUS -50"), "");
}

// Two files on disk, one edit in each.
class WriteBack : public ::testing::Test {
protected:
    TempWorkDir dir;
    const std::string other = "; x\nArmor = SLASH 50%\n";
    EditList list;

    void SetUp() override {
        dir.write("daten.ini", kCp1252);
        dir.write("ruestung.ini", other);
        for (const char* file : {"daten.ini", "ruestung.ini"})
            list.addFile(file, readAsLoaded(stampOf(file)), stampOf(file));
        editBoth(list);
    }
    static void editBoth(EditList& edits) {
        ASSERT_TRUE(edits.add(token(4, "WALDLAEUFER_LEBEN", "250")));
        ASSERT_TRUE(edits.add({"ruestung.ini", 2, npos, 0, "50%", "40%"}));
    }
};

TEST_F(WriteBack, WritesOnlyTheEditedValues) {
    const std::string edited = list.editedBytes("daten.ini");
    EXPECT_EQ(writeEdits(list), (std::vector<std::string>{"daten.ini", "ruestung.ini"}));
    EXPECT_EQ(dir.read("daten.ini"), edited);
    EXPECT_EQ(dir.read("ruestung.ini"), "; x\nArmor = SLASH 40%\n");
    // What is written counts as loaded: nothing left to write, and the next
    // edit starts from the file as it is now.
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.loadedBytes("daten.ini"), edited);
    EXPECT_EQ(list.stampAtLoad("daten.ini"), stampOf("daten.ini"));
    ASSERT_TRUE(list.add(token(4, "250", "260")));
    EXPECT_EQ(writeEdits(list), std::vector<std::string>{"daten.ini"});
    EXPECT_NE(dir.read("daten.ini").find("MaxHealth = 260 ; Leben f\xFCr"), std::string::npos);
}

TEST_F(WriteBack, NothingIsWrittenWhenAFileChangedSinceTheLoad) {
    // Another program changed one byte, and size and time are those of the
    // load (a file system with coarse times, a tool that sets the time back):
    // loaded before the change, stamped after it.
    dir.write("ruestung.ini", "; x\nArmor = SLASH 55%\n");
    EditList stale;
    stale.addFile("daten.ini", kCp1252, stampOf("daten.ini"));
    stale.addFile("ruestung.ini", other, stampOf("ruestung.ini"));
    editBoth(stale);
    const std::string expected =
        "Die Datei \"ruestung.ini\" wurde seit dem Laden ge\xC3\xA4ndert; es wurde nichts geschrieben. Bitte neu laden.";
    EXPECT_EQ(refusal([&] { writeEdits(stale); }), expected);
    EXPECT_EQ(dir.read("daten.ini"), kCp1252);
    EXPECT_EQ(dir.read("ruestung.ini"), "; x\nArmor = SLASH 55%\n");

    // A change that moves size or time, and a file that is gone.
    dir.write("ruestung.ini", other + "\n");
    EXPECT_NE(refusal([&] { writeEdits(list); }).find("\"ruestung.ini\" wurde seit dem Laden ge\xC3\xA4ndert"),
              std::string::npos);
    std::filesystem::remove("ruestung.ini");
    EXPECT_NE(refusal([&] { writeEdits(list); }).find("\"ruestung.ini\" wurde seit dem Laden ge\xC3\xA4ndert"),
              std::string::npos);
    EXPECT_EQ(dir.read("daten.ini"), kCp1252);
    EXPECT_EQ(list.edits().size(), 2u);

    // The bytes for the edits are those of the load, or none.
    const SourceStamp atLoad = stampOf("daten.ini");
    dir.write("daten.ini", kCp1252 + "\r\n");
    EXPECT_NE(refusal([&] { readAsLoaded(atLoad); }).find("wurde seit dem Laden ge\xC3\xA4ndert"), std::string::npos);
}

TEST_F(WriteBack, AFailedWriteNamesWhatWasWritten) {
    int renames = 0;
    setWriteFaultHook([&](WriteStep step) { return step == WriteStep::Renaming && ++renames == 2 ? ENOSPC : 0; });
    const std::string reason = refusal([&] { writeEdits(list); });
    setWriteFaultHook({});
    EXPECT_NE(reason.find("\"ruestung.ini\" kann nicht ersetzt werden: kein Platz mehr"), std::string::npos) << reason;
    EXPECT_NE(reason.find("Schon geschrieben: \"daten.ini\"."), std::string::npos) << reason;
    EXPECT_EQ(dir.read("ruestung.ini"), other);
    // The written file left the list; the other can be written again.
    ASSERT_EQ(list.edits().size(), 1u);
    EXPECT_EQ(list.edits()[0].File, "ruestung.ini");
    EXPECT_EQ(writeEdits(list), std::vector<std::string>{"ruestung.ini"});
}

}  // namespace
