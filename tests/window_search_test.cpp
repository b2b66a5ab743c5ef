// The search buttons, the name lists and the completion while typing,
// driven through the real window as a user drives it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/form1.h"
#include "loader/load.h"
#include "model/registries.h"
#include "test_support.h"
#include "window_support.h"

namespace {

// Takes the place of the message and error boxes while a test runs: each text is stored in the
// order it arrives and the call returns at once, so a click that reports something cannot block,
// and the exact wording can be compared afterwards.
class RecordingDialogs : public Dialogs {
public:
    std::vector<QString> messages;
    std::vector<QString> errors;
    void message(const QString& text) override { messages.push_back(text); }
    void error(const QString& text) override { errors.push_back(text); }
};

// Counts the evaluations started; the report itself is not part of this.
class SearchForm : public TForm1 {
public:
    // Starts at 0 with each new form and is never reset, so a test compares it with a running
    // total.
    int evaluations = 0;
    void AuswertenButton() override { ++evaluations; }
};

// Returns the row texts from top to bottom, so comparing the result checks the order as well as
// the content. A list without rows gives an empty QStringList.
QStringList lines(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text());
    return out;
}

// Replaces the whole content instead of adding to it, so leftovers of an earlier case cannot
// appear in the comparison.
void fill(QListWidget* list, const QStringList& items) {
    list->clear();
    list->addItems(items);
}

// These texts are compared character by character, including the carriage return and line feed
// between the two lines of the first one.
const QString kObjectMessage = QStringLiteral(
    "Sie müssen zu erst den Ingame Namen eingeben.\r\n"
    "Für GondorFighter als Beispiel wäre der Ingame Name \"Gondor-Soldaten\"");
const QString kHordeMessage = QStringLiteral("Sie müssen zu erst den Objectnamen der Horde eingeben");
const QString kUnitMessage = QStringLiteral("Sie müssen zu erst den Objectnamen der Einheit eingeben");

// Deliberately unsorted and mixed in case. For the typed text "Gond" three names begin with it
// (one of them in lower case), two contain it further in and MordorOrc does not match, so five of
// the six are listed.
const std::vector<std::string> kAllNames = {"MordorOrc",       "IsengardGondorSpy", "GondorFighter",
                                            "GondorFighterHorde", "gondorKnight",   "RohanGondorGuard"};

// Gives each test a fresh window over its own working directory, with dialogs recorded and the
// names of kAllNames already in place. Objects and display texts are absent until a test calls
// loadGondor or shows data of its own.
class SearchWindowTest : public ::testing::Test {
protected:
    // Declared before the form, so the directory still exists whenever the form is destroyed.
    TempWorkDir dir;
    RecordingDialogs dialogs;
    std::unique_ptr<SearchForm> form;

    // The recorder goes in before the form is built, so that reports made during construction are
    // caught too. The start timer is stopped so that it cannot fire while a test processes events.
    void SetUp() override {
        setDialogs(&dialogs);
        form = std::make_unique<SearchForm>();
        form->startTimer->stop();
        form->show();
        writeList("Alle", kAllNames);
    }
    // The form is destroyed while the recorder is still registered. The pointer is then taken back
    // because the recorder is a member of this fixture and dies with it.
    void TearDown() override {
        form.reset();
        setDialogs(nullptr);
    }

    // The data the window shows: built here, put in place by publish().
    Registries registries;
    // The name lists by category. They are kept between calls, so a test that adds one category or
    // loads objects still has the "Alle" names from SetUp.
    CategoryLists lists;
    void publish() { showData(*form, registries, lists); }

    // Finds the list by its category name, overwrites it and shows the data again. A name that
    // files() does not contain changes no list. The cast is allowed because the lists belong to
    // the non-const member above, and files() merely hands them out as pointers to const.
    void writeList(const std::string& category, const std::vector<std::string>& names) {
        for (const auto& [name, list] : lists.files())
            if (name == category) *const_cast<StringList*>(list) = names;
        publish();
    }

    // Horde and unit, each with its display text, as the sample data has them.
    void loadGondor() {
        // The third argument names the unit a horde consists of. It is empty for the units
        // themselves, so the link between the two is stored on the horde's side.
        auto add = [this](const std::string& name, const std::string& label, const std::string& unit) {
            auto o = makeRef<TObjecte>();
            o->Name = name;
            o->DisplayName = label;
            o->Einheit = unit;
            registries.ObjectList.push_back(o);
        };
        // An object's DisplayName holds the key of a table entry, not the text itself. Horde and
        // unit share one key, so a search for "Gondor-Soldaten" finds both, and they are listed in
        // the order they are added here: horde first, then unit.
        registries.StringTableList.push_back({"OBJECT:GondorFighter", "Gondor-Soldaten"});
        registries.StringTableList.push_back({"OBJECT:IsengardFighter", "Uruk-hai"});
        add("GondorFighterHorde", "OBJECT:GondorFighter", "GondorFighter");
        add("GondorFighter", "OBJECT:GondorFighter", "");
        add("IsengardFighterHorde", "OBJECT:IsengardFighter", "IsengardFighter");
        add("IsengardFighter", "OBJECT:IsengardFighter", "");
        publish();
    }

    // Sends a real mouse click to the middle of a row. visualItemRect gives viewport coordinates,
    // so the click has to go to the viewport and not to the list widget. The row must exist.
    void clickLine(QListWidget* list, int row) {
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

// ---------------------------------------------------------------------------
// Search buttons

TEST_F(SearchWindowTest, ButtonsReadTheirEditAndFillTheirList) {
    loadGondor();
    SearchForm& f = *form;
    // One button with the edit it reads and the one list it may change. The text buttons search by
    // display text and show name and text; the other four go from horde to unit or back and show
    // the bare object name.
    struct Case {
        const char* name;
        QPushButton* button;
        QLineEdit* edit;
        const char* text;
        QListWidget* list;
        QStringList expected;
    };
    // The searches ignore case and accept part of a display text: "gondor-sold" and "soldaten"
    // both lead to these two lines.
    const QStringList soldiers = {"GondorFighterHorde (Gondor-Soldaten)", "GondorFighter (Gondor-Soldaten)"};
    // The horde edits stay disabled: the buttons read them all the same.
    const Case cases[] = {
        {"Button2", f.firstUnitTextButton, f.firstUnitEdit, "gondor-sold", f.firstUnitList, soldiers},
        {"Button3", f.firstHordeTextButton, f.firstHordeEdit, "Gondor-Soldaten", f.firstHordeList, soldiers},
        {"Button9", f.secondUnitTextButton, f.secondUnitEdit, "Uruk", f.secondUnitList, {"IsengardFighterHorde (Uruk-hai)", "IsengardFighter (Uruk-hai)"}},
        {"Button10", f.secondHordeTextButton, f.secondHordeEdit, "soldaten", f.secondHordeList, soldiers},
        {"Button5", f.firstUnitOfHordeButton, f.firstHordeEdit, "gondorfighterhorde", f.firstUnitList, {"GondorFighter"}},
        {"Button6", f.firstHordeOfUnitButton, f.firstUnitEdit, "GondorFighter", f.firstHordeList, {"GondorFighterHorde"}},
        {"Button8", f.secondUnitOfHordeButton, f.secondHordeEdit, "IsengardFighterHorde", f.secondUnitList, {"IsengardFighter"}},
        {"Button11", f.secondHordeOfUnitButton, f.secondUnitEdit, "isengardfighter", f.secondHordeList, {"IsengardFighterHorde"}},
    };
    // Checked first, because the horde cases below prove something about disabled edits only if
    // the edits really are disabled.
    ASSERT_FALSE(f.firstHordeEdit->isEnabled());
    ASSERT_FALSE(f.secondHordeEdit->isEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four lists start with a marker line. After the click it must be gone from the target
        // list and untouched in the other three, which exposes a button that writes to the wrong
        // list.
        for (QListWidget* list : {f.firstUnitList, f.firstHordeList, f.secondUnitList, f.secondHordeList}) fill(list, {"alt"});
        c.edit->setText(QString::fromUtf8(c.text));
        QTest::mouseClick(c.button, Qt::LeftButton);
        for (QListWidget* list : {f.firstUnitList, f.firstHordeList, f.secondUnitList, f.secondHordeList})
            EXPECT_EQ(lines(list), list == c.list ? c.expected : QStringList{"alt"});
        // Only the edit of the current case ever holds text, so a button that read a different
        // edit would find it empty and fail the comparison.
        c.edit->clear();
    }
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

// No edit is filled here, so each click meets an empty text and must produce exactly one message.
TEST_F(SearchWindowTest, EmptyEditsShowTheirMessage) {
    loadGondor();
    SearchForm& f = *form;
    struct Case {
        const char* name;
        QPushButton* button;
        QListWidget* list;
        QString message;
        // The two kinds of button differ on empty input: the search by display text empties its
        // list, while the horde and unit lookups leave the old lines standing.
        bool listKept;
    };
    const Case cases[] = {
        {"Object suchen", f.firstUnitTextButton, f.firstUnitList, kObjectMessage, false},
        {"Object suchen, horde", f.firstHordeTextButton, f.firstHordeList, kObjectMessage, false},
        {"Einheit Suchen", f.firstUnitOfHordeButton, f.firstUnitList, kHordeMessage, true},
        {"Horde Suchen", f.firstHordeOfUnitButton, f.firstHordeList, kUnitMessage, true},
        {"Einheit Suchen, page 2", f.secondUnitOfHordeButton, f.secondUnitList, kHordeMessage, true},
        {"Horde Suchen, page 2", f.secondHordeOfUnitButton, f.secondHordeList, kUnitMessage, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the comparison below also fails if a click reports twice.
        dialogs.messages.clear();
        fill(c.list, {"GondorFighter"});
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(dialogs.messages, std::vector<QString>{c.message});
        EXPECT_EQ(lines(c.list), c.listKept ? QStringList{"GondorFighter"} : QStringList{});
    }
}

TEST_F(SearchWindowTest, SearchThatFindsNothingSaysSoAtTheFoot) {
    loadGondor();
    SearchForm& f = *form;
    struct Case {
        const char* name;
        QPushButton* button;
        QLineEdit* edit;
        const char* text;
    };
    // The second text holds an umlaut and quotation marks of its own. It must appear unchanged
    // inside the outer quotes of the note, giving: Keine Treffer für "Ork "Späher"".
    const Case cases[] = {
        {"Object suchen", f.firstUnitTextButton, f.firstUnitEdit, "Elbenkrieger"},
        {"Object suchen, page 2", f.secondHordeTextButton, f.secondHordeEdit, "Ork \"Späher\""},
        {"Einheit Suchen", f.firstUnitOfHordeButton, f.firstHordeEdit, "RohanHorde"},
        {"Horde Suchen, page 2", f.secondHordeOfUnitButton, f.secondUnitEdit, "MordorOrc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit->setText(QString::fromUtf8(c.text));
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(f.statusBar()->currentMessage().toStdString(), std::string("Keine Treffer für \"") + c.text + "\"");
        c.edit->clear();
    }
    // A search without hits is reported in the status bar alone; no box may open for it.
    EXPECT_TRUE(dialogs.messages.empty());

    // A search with hits ends the note; the news of a load stay.
    f.firstUnitEdit->setText("Gondor-Soldaten");
    QTest::mouseClick(f.firstUnitTextButton, Qt::LeftButton);
    EXPECT_EQ(f.statusBar()->currentMessage(), QString());
    // Shown without a time limit, so the text stays until something replaces or clears it, and any
    // change seen below comes from the searches.
    f.statusBar()->showMessage(QStringLiteral("Fertig geladen in 00:00:01"));
    QTest::mouseClick(f.firstUnitTextButton, Qt::LeftButton);
    EXPECT_EQ(f.statusBar()->currentMessage(), QStringLiteral("Fertig geladen in 00:00:01"));
    // An empty text has its box, not a note.
    f.firstUnitEdit->clear();
    QTest::mouseClick(f.firstUnitTextButton, Qt::LeftButton);
    // The record was still empty before this click, so this single entry belongs to the empty
    // text.
    EXPECT_EQ(dialogs.messages, std::vector<QString>{kObjectMessage});
    EXPECT_EQ(f.statusBar()->currentMessage(), QStringLiteral("Fertig geladen in 00:00:01"));
}

// SetUp has put only the name lists in place, so there are no objects or display texts to search.
// With text in the edit a lookup still clears its list: the marker lines must disappear, with no
// box to explain it. The click handlers are called directly here, not through the buttons.
TEST_F(SearchWindowTest, LookupsWithoutLoadedDataFindNothingQuietly) {
    form->firstUnitEdit->setText("Gondor-Soldaten");
    form->secondUnitEdit->setText("GondorFighter");
    form->secondHordeEdit->setText("GondorFighterHorde");
    fill(form->firstUnitList, {"alt"});
    fill(form->secondUnitList, {"alt"});
    fill(form->secondHordeList, {"alt"});
    form->firstUnitTextButtonClick();
    form->secondUnitOfHordeButtonClick();
    form->secondHordeOfUnitButtonClick();
    EXPECT_EQ(form->firstUnitList->count(), 0);
    EXPECT_EQ(form->secondUnitList->count(), 0);
    EXPECT_EQ(form->secondHordeList->count(), 0);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(SearchWindowTest, SampleDataFindsTheGondorSoldiers) {
    LoadOptions options;
    options.dataFile = SOURCE_ROOT "/data/Beispieldaten.ini";
    // Replaces what SetUp put into the window. The fixture's own registries stay empty, so calling
    // publish() or writeList() after this would take the sample data away again.
    showData(*form, std::move(*loadData(options)));
    form->firstUnitEdit->setText("Gondor-Soldaten");
    form->firstUnitTextButtonClick();
    // Tests for the one line instead of the whole list, since the sample data decides which other
    // objects share the text. On failure the actual lines are printed.
    EXPECT_TRUE(lines(form->firstUnitList).contains("GondorFighter (Gondor-Soldaten)")) << lines(form->firstUnitList).join(", ").toStdString();

    // The row is looked up by its text because its position depends on the sample data.
    clickLine(form->firstUnitList, static_cast<int>(lines(form->firstUnitList).indexOf("GondorFighter (Gondor-Soldaten)")));
    // The click cuts the line at the blank, so only the object name reaches the edit. The horde
    // lookup that follows needs exactly that name.
    EXPECT_EQ(form->firstUnitEdit->text(), "GondorFighter");
    form->firstHordeOfUnitButtonClick();
    EXPECT_EQ(lines(form->firstHordeList), QStringList{"GondorFighterHorde"});
    EXPECT_TRUE(dialogs.errors.empty());
}

// ---------------------------------------------------------------------------
// Typing, completion and the name lists

TEST_F(SearchWindowTest, TypingCompletesAndSelectsTheTail) {
    // Set by hand so that the check below can show that typing resets it.
    form->state.reportShown = true;
    QTest::keyClicks(form->firstUnitEdit, "Gond");
    EXPECT_EQ(form->firstUnitEdit->text(), "GondorFighter");
    EXPECT_EQ(form->firstUnitEdit->selectedText(), "orFighter");
    // The selection begins right behind the four typed characters and covers the remaining nine of
    // the thirteen in "GondorFighter".
    EXPECT_EQ(form->firstUnitEdit->selectionStart(), 4);
    // Names that begin with the typed text come first, then those that contain it further in. Both
    // groups are sorted, and case does not count: gondorKnight stands among the beginnings
    // although it is written in lower case.
    EXPECT_EQ(lines(form->firstUnitList),
              (QStringList{"GondorFighter", "GondorFighterHorde", "gondorKnight", "IsengardGondorSpy", "RohanGondorGuard"}));
    EXPECT_FALSE(form->state.reportShown);
    EXPECT_FALSE(form->state.listNames);
    // Index 0 belongs to the first unit edit. The flag says that the last keystroke there ended in
    // a completion.
    EXPECT_TRUE(form->state.completion[0]);

    // The next character replaces the selected tail and completes again.
    QTest::keyClicks(form->firstUnitEdit, "orFighterH");
    // The fourteen characters typed so far, "GondorFighterH", fit only one name, so the list
    // shrinks to one line and "orde" is added as the selected tail.
    EXPECT_EQ(form->firstUnitEdit->text(), "GondorFighterHorde");
    EXPECT_EQ(form->firstUnitEdit->selectedText(), "orde");
    EXPECT_EQ(lines(form->firstUnitList), QStringList{"GondorFighterHorde"});
    EXPECT_TRUE(dialogs.errors.empty());
}

// As soon as the typed text equals a listed name, completion stops, even though a longer name
// begins the same way. The order of the names in the list must not matter, nor the case:
// "gondorfighter" counts as complete and keeps the user's spelling.
TEST_F(SearchWindowTest, FullNameIsNeverCompletedToALongerName) {
    struct Case {
        const char* name;
        std::vector<std::string> file;
        const char* typed;
    };
    const Case cases[] = {
        {"shorter name first", {"GondorFighter", "GondorFighterHorde"}, "GondorFighter"},
        {"longer name first", {"GondorFighterHorde", "GondorFighter"}, "GondorFighter"},
        {"other case", {"GondorFighterHorde", "GondorFighter"}, "gondorfighter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeList("Alle", c.file);
        form->firstUnitEdit->clear();
        QTest::keyClicks(form->firstUnitEdit, c.typed);
        EXPECT_EQ(form->firstUnitEdit->text(), c.typed);
        EXPECT_FALSE(form->firstUnitEdit->hasSelectedText());
        // The longer name is still offered in the list; it is just not written into the edit.
        EXPECT_EQ(lines(form->firstUnitList).size(), 2);
    }
}

TEST_F(SearchWindowTest, NameListedTwiceComesTwiceByItsBeginningOnlyOnceFromInside) {
    // GondorFighter begins with the typed text and appears as often as it is listed. XGondor,
    // xgondor and XGondor contain it further in, count as one name regardless of case, and leave a
    // single line.
    writeList("Alle", {"GondorFighter", "XGondor", "GondorFighter", "xgondor", "XGondor"});
    QTest::keyClicks(form->firstUnitEdit, "gondor");
    EXPECT_EQ(lines(form->firstUnitList), (QStringList{"GondorFighter", "GondorFighter", "XGondor"}));
    // Completion appends the rest of the name and leaves the typed letters alone, so the
    // lower-case g stays.
    EXPECT_EQ(form->firstUnitEdit->text(), "gondorFighter");
}

TEST_F(SearchWindowTest, BackspaceAndDeleteLeaveTheTextUncompleted) {
    QTest::keyClicks(form->firstUnitEdit, "Gond");
    ASSERT_EQ(form->firstUnitEdit->text(), "GondorFighter");
    // Emptied by hand so that the five lines checked below can only come from a refresh caused by
    // the key.
    form->firstUnitList->clear();

    // The completed tail is selected, so the first Backspace removes just that and leaves the four
    // typed characters. Completing again at this point would bring the tail straight back, and the
    // user could never shorten the text.
    QTest::keyClick(form->firstUnitEdit, Qt::Key_Backspace);
    EXPECT_EQ(form->firstUnitEdit->text(), "Gond");
    EXPECT_FALSE(form->firstUnitEdit->hasSelectedText());
    EXPECT_FALSE(form->state.completion[0]);
    EXPECT_EQ(lines(form->firstUnitList).size(), 5);  // refreshed for "Gond"

    // An ordinary character after the Backspace completes again, so the suppression lasts for the
    // deleting key only.
    QTest::keyClicks(form->firstUnitEdit, "o");
    EXPECT_EQ(form->firstUnitEdit->text(), "GondorFighter");
    EXPECT_EQ(form->firstUnitEdit->selectedText(), "rFighter");

    // Delete removes the selected tail the same way, and no completion follows.
    form->firstUnitList->clear();
    QTest::keyClick(form->firstUnitEdit, Qt::Key_Delete);
    EXPECT_EQ(form->firstUnitEdit->text(), "Gondo");
    EXPECT_FALSE(form->firstUnitEdit->hasSelectedText());
    EXPECT_FALSE(form->state.completion[0]);
    EXPECT_EQ(lines(form->firstUnitList).size(), 5);

    // Down to nothing: an empty list and no completion.
    for (int i = 0; i < 6; ++i) QTest::keyClick(form->firstUnitEdit, Qt::Key_Backspace);
    EXPECT_EQ(form->firstUnitEdit->text(), "");
    EXPECT_EQ(form->firstUnitList->count(), 0);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(SearchWindowTest, EnterStartsTheEvaluationInEveryNameEdit) {
    // A disabled edit receives no key events, and the horde edits start out disabled, so their
    // boxes are ticked first.
    form->firstHordeBox->setChecked(true);
    form->secondHordeBox->setChecked(true);
    int expected = 0;
    int number = 0;
    for (QLineEdit* edit : {form->firstUnitEdit, form->firstHordeEdit, form->secondUnitEdit, form->secondHordeEdit}) {
        SCOPED_TRACE("Edit" + std::to_string(++number));
        // Enter starts an evaluation for an empty edit as well; whether a name is there is not
        // checked at this point. Four edits with two texts each bring the total to eight.
        for (const char* text : {"", "GondorFighter"}) {
            edit->setText(text);
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_EQ(form->evaluations, ++expected);
            EXPECT_EQ(edit->text(), text);
        }
    }
    // An ordinary key must not start an evaluation, so the total stays where it was.
    QTest::keyClicks(form->firstUnitEdit, "x");
    EXPECT_EQ(form->evaluations, expected);
}

TEST_F(SearchWindowTest, ClickedLineWritesItsObjectName) {
    loadGondor();
    struct Case {
        const char* name;
        // Chooses what is typed before the search. "Gond" ends in a completion; "Gondor-Soldaten"
        // matches no object name from the hyphen on, so its last keystroke completes nothing.
        bool afterCompletion;
        QStringList listAfter;
    };
    const Case cases[] = {
        {"right after a completion the list stays", true, {"GondorFighterHorde (Gondor-Soldaten)", "GondorFighter (Gondor-Soldaten)"}},
        {"otherwise it lists the matching names", false, {"GondorFighter", "GondorFighterHorde"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->firstUnitEdit->clear();
        QTest::keyClicks(form->firstUnitEdit, c.afterCompletion ? "Gond" : "Gondor-Soldaten");
        // Setting the text from code does not count as typing: both cases now search for the same
        // text and get the same two hits, yet the state left by the last keystroke is kept.
        form->firstUnitEdit->setText("Gondor-Soldaten");
        form->firstUnitTextButtonClick();
        ASSERT_EQ(form->firstUnitList->count(), 2);
        // The flag decides what the click does to the list. It is off after a completion, so the
        // hits stay; otherwise it is on, and the list is refilled with the names that contain the
        // clicked one.
        ASSERT_EQ(form->state.listNames, !c.afterCompletion);
        // Row 1 is "GondorFighter (Gondor-Soldaten)"; the part from the blank on is dropped.
        clickLine(form->firstUnitList, 1);
        EXPECT_EQ(form->firstUnitEdit->text(), "GondorFighter");
        EXPECT_FALSE(form->state.completion[0]);
        EXPECT_EQ(lines(form->firstUnitList), c.listAfter);
    }

    // A line without a blank is taken whole; no selection, nothing happens.
    fill(form->firstHordeList, {"GondorFighterHorde"});
    // The list was just refilled and has no selected line, so the handler must return without
    // touching the edit.
    form->firstHordeListClick();
    EXPECT_EQ(form->firstHordeEdit->text(), "");
    clickLine(form->firstHordeList, 0);
    EXPECT_EQ(form->firstHordeEdit->text(), "GondorFighterHorde");
}

TEST_F(SearchWindowTest, EachEditTakesNamesFromItsOwnCategoryBox) {
    // The "Alle" names from SetUp remain, so the two edits can draw on different lists at the same
    // time.
    writeList("Horden", {"GondorFighterHorde"});
    form->twoUnitsBox->setChecked(true);
    form->secondUnitFilter->setCurrentText("Horden");
    QTest::keyClicks(form->firstUnitEdit, "Gond");
    EXPECT_EQ(form->firstUnitEdit->text(), "GondorFighter");
    QTest::keyClicks(form->secondUnitEdit, "Gond");
    EXPECT_EQ(form->secondUnitEdit->text(), "GondorFighterHorde");
    EXPECT_EQ(lines(form->secondUnitList), QStringList{"GondorFighterHorde"});

    // A new category applies from the next keystroke on.
    form->firstUnitFilter->setCurrentText("Horden");
    // Changing the category alone leaves the text and the five listed names as they were.
    EXPECT_EQ(form->firstUnitEdit->text(), "GondorFighter");
    EXPECT_EQ(lines(form->firstUnitList).size(), 5);
    form->firstUnitEdit->clear();
    QTest::keyClicks(form->firstUnitEdit, "Gond");
    // The same four characters now lead to the horde, the only name in the newly chosen category.
    EXPECT_EQ(form->firstUnitEdit->text(), "GondorFighterHorde");
    EXPECT_EQ(lines(form->firstUnitList), QStringList{"GondorFighterHorde"});
}

TEST_F(SearchWindowTest, NamesComeFromTheDataInPlaceAndNoFileIsRead) {
    // A list file on disk that says otherwise is never read back.
    dir.write("Variablen/Alle.txt", crlf({"Gefälscht"}));
    // One letter is enough to complete. The result shows the source: the name from the published
    // data appears, not the one written to disk.
    QTest::keyClicks(form->firstUnitEdit, "G");
    EXPECT_EQ(form->firstUnitEdit->text(), "GondorFighter");
    EXPECT_TRUE(dialogs.errors.empty());

    // Without data there is nothing to list, and nothing to complain about.
    showData(*form, Registries{});
    form->firstUnitEdit->clear();
    QTest::keyClicks(form->firstUnitEdit, "G");
    // The earlier names are gone with the data, so the typed letter stays alone and without a
    // tail.
    EXPECT_EQ(form->firstUnitEdit->text(), "G");
    EXPECT_EQ(form->firstUnitList->count(), 0);
    EXPECT_TRUE(dialogs.errors.empty());
}

// A mod keeps cinematic and retired copies of a unit under its display
// text: in the list they come after the unit, in grey, and every line's
// tooltip says where its object stands.
TEST(SearchHitsOfAFolder, CopiesComeLastInGreyAndTooltipsNameThePlace) {
    // This test does not use the fixture, because its data comes from a mod folder on disk. It
    // therefore registers and removes the recorder itself, in the same order.
    TempWorkDir dir;
    RecordingDialogs boxes;
    setDialogs(&boxes);
    freshStart();
    dir.write("mod/data/strings.str", crlf({"OBJECT:Soldat", "\"Soldaten\"", "END"}));
    dir.write("mod/data/ini/cinematics/film.ini",
              crlf({"; Film", "Object FilmSoldat", "    DisplayName = OBJECT:Soldat", "End"}));
    dir.write("mod/data/ini/object/soldat.ini", crlf({"Object Soldat", "    DisplayName = OBJECT:Soldat", "End", "",
                                                      "Object SoldatHorde", "    DisplayName = OBJECT:Soldat",
                                                      "    KindOf = HORDE", "End"}));
    dir.write("mod/data/ini/Obsolete/alt.ini", crlf({"Object AltSoldat", "    DisplayName = OBJECT:Soldat", "End"}));
    // All files must be written before this call, since the window is opened on the finished
    // folder.
    std::unique_ptr<TForm1> form = windowOn(dir, dir.path() + "/mod");
    form->firstUnitEdit->setText(QStringLiteral("Soldaten"));
    form->firstUnitTextButton->click();

    const QListWidget* list = form->firstUnitList;
    // Taken from the list's own palette instead of a fixed colour, so the comparison holds under
    // any style or theme.
    const QColor grey = list->palette().color(QPalette::Disabled, QPalette::Text);
    // Stops the test if the number differs, because the loop below uses the row as an index into
    // the four expected entries.
    ASSERT_EQ(list->count(), 4);
    const struct {
        const char* line;
        const char* place;
        bool grey;
    } expected[] = {
        {"Soldat (Soldaten)", "data/ini/object/soldat.ini:1", false},
        {"SoldatHorde (Soldaten)", "data/ini/object/soldat.ini:5", false},
        {"FilmSoldat (Soldaten)", "data/ini/cinematics/film.ini:2", true},
        {"AltSoldat (Soldaten)", "data/ini/Obsolete/alt.ini:1", true},
    };
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* item = list->item(row);
        SCOPED_TRACE(expected[row].line);
        EXPECT_EQ(item->text(), QString::fromUtf8(expected[row].line));
        EXPECT_EQ(item->toolTip(), QString::fromUtf8(expected[row].place));
        // Compares in both directions: the copies must be grey, and the two regular objects must
        // not be.
        EXPECT_EQ(item->foreground().color() == grey, expected[row].grey);
    }
    // The form goes before the recorder is unregistered, and both happen before the local recorder
    // and the directory are destroyed.
    form.reset();
    setDialogs(nullptr);
}

}  // namespace

// The program has its own main because a QApplication must exist before the first widget is
// created and must outlive all tests.
int main(int argc, char** argv) {
    // Without a chosen platform the windows are drawn off screen, so the tests run on machines
    // without a display. A value already set in the environment is kept. This has to come before
    // the QApplication, which reads the variable when it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
