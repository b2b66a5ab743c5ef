// What-if edits through the real window: a value changed on the Herkunft
// page reaches the panes, the comparison table and the list of changes;
// undo, the patch and the write-back; nothing is written or lost unasked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/changes_window.h"
#include "app/dialogs.h"
#include "app/form1.h"
#include "app/unit_table_window.h"
#include "edit/edit_list.h"
#include "report/export.h"
#include "test_support.h"
#include "window_support.h"

namespace {

// The sample lies in the source tree and is shared by the tests here, so it must not be written
// to: SetUp copies it, and the edits go into that copy.
const std::string kSample = std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini";

// Binary mode keeps "\r\n" as it is, so comparing two results also catches a change of line ends.
// A file that cannot be opened gives an empty string, not an error: a patch that was not saved
// shows up as a failed find in the test.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Keeps the boxes and gives the answers the test has set.
class Boxes : public Dialogs {
public:
    // One list for the different kinds of box, in the order they came up. The German prefix tells
    // them apart, so a test can check both the kind and the text.
    std::vector<std::string> shown;
    bool answer = true;
    // With Discard a new load goes ahead; a test about keeping the edits has to set another answer
    // before it calls Analysieren or close.
    UnsavedEditsAnswer unsaved = UnsavedEditsAnswer::Discard;
    // Left empty, it stands for a save dialog the user has cancelled.
    QString savePath;
    void message(const QString& text) override { shown.push_back("Meldung: " + text.toStdString()); }
    void error(const QString& text) override { shown.push_back("Fehler: " + text.toStdString()); }
    bool question(const QString& text) override {
        shown.push_back("Frage: " + text.toStdString());
        return answer;
    }
    UnsavedEditsAnswer unsavedEdits(const QString& text) override {
        shown.push_back("Ungespeichert: " + text.toStdString());
        return unsaved;
    }
    QString saveFileName(const QString&, const QString&, const QString&) override { return savePath; }
};

// Every test gets its own folder, its own copy of the data and its own window with GondorFighter
// evaluated. No test depends on what another has edited or saved.
class EditWindow : public ::testing::Test {
protected:
    TempWorkDir dir;
    Boxes boxes;
    std::unique_ptr<TForm1> form;
    std::string data;  // a copy of the sample: the tests write into it

    void SetUp() override {
        // Set before the window exists, so that a box raised while it loads already lands in
        // `boxes`.
        setDialogs(&boxes);
        freshStart();
        data = dir.path() + "/daten.ini";
        std::filesystem::copy_file(kSample, data);
        form = windowOn(dir, data);
        // What came up while loading is dropped. The tests count boxes exactly, so the list has to
        // start empty.
        boxes.shown.clear();
        // Two units side by side, the first one's Herkunft page open.
        form->twoUnitsBox->setChecked(true);
        form->firstUnitEdit->setText(QStringLiteral("GondorFighter"));
        form->secondUnitEdit->setText(QStringLiteral("IsengardFighter"));
        QTest::mouseClick(form->evaluateButton, Qt::LeftButton);
        // The Herkunft page is addressed as the last one. A page added behind it would need a
        // change here and in the tests that evaluate again.
        form->firstUnitPages->setCurrentIndex(form->firstUnitPages->count() - 1);
    }
    void TearDown() override {
        // The window goes first, while `boxes` is still set: closing down must not reach for
        // dialogs that are gone.
        form.reset();
        setDialogs(nullptr);
    }

    // The text must match exactly one step. No match fails the test and gives -1; several fail it
    // too and give the first. EXPECT is used because ASSERT cannot leave a function that returns a
    // value.
    int herkunftRow(const QString& text) const {
        const auto found = form->firstHerkunft->findItems(text, Qt::MatchContains);
        EXPECT_EQ(found.size(), 1) << text.toStdString();
        return found.empty() ? -1 : form->firstHerkunft->row(found.front());
    }
    // The macro behind GondorFighter's health, as its Herkunft shows it.
    int healthMacroRow() const { return herkunftRow(QStringLiteral("Makro GONDOR_FIGHTER_HEALTH")); }

    // Column 0 holds the label, column 1 the first unit's value. A missing label is recorded as a
    // failure and gives an empty string, so the caller's own check fails as well.
    QString comparisonCell(const char* label, int column) const {
        QTableWidget* table = form->Vergleichstabelle;
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 0)->text() == QString::fromUtf8(label)) return table->item(r, column)->text();
        ADD_FAILURE() << "keine Zeile " << label;
        return {};
    }
    // Waits for the load of the edited lines and every view after it.
    void waitUntilShown() {
        // ASSERT leaves this helper, not the test that called it: after a timeout the test is
        // marked as failed but goes on with its next line.
        ASSERT_TRUE(form->waitForWork(60000));
        // Handles the events still queued when the work ends, so that views refreshed through them
        // are up to date before a test reads them.
        QApplication::processEvents();
    }
    // Edits the first unit's health macro (side 0). The row is looked up on each call, since an
    // edit rebuilds the steps. A refused value returns false at once without waiting, so callers
    // wrap the call in ASSERT_TRUE.
    bool editTo(const char* value) {
        const bool made = form->herkunftEdit(0, healthMacroRow(), QString::fromUtf8(value));
        if (made) waitUntilShown();
        return made;
    }
};

TEST_F(EditWindow, AnEditOnTheHerkunftPageReachesThePaneAndTheComparisonTable) {
    // Taken before the edit and compared at the end: the new value may live in the window, but not
    // yet in the file.
    const std::string before = fileBytes(data);
    EXPECT_TRUE(form->firstUnitValues->toPlainText().contains(QStringLiteral("Leben\t\t200")));
    EXPECT_EQ(form->herkunftValue(0, healthMacroRow()), QStringLiteral("200"));

    ASSERT_TRUE(editTo("250"));
    EXPECT_TRUE(form->firstUnitValues->toPlainText().contains(QStringLiteral("Leben\t\t250"))) << form->firstUnitValues->toPlainText().toStdString();
    // Just the start is compared, so whatever the cell adds behind the number does not matter.
    EXPECT_TRUE(comparisonCell("Leben", 1).startsWith(QStringLiteral("250"))) << comparisonCell("Leben", 1).toStdString();
    // The Herkunft shows the edited line, and the value can be edited again there.
    EXPECT_EQ(form->herkunftValue(0, healthMacroRow()), QStringLiteral("250"));
    EXPECT_TRUE(form->firstHerkunft->item(healthMacroRow())->text().contains(QStringLiteral("= 250")));
    EXPECT_EQ(form->changesButton->text(), QStringLiteral("Änderungen (1)"));
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    // Nothing is written without being asked for.
    EXPECT_EQ(fileBytes(data), before);
}

TEST_F(EditWindow, ADecimalCommaAndAnOddValueAreTakenAndSaidInTheStatusBar) {
    // A decimal comma is the number it means, written with the game's point.
    ASSERT_TRUE(editTo("262,5"));
    // The pane writes the number the German way, "262,5", while the Herkunft gives the text of the
    // data line, "262.5". The two checks hold these apart.
    EXPECT_TRUE(form->firstUnitValues->toPlainText().contains(QStringLiteral("Leben\t\t262,5")))
        << form->firstUnitValues->toPlainText().toStdString();
    EXPECT_EQ(form->herkunftValue(0, healthMacroRow()), QStringLiteral("262.5"));
    QString status = form->statusBar()->currentMessage();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Änderung übernommen"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("Das Komma gilt als Dezimalpunkt: in die Daten kommt \"262.5\".")))
        << status.toStdString();

    // Both a comma and a point: either could be the decimal sign.
    EXPECT_FALSE(form->herkunftEdit(0, healthMacroRow(), QStringLiteral("2,5.0")));
    // The list has not been cleared since SetUp, so a count of 1 also shows that "262,5" was taken
    // without a box.
    ASSERT_EQ(boxes.shown.size(), 1u);

    // An armor share below 0 % is taken, since it may be meant, and said.
    const int slash = herkunftRow(QStringLiteral("(GondorFighterArmor): Armor = SLASH 60%"));
    // Unlike the refused "2,5.0", a doubtful value returns true and starts a load that has to be
    // waited for.
    ASSERT_TRUE(form->herkunftEdit(0, slash, QStringLiteral("-10%")));
    waitUntilShown();
    EXPECT_TRUE(form->firstUnitArmor->toPlainText().contains(QStringLiteral("Armor = SLASH\t\t-10%")));
    status = form->statusBar()->currentMessage();
    // The message opens as it does for an ordinary edit; the warning follows in the same text and
    // does not replace it.
    EXPECT_TRUE(status.startsWith(QStringLiteral("Änderung übernommen"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("Achtung: \"-10%\" für Armor"))) << status.toStdString();
}

TEST_F(EditWindow, TheTableOfAllUnitsFollowsAnEdit) {
    // Opened before the edit, because the test is about a table that is already on screen and must
    // catch up.
    form->unitTableButton->click();
    TUnitTableWindow& table = *form->UnitTable;
    table.sortBy(heading::Objectname, Qt::AscendingOrder);
    // Finds the object by the name in column 0 of the filtered rows, so the result does not hang
    // on the sort order. The column number comes from the model behind the filter, which works as
    // long as the filter leaves the columns in place. An unknown name gives an empty string.
    auto health = [&table](const char* object) {
        for (int row = 0; row < table.filter()->rowCount(); ++row)
            if (table.filter()->index(row, 0).data().toString() == QString::fromUtf8(object))
                return table.filter()->index(row, table.model()->columnOf(heading::Leben)).data().toString();
        return QString();
    };
    EXPECT_EQ(health("GondorFighter"), QStringLiteral("200"));
    // The spy must exist before the edit, since the table may be ready while editTo is still
    // waiting.
    QSignalSpy ready(&table, &TUnitTableWindow::tableReady);
    ASSERT_TRUE(editTo("250"));
    // wait() sees only signals that arrive after it is called. The count is therefore checked
    // first; otherwise a table that was ready early would cost the whole timeout and then fail.
    ASSERT_TRUE(ready.count() > 0 || ready.wait(20000));
    EXPECT_EQ(health("GondorFighter"), QStringLiteral("250"));
    // A unit that does not use the edited macro keeps its 240.
    EXPECT_EQ(health("IsengardFighter"), QStringLiteral("240"));
}

TEST_F(EditWindow, ATextTheLoaderCannotReadIsRefusedAndChangesNothing) {
    // Three ways to be wrong where a plain number stood: a word, a percentage and an empty text.
    for (const char* wrong : {"zweihundert", "20%", ""}) {
        // Cleared in each round, so that the count of 1 below belongs to this value alone.
        boxes.shown.clear();
        EXPECT_FALSE(form->herkunftEdit(0, healthMacroRow(), QString::fromUtf8(wrong))) << wrong;
        ASSERT_EQ(boxes.shown.size(), 1u) << wrong;
        // The literal is split after \xBC because a hex escape takes in as many hex digits as
        // follow, and the "be" of "bernommen" would be read as part of it. The two bytes are "ü"
        // in UTF-8.
        EXPECT_NE(boxes.shown.front().find("wird nicht \xC3\xBC" "bernommen"), std::string::npos) << boxes.shown.front();
        // It names the line and its file.
        EXPECT_NE(boxes.shown.front().find("Zeile 47 von \"" + data + "\""), std::string::npos) << boxes.shown.front();
    }
    // A refusal is complete when herkunftEdit returns. No load was started, so there is nothing to
    // wait for.
    EXPECT_FALSE(form->workRunning());
    EXPECT_TRUE(form->editList().empty());
    EXPECT_FALSE(form->changesButton->isEnabled());
    // A heading names no line of the data.
    EXPECT_TRUE(form->herkunftValue(0, 0).isEmpty());
}

// An armor entry's step offers its percentage; the edit reaches the Armor
// page, and a plain number where a percentage stood is refused.
TEST_F(EditWindow, AnArmorEntryIsEditedOnItsStep) {
    // The text contains the old value, so it finds the row only until the edit; afterwards the
    // step has to be looked up with 70%.
    const QString slash = QStringLiteral("(GondorFighterArmor): Armor = SLASH 60%");
    EXPECT_TRUE(form->firstUnitArmor->toPlainText().contains(QStringLiteral("Armor = SLASH\t\t60%")));
    EXPECT_EQ(form->herkunftValue(0, herkunftRow(slash)), QStringLiteral("60%"));

    // "70" and "70%" differ in kind, not in size: the sign must be given, it is not added for the
    // user.
    EXPECT_FALSE(form->herkunftEdit(0, herkunftRow(slash), QStringLiteral("70")));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown.front().find("wird nicht \xC3\xBC" "bernommen"), std::string::npos) << boxes.shown.front();
    // The refused text leaves no trace in the list, so the following edit is the first one.
    EXPECT_TRUE(form->editList().empty());

    ASSERT_TRUE(form->herkunftEdit(0, herkunftRow(slash), QStringLiteral("70%")));
    waitUntilShown();
    EXPECT_TRUE(form->firstUnitArmor->toPlainText().contains(QStringLiteral("Armor = SLASH\t\t70%"))) << form->firstUnitArmor->toPlainText().toStdString();
    // Finding the row already proves the new step text; the value offered for the next edit must
    // carry the percent sign as well.
    EXPECT_EQ(form->herkunftValue(0, herkunftRow(QStringLiteral("(GondorFighterArmor): Armor = SLASH 70%"))),
              QStringLiteral("70%"));
}

TEST_F(EditWindow, F2OpensTheEditorOnTheStepAndEnterTakesTheValue) {
    QListWidget* list = form->firstHerkunft;
    list->setFocus();
    // F2 works on the current row, so the step has to be made current before the key is sent.
    list->setCurrentRow(healthMacroRow());
    QTest::keyClick(list, Qt::Key_F2);
    // The editor is a child of the list only while it is open. A null pointer here means that F2
    // opened nothing.
    auto* editor = list->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    // The editor holds the bare value, not the whole text of the step.
    EXPECT_EQ(editor->text(), QStringLiteral("200"));
    editor->setText(QStringLiteral("260"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The edit is made once the editor has closed.
    QTRY_VERIFY(form->workRunning() || !form->editList().empty());
    // Safe to call only after the check above has seen the edit begin; before that there might be
    // no work yet, and the wait would end at once.
    waitUntilShown();
    EXPECT_TRUE(form->firstUnitValues->toPlainText().contains(QStringLiteral("Leben\t\t260")));
}

TEST_F(EditWindow, UndoPutsTheDataAsLoadedBackAndCtrlZUndoesTheLast) {
    // Two edits of the same line, 200 to 250 and 250 to 300, so that each undo and redo has to fit
    // the other edit to the line as it then stands.
    ASSERT_TRUE(editTo("250"));
    ASSERT_TRUE(editTo("300"));
    EXPECT_TRUE(form->firstUnitValues->toPlainText().contains(QStringLiteral("Leben\t\t300")));
    // The first one taken back alone: the second now changes 200 to 300.
    form->undoEdit(0);
    waitUntilShown();
    ASSERT_EQ(form->editList().edits().size(), 1u);
    // The remaining edit was made as 250 to 300. With the first gone it starts from the loaded
    // 200, while its new text stays the same.
    EXPECT_EQ(form->editList().edits().front().OldText, "200");
    EXPECT_TRUE(form->firstUnitValues->toPlainText().contains(QStringLiteral("Leben\t\t300")));

    form->firstHerkunft->setFocus();
    QTest::keyClick(form->firstHerkunft, Qt::Key_Z, Qt::ControlModifier);
    waitUntilShown();
    EXPECT_TRUE(form->editList().empty());
    EXPECT_TRUE(form->firstUnitValues->toPlainText().contains(QStringLiteral("Leben\t\t200")));
    EXPECT_FALSE(form->changesButton->isEnabled());
    // Undoing the last edit also ends the unsaved state, so a new load has nothing to ask about.
    EXPECT_FALSE(form->hasUnsavedEdits());

    // Both redo keys, the last taken back first: the list reads as before.
    QTest::keyClick(form->firstHerkunft, Qt::Key_Y, Qt::ControlModifier);
    waitUntilShown();
    // The first redo brings back the edit that Ctrl+Z took last, the one to 300, and not yet the
    // one to 250.
    ASSERT_EQ(form->editList().edits().size(), 1u);
    EXPECT_TRUE(form->firstUnitValues->toPlainText().contains(QStringLiteral("Leben\t\t300")));
    // Ctrl+Shift+Z is the second redo key. It restores the edit that undoEdit(0) had taken out of
    // the middle of the history.
    QTest::keyClick(form->firstHerkunft, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    waitUntilShown();
    ASSERT_EQ(form->editList().edits().size(), 2u);
    // The restored edit returns to its old place in front of the other, whose OldText goes from
    // 200 back to 250. The chain reads 200, 250, 300 again.
    EXPECT_EQ(form->editList().edits()[0].NewText, "250");
    EXPECT_EQ(form->editList().edits()[1].OldText, "250");
    EXPECT_TRUE(form->firstUnitValues->toPlainText().contains(QStringLiteral("Leben\t\t300")));
    EXPECT_TRUE(form->hasUnsavedEdits());
    // Nothing left to redo: the keys change nothing.
    QTest::keyClick(form->firstHerkunft, Qt::Key_Y, Qt::ControlModifier);
    // Checked without waiting: a redo that did something would have started a load or lengthened
    // the list.
    EXPECT_FALSE(form->workRunning());
    EXPECT_EQ(form->editList().edits().size(), 2u);
}

TEST_F(EditWindow, TheListOfChangesShowsEachEditAndWhatItDoesToTheUnits) {
    ASSERT_TRUE(editTo("250"));
    form->changesButtonClick();
    TChangesWindow* changes = form->ChangesWindow;
    ASSERT_TRUE(changes);
    ASSERT_EQ(changes->EditTable->rowCount(), 1);
    EXPECT_EQ(changes->EditTable->item(0, 0)->text(), QStringLiteral("daten.ini"));
    // The line of the GONDOR_FIGHTER_HEALTH macro in the sample, counted from 1. Lines added above
    // it in the sample change this number, also in the refusal message checked in another test.
    EXPECT_EQ(changes->EditTable->item(0, 1)->text(), QStringLiteral("47"));
    EXPECT_EQ(changes->EditTable->item(0, 2)->text(), QStringLiteral("200"));
    EXPECT_EQ(changes->EditTable->item(0, 3)->text(), QStringLiteral("250"));
    // Computed beside the window: the unit and its horde, with their verdicts.
    QTRY_VERIFY_WITH_TIMEOUT(!changes->ObjectChanges->toPlainText().isEmpty(), 20000);
    const QString objects = changes->ObjectChanges->toPlainText();
    EXPECT_TRUE(objects.contains(QStringLiteral("GondorFighter"))) << objects.toStdString();
    EXPECT_TRUE(objects.contains(QStringLiteral("200 → 250"))) << objects.toStdString();
    EXPECT_TRUE(objects.contains(QStringLiteral("Verbesserung"))) << objects.toStdString();
    // The list covers what the edit changes. IsengardFighter is loaded too, but does not depend on
    // this macro.
    EXPECT_FALSE(objects.contains(QStringLiteral("IsengardFighter"))) << objects.toStdString();

    // Redo needs something undone; making an edit alone does not enable it.
    EXPECT_FALSE(changes->RedoButton->isEnabled());
    // The row is selected first, so that the button has an edit to take back.
    changes->EditTable->selectRow(0);
    QTest::mouseClick(changes->UndoButton, Qt::LeftButton);
    waitUntilShown();
    // The open window follows the undo by itself; it is not opened again for these checks.
    EXPECT_EQ(changes->EditTable->rowCount(), 0);
    // Without edits there is nothing a patch could hold.
    EXPECT_FALSE(changes->PatchButton->isEnabled());

    ASSERT_TRUE(changes->RedoButton->isEnabled());
    QTest::mouseClick(changes->RedoButton, Qt::LeftButton);
    waitUntilShown();
    ASSERT_EQ(changes->EditTable->rowCount(), 1);
    EXPECT_EQ(changes->EditTable->item(0, 3)->text(), QStringLiteral("250"));
    EXPECT_FALSE(changes->RedoButton->isEnabled());
    EXPECT_TRUE(form->firstUnitValues->toPlainText().contains(QStringLiteral("Leben\t\t250")));
}

TEST_F(EditWindow, ThePatchHoldsTheEditAndTheFilesStayAsTheyAre) {
    const std::string before = fileBytes(data);
    ASSERT_TRUE(editTo("250"));
    boxes.savePath = QString::fromStdString(dir.path() + "/balance.patch");
    form->savePatchClick();
    // Read straight after the click handler, so the patch must be fully written and closed when
    // savePatchClick returns.
    const std::string patch = fileBytes(boxes.savePath.toStdString());
    // The paths are relative and carry the usual a/ and b/ prefixes; the temporary folder does not
    // appear in them.
    EXPECT_NE(patch.find("--- a/daten.ini"), std::string::npos) << patch;
    EXPECT_NE(patch.find("+++ b/daten.ini"), std::string::npos) << patch;
    EXPECT_NE(patch.find("-#define GONDOR_FIGHTER_HEALTH 200"), std::string::npos) << patch;
    EXPECT_NE(patch.find("+#define GONDOR_FIGHTER_HEALTH 250"), std::string::npos) << patch;
    EXPECT_EQ(fileBytes(data), before);
    // Saved: a new load drops the edits without asking.
    EXPECT_FALSE(form->hasUnsavedEdits());
}

TEST_F(EditWindow, WritingPutsTheEditIntoTheFileAndLoadsItAgain) {
    const std::string before = fileBytes(data);
    ASSERT_TRUE(editTo("250"));
    // The write-back asks first; this is the user's yes.
    boxes.answer = true;
    form->writeEditsClick();
    // Writing starts a fresh load, and the checks below read its result.
    waitUntilShown();
    std::string expected = before;
    const std::string line = "#define GONDOR_FIGHTER_HEALTH 200";
    // The expected file is the old one with this single line exchanged, so any other byte that
    // changed fails the comparison. If the sample no longer had the line, find would give npos and
    // replace would throw.
    expected.replace(expected.find(line), line.size(), "#define GONDOR_FIGHTER_HEALTH 250");
    EXPECT_EQ(fileBytes(data), expected);
    // The loaded value is now 250 itself, so an edit from 200 to 250 would have no line left to
    // apply to.
    EXPECT_TRUE(form->editList().empty());
    EXPECT_FALSE(form->changesButton->isEnabled());
    // The data are those of the file now: the Herkunft reads its lines.
    EXPECT_TRUE(form->firstUnitValues->toPlainText().contains(QStringLiteral("Leben\t\t250")));
    EXPECT_TRUE(form->firstHerkunft->item(healthMacroRow())->text().contains(QStringLiteral("= 250")));
    EXPECT_EQ(form->herkunftValue(0, healthMacroRow()), QStringLiteral("250"));
}

TEST_F(EditWindow, AFileChangedOnDiskIsNotWrittenAndTheUserIsToldWhich) {
    ASSERT_TRUE(editTo("250"));
    // The text is added at the end and leaves the edited line alone: any change to the file blocks
    // the write, not just one at the edited place.
    std::string changed = fileBytes(data) + "\r\n; von Hand angehängt\r\n";
    // The unnamed stream is destroyed at the end of this statement. That flushes and closes the
    // file before the window looks at it.
    std::ofstream(data, std::ios::binary) << changed;
    boxes.shown.clear();
    form->writeEditsClick();
    EXPECT_EQ(fileBytes(data), changed);
    ASSERT_FALSE(boxes.shown.empty());
    // The last box is checked, because a question may have come up before the error.
    EXPECT_NE(boxes.shown.back().find("daten.ini"), std::string::npos) << boxes.shown.back();
    EXPECT_NE(boxes.shown.back().find("seit dem Laden ge\xC3\xA4ndert"), std::string::npos) << boxes.shown.back();
    // The refused write keeps the edit, so the user can still save it as a patch.
    EXPECT_EQ(form->editList().edits().size(), 1u);
}

TEST_F(EditWindow, UnsavedEditsAreNotDroppedUnasked) {
    ASSERT_TRUE(editTo("250"));
    boxes.unsaved = UnsavedEditsAnswer::Cancel;
    // Analysieren loads the data again, which would drop the edits; with Cancel it has to return
    // before any work starts.
    form->Analysieren();
    ASSERT_EQ(boxes.shown.size(), 1u);
    // rfind with position 0 looks at the start alone, so the result 0 means that the text begins
    // this way.
    EXPECT_EQ(boxes.shown.front().rfind("Ungespeichert: Eine \xC3\x84nderung ist weder als Patch gespeichert", 0), 0u)
        << boxes.shown.front();
    EXPECT_FALSE(form->workRunning());
    EXPECT_EQ(form->editList().edits().size(), 1u);
    // Nor by closing the window.
    EXPECT_FALSE(form->close());
    // The refused close must leave the window on screen, not merely alive.
    EXPECT_TRUE(form->isVisible());
    // Saving as a patch whose file dialog is cancelled keeps them too.
    boxes.unsaved = UnsavedEditsAnswer::SavePatch;
    boxes.savePath.clear();
    form->Analysieren();
    // No file name means nothing was saved, so the load must not follow, although the user did not
    // choose to cancel the first question.
    EXPECT_FALSE(form->workRunning());
    EXPECT_EQ(form->editList().edits().size(), 1u);
    EXPECT_TRUE(form->hasUnsavedEdits());

    boxes.unsaved = UnsavedEditsAnswer::Discard;
    form->Analysieren();
    // This time the load does run, so the test waits for it before it reads the list.
    ASSERT_TRUE(form->waitForWork(60000));
    EXPECT_TRUE(form->editList().empty());
    EXPECT_FALSE(form->changesButton->isEnabled());
}

TEST_F(EditWindow, SavingAsAPatchFromTheQuestionSavesThenLoads) {
    const std::string before = fileBytes(data);
    ASSERT_TRUE(editTo("250"));
    boxes.unsaved = UnsavedEditsAnswer::SavePatch;
    boxes.savePath = QString::fromStdString(dir.path() + "/vorher.patch");
    // One call does it in order: question, patch, load. The patch has to be made from the edits
    // before the load clears them.
    form->Analysieren();
    ASSERT_TRUE(form->waitForWork(60000));
    EXPECT_NE(fileBytes(boxes.savePath.toStdString()).find("+#define GONDOR_FIGHTER_HEALTH 250"), std::string::npos);
    EXPECT_EQ(fileBytes(data), before);
    // Loaded from the file: the edits belonged to the data before.
    EXPECT_TRUE(form->editList().empty());
    EXPECT_FALSE(form->hasUnsavedEdits());
}

// Enter and Escape both keep the edits: the real box defaults to
// "Abbrechen", and each button gives its own answer.
TEST(UnsavedEditsBox, AbbrechenIsTheDefaultAndTheEscapeButton) {
    const std::unique_ptr<QMessageBox> box = makeUnsavedEditsBox(nullptr, QStringLiteral("?"));
    ASSERT_TRUE(box->defaultButton());
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Abbrechen"));
    // Both must be the same button object; two buttons with equal text would not do.
    EXPECT_EQ(box->escapeButton(), box->defaultButton());
    const struct {
        const char* label;
        UnsavedEditsAnswer answer;
    } buttons[] = {{"Als Patch speichern \xE2\x80\xA6", UnsavedEditsAnswer::SavePatch},
                   {"Verwerfen", UnsavedEditsAnswer::Discard},
                   {"Abbrechen", UnsavedEditsAnswer::Cancel}};
    const QList<QAbstractButton*> shown = box->buttons();
    // A further button has to be entered in the table above, or this count fails.
    ASSERT_EQ(shown.size(), 3);
    for (const auto& b : buttons) {
        // Buttons are looked up by label, since their order in the box is not what is being
        // tested.
        const auto found = std::find_if(shown.begin(), shown.end(), [&](QAbstractButton* button) {
            return button->text() == QString::fromUtf8(b.label);
        });
        ASSERT_NE(found, shown.end()) << b.label;
        // Each button carries its answer as a number in the property "answer", which must equal
        // the enum value.
        EXPECT_EQ((*found)->property("answer").toInt(), static_cast<int>(b.answer)) << b.label;
    }
}

// Loaded from the optimized copy, the edit still works on the data file's
// own lines, read at the first edit.
TEST_F(EditWindow, AnEditOfDataLoadedFromTheOptimizedCopyChangesTheDataFilesLine) {
    form->Optimieren();
    ASSERT_TRUE(form->waitForWork(60000));
    form->Analysieren();
    ASSERT_TRUE(form->waitForWork(60000));
    // Makes sure that the load took the optimized copy. Otherwise the test would pass without
    // reaching the case it is about.
    ASSERT_TRUE(form->data().Source.Copy);
    // The new load replaced the data, so the unit is evaluated again and its Herkunft page
    // reopened before the edit.
    QTest::mouseClick(form->evaluateButton, Qt::LeftButton);
    form->firstUnitPages->setCurrentIndex(form->firstUnitPages->count() - 1);
    boxes.shown.clear();
    ASSERT_TRUE(editTo("250"));
    // The first edit moves the window from the copy to the data file, because the edit needs real
    // line numbers and texts.
    EXPECT_FALSE(form->data().Source.Copy);
    EXPECT_TRUE(form->firstUnitValues->toPlainText().contains(QStringLiteral("Leben\t\t250")));
    boxes.savePath = QString::fromStdString(dir.path() + "/kopie.patch");
    form->savePatchClick();
    const std::string patch = fileBytes(boxes.savePath.toStdString());
    // Old and new line stand directly together and end in "\n" here; in the folder test below they
    // end in "\r\n". The patch keeps the line ends of the file it changes.
    EXPECT_NE(patch.find("-#define GONDOR_FIGHTER_HEALTH 200\n+#define GONDOR_FIGHTER_HEALTH 250\n"),
              std::string::npos)
        << patch;
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
}

// In a mod folder the value may stand in a file an #include brings in: the
// edit, the patch and the write-back name that file.
TEST(EditWindowFolder, AnIncludedFileIsEditedPatchedAndWritten) {
    // Stands without the fixture, since it needs a folder instead of a single file. It therefore
    // sets and clears the dialogs itself.
    TempWorkDir dir;
    Boxes boxes;
    setDialogs(&boxes);
    freshStart();
    // The path uses backslashes and "INI" where the folder is called "ini", so the include must be
    // resolved without regard to case or kind of slash.
    dir.write("mod/data/ini/gamedata.ini", crlf({"; Werte", "#include \"..\\INI\\werte\\makros.inc\""}));
    dir.write("mod/data/ini/werte/makros.inc", crlf({"; Makros", "#define KLINGE_LEBEN 100"}));
    // The unit takes its health by macro name, so its value of 100 comes from the included file
    // and not from this one.
    dir.write("mod/data/ini/einheiten/klinge.ini",
              crlf({"; Einheiten", "Object Klinge", "  KindOf = INFANTRY SELECTABLE", "  BuildCost = 50",
                    "  Body = ActiveBody ModuleTag_Body", "    MaxHealth = KLINGE_LEBEN", "  End", "End"}));
    const std::string macros = dir.path() + "/mod/data/ini/werte/makros.inc";
    {
        // Declared in an inner block so that the window is gone before the dialogs are cleared at
        // the end.
        std::unique_ptr<TForm1> form = windowOn(dir, dir.path() + "/mod");
        form->firstUnitEdit->setText(QStringLiteral("Klinge"));
        QTest::mouseClick(form->evaluateButton, Qt::LeftButton);
        form->firstUnitPages->setCurrentIndex(form->firstUnitPages->count() - 1);
        const auto found = form->firstHerkunft->findItems(QStringLiteral("Makro KLINGE_LEBEN"), Qt::MatchContains);
        ASSERT_EQ(found.size(), 1);
        const int row = form->firstHerkunft->row(found.front());
        ASSERT_TRUE(form->herkunftEdit(0, row, QStringLiteral("150")));
        ASSERT_TRUE(form->waitForWork(60000));
        EXPECT_TRUE(form->firstUnitValues->toPlainText().contains(QStringLiteral("Leben\t\t150")));
        EXPECT_TRUE(form->firstHerkunft->item(row)->text().contains(QStringLiteral("werte/makros.inc:2")));

        boxes.savePath = QString::fromStdString(dir.path() + "/mod.patch");
        form->savePatchClick();
        const std::string patch = fileBytes(dir.path() + "/mod.patch");
        // The path starts at the mod folder, so the patch applies there wherever the folder lies.
        EXPECT_NE(patch.find("--- a/data/ini/werte/makros.inc\n+++ b/data/ini/werte/makros.inc\n"), std::string::npos)
            << patch;
        EXPECT_NE(patch.find("-#define KLINGE_LEBEN 100\r\n+#define KLINGE_LEBEN 150\r\n"), std::string::npos) << patch;

        form->writeEditsClick();
        ASSERT_TRUE(form->waitForWork(60000));
        // The whole file is compared: the comment line and the "\r\n" ends must survive the write.
        EXPECT_EQ(fileBytes(macros), crlf({"; Makros", "#define KLINGE_LEBEN 150"}));
        EXPECT_TRUE(form->firstUnitValues->toPlainText().contains(QStringLiteral("Leben\t\t150")));
        EXPECT_TRUE(form->editList().empty());
        // The write-back may ask, but a message or an error box at any point of this test fails
        // it.
        for (const std::string& box : boxes.shown) EXPECT_EQ(box.rfind("Frage: ", 0), 0u) << box;
    }
    setDialogs(nullptr);
}

}  // namespace

// An own main is needed because a QApplication must exist before the first widget is made and has
// to outlive the tests.
int main(int argc, char** argv) {
    // Set before QApplication is built, which picks its platform then. A value given from outside
    // wins, so the tests can still be watched on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
