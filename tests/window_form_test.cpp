// The main window: its start state, the first load from the timer, the
// option handlers, choosing the data file and the failure paths of a load.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/guard.h"
#include "loader/data_file.h"
#include "loader/load.h"
#include "loader/optimize.h"
#include "model/registries.h"
#include "test_support.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Prompt shown in a message box just before the open-file dialog. The tests compare it letter for
// letter, once to tell this box from the other messages, so a change of wording in the window has
// to be made here too.
const QString kChooseFile = QStringLiteral("Bitte wählen Sie die gewünschte Datei aus");

// Records every box instead of showing it and answers the open-file dialog
// from a queue (an empty queue cancels).
class RecordingDialogs : public Dialogs {
public:
    // openFolderName overwrites this as well, so it holds the proposal of whichever dialog came
    // last.
    QString lastProposed;  // where the last open-file dialog opened
    // One recorded call. The kind is "message", "error", "question", "open" or "folder"; for the
    // last two the text stays empty.
    struct Shown {
        std::string kind;
        QString text;
    };
    // Kept in call order and shared by all forms of a test. A test with several phases clears it
    // between them, so that kinds() shows only the boxes of the next phase.
    std::vector<Shown> shown;
    std::deque<QString> files;
    std::deque<QString> folders;
    // Both hooks run inside the box call, after the entry is recorded and before the caller goes
    // on. That lets a test look at the window exactly as it is while a box is open.
    std::function<void(const QString&)> onMessage;
    std::function<void(const QString&)> onError;

    void message(const QString& text) override {
        shown.push_back({"message", text});
        if (onMessage) onMessage(text);
    }
    void error(const QString& text) override {
        shown.push_back({"error", text});
        if (onError) onError(text);
    }
    // Answers yes without a queue, so a test cannot take the path of a refused question without
    // extending this class.
    bool question(const QString& text) override {
        shown.push_back({"question", text});
        return true;
    }
    // The next answer of a dialog; empty, as a cancel, when none is left.
    static QString next(std::deque<QString>& answers) {
        // front() on an empty deque is undefined, so this check has to come first. A test that
        // queues no answers thereby cancels each dialog.
        if (answers.empty()) return {};
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QString openFileName(const QString& proposed) override {
        lastProposed = proposed;
        shown.push_back({"open", {}});
        return next(files);
    }
    QString openFolderName(const QString& proposed) override {
        lastProposed = proposed;
        shown.push_back({"folder", {}});
        return next(folders);
    }

    // Reduces the record to its kinds, so one comparison checks the number and the order of the
    // boxes. Texts are checked separately through shown[i].text.
    std::vector<std::string> kinds() const {
        std::vector<std::string> k;
        for (const auto& s : shown) k.push_back(s.kind);
        return k;
    }
};

// Counts the report runs that the option handlers start.
class CountingForm : public TForm1 {
public:
    // Because the override replaces the real evaluation, no report is ever produced by this form.
    // Tests that need one on show set state.reportShown by hand and then read from this counter
    // whether a handler asked for a refresh.
    int runs = 0;
    void Auswerten() override { ++runs; }
};

// A small data file in the game's format.
std::string tinyData(int paddingLines = 0) {
    // One complete object whose cost goes through a #define and whose name goes through a text
    // key. tinyDataLoaded() relies on there being exactly one object called Testkrieger, so a
    // second one here would break it.
    std::vector<std::string> lines = {
        "; Testdaten fuer das Fenster",
        "#define KOSTEN 120",
        "OBJECT:Testkrieger",
        "\"Krieger der Probe\"",
        "Object Testkrieger",
        "  DisplayName = OBJECT:Testkrieger",
        "  BuildCost = KOSTEN",
        "End",
    };
    // The padding consists of comment lines after the closing End. It makes the file longer to
    // read without changing the objects found in it.
    for (int i = 0; i < paddingLines; ++i) lines.push_back("; Fuellzeile " + std::to_string(i));
    return crlf(lines);
}

// Common ground of the window tests. A test writes a data file and the settings naming it, makes a
// form, starts a load through the timer handler, a button or Dateipfad() followed by
// Analysieren(), and waits with waitForWork() before it checks the result. Relative paths such as
// Variablen/Alle.txt lead into the temporary directory. Forms are locals of the test bodies, so
// they are gone before TearDown() takes the recorder away.
class WindowTest : public ::testing::Test {
protected:
    TempWorkDir dir;
    RecordingDialogs dialogs;

    void SetUp() override {
        // The window code gets a bare pointer to a member of this fixture. GoogleTest makes a new
        // fixture for each test, so TearDown() has to reset the pointer or it would dangle
        // afterwards.
        setDialogs(&dialogs);
    }
    void TearDown() override { setDialogs(nullptr); }

    // The window without its first load, unless a test lets the timer run.
    std::unique_ptr<CountingForm> makeForm(bool keepTimer = false) {
        // The constructor already starts the timer. Stopping it here, before any event is
        // processed, means it cannot fire, and the test decides when the load begins.
        auto form = std::make_unique<CountingForm>();
        if (!keepTimer) form->startTimer->stop();
        // Taken anew for each form: in a test that makes several, previousDataKept() is meaningful
        // only for the latest one.
        previous = form->loadedData();
        return form;
    }

    // Returns the path that was written, so the result can go straight into writeSettings() or
    // into the queue of dialog answers.
    std::string dataFile(const std::string& name = "daten.ini", int paddingLines = 0) {
        dir.write(name, tinyData(paddingLines));
        return dir.path() + "/" + name;
    }
    // The first line names the data source. The lines after it are passengers that the window has
    // to carry along unchanged when it rewrites the first, which is why many tests add a "Zeile
    // 2".
    void writeSettings(const std::vector<std::string>& lines) { dir.write("Variablen/Einstellungen.txt", crlf(lines)); }
    std::string settings() const { return dir.read("Variablen/Einstellungen.txt"); }

    // The data in place when the window was made, to see whether a failed
    // load keeps them.
    SharedData previous;
    bool previousDataKept(const TForm1& form) const { return form.loadedData() == previous; }
    static bool tinyDataLoaded(const TForm1& form) {
        // The size is tested first, so element 0 is read only when it exists.
        return form.data().ObjectList.size() == 1 && form.data().ObjectList[0]->Name == "Testkrieger";
    }
    // What a finished load says at the foot of the window.
    static bool loadReported(const TForm1& form) {
        // Matches "Fertig geladen in unter 0,1 s" as well as "Fertig geladen in 12,4 s". The
        // anchors reject a message with a count of notes behind it, so a match also says that the
        // load had none. A load of a minute or more, worded "1 min 05 s", would not match either.
        static const QRegularExpression done(QStringLiteral("^Fertig geladen in (unter )?\\d+,\\d s$"));
        return done.match(form.statusBar()->currentMessage()).hasMatch();
    }
};

// A click on the box itself: the rest of a wide check box row is no target.
void clickBox(QCheckBox* box) {
    // Six pixels from the left edge and at half height lies the box in a left-to-right layout. The
    // click travels as a mouse event, so unlike setChecked() it has no effect on a disabled box.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// The eleven boxes that allCategoriesBox switches together; that box itself is not among them. A
// new category has to be added here, or the tests of the common switch pass without looking at it.
std::vector<QCheckBox*> categoryBoxes(TForm1& f) {
    return {f.costBox, f.buildTimeBox, f.healthBox, f.armorBox, f.speedBox,  f.damageBox,
            f.damageTypeBox, f.attackDurationBox, f.attackRangeBox, f.crushBox, f.commandPointsBox};
}

// ---------------------------------------------------------------------------
// Start state

TEST_F(WindowTest, OpensWithAllCategoriesOnAndNothingLoaded) {
    // The timer is left running so that its active state can be seen, then stopped before the
    // event loop gets a turn. No load can therefore disturb the start state checked below.
    auto form = makeForm(true);
    TForm1& f = *form;
    EXPECT_TRUE(f.startTimer->isActive());
    f.startTimer->stop();

    EXPECT_EQ(f.windowTitle(), QStringLiteral("Brumlok Searcher"));
    // The whole window is on the screen.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // boundedTo() takes the smaller width and the smaller height. On a screen of 800 x 600 a
    // window of 1000 x 500 would give 800 x 500, which differs from its own size and fails.
    EXPECT_EQ(f.size().boundedTo(screen), f.size());
    EXPECT_TRUE(f.allCategoriesBox->isChecked());
    EXPECT_EQ(f.allCategoriesBox->text(), QStringLiteral("Alle deaktivieren"));
    for (QCheckBox* box : categoryBoxes(f)) EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    // Checked like the other boxes but locked, since it follows damageBox instead of the user.
    EXPECT_FALSE(f.damageTypeBox->isEnabled());
    EXPECT_FALSE(form->state.reportShown);
    EXPECT_FALSE(form->state.fromButton || form->state.firstIsHorde || form->state.secondIsHorde || form->state.twoUnits);
    EXPECT_EQ(form->runs, 0);
    EXPECT_TRUE(dialogs.shown.empty());

    EXPECT_FALSE(f.evaluateButton->isEnabled());
    EXPECT_FALSE(f.upgradesButton->isEnabled());
    EXPECT_FALSE(f.firstHordeEdit->isEnabled());
    EXPECT_FALSE(f.secondHordeEdit->isEnabled());
    EXPECT_FALSE(f.twoUnitsBox->isChecked());

    // One-unit view; the fourth report pages are never offered.
    EXPECT_TRUE(f.secondUnitValues->isHidden());
    EXPECT_TRUE(f.secondUnitBonuses->isHidden());
    EXPECT_TRUE(f.secondUnitPages->isHidden());
    // Tabs are looked up by their page and not by a fixed number, so the check survives a change
    // in the order of the tabs.
    EXPECT_FALSE(f.unitPages->isTabVisible(f.unitPages->indexOf(f.secondUnitPage)));
    EXPECT_FALSE(f.upgradePages->isTabVisible(f.upgradePages->indexOf(f.secondUpgradePage)));
    EXPECT_FALSE(f.firstUnitPages->isTabVisible(f.firstUnitPages->indexOf(f.firstSparePage)));
    EXPECT_FALSE(f.secondUnitPages->isTabVisible(f.secondUnitPages->indexOf(f.secondSparePage)));
    EXPECT_EQ(f.unitPages->currentWidget(), f.firstUnitPage);
    EXPECT_EQ(f.firstUnitPages->currentWidget(), f.firstArmorPage);
    EXPECT_TRUE(f.upgradePages->isHidden());
    EXPECT_FALSE(f.categoryGroup->isHidden());

    EXPECT_FALSE(f.progressBar->isHidden());
    EXPECT_EQ(f.progressBar->minimum(), 0);
    // The bar counts in thousandths; the test of the first load relies on this scale when it
    // expects a value above 900.
    EXPECT_EQ(f.progressBar->maximum(), 1000);
    EXPECT_EQ(f.progressBar->value(), 0);

    // Selectors and lists.
    ASSERT_EQ(f.stanceChoice->count(), 3);
    EXPECT_EQ(f.stanceChoice->itemText(0), QStringLiteral("Stance: Offensiv"));
    EXPECT_EQ(f.stanceChoice->itemText(2), QStringLiteral("Stance: Deffensiv"));
    EXPECT_EQ(f.stanceChoice->currentText(), QStringLiteral("Stance: Normal"));
    ASSERT_EQ(f.levelChoice->count(), 1);
    EXPECT_EQ(f.levelChoice->currentText(), QStringLiteral("Level 1"));
    for (QComboBox* filter : {f.firstUnitFilter, f.firstHordeFilter, f.secondUnitFilter, f.secondHordeFilter}) {
        ASSERT_EQ(filter->count(), 8);
        EXPECT_EQ(filter->currentText(), QStringLiteral("Alle"));
        EXPECT_EQ(filter->itemText(2), QStringLiteral("Gebäude"));
        EXPECT_EQ(filter->itemText(7), QStringLiteral("Sonstige"));
        EXPECT_FALSE(filter->isEditable());
    }
    // Before a report both lists hold a single unchecked entry.
    // StanceAndUpgradeChoicesRefreshAShownReport uses this row to try out checking by code and by
    // key.
    for (QListWidget* list : {f.firstUpgrades, f.secondUpgrades}) {
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("Upgrades"));
        EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    }
    EXPECT_EQ(f.noUpgradesList->count(), 0);
    EXPECT_TRUE(f.noUpgradesList->isHidden());
    EXPECT_TRUE(f.firstUnitValues->isReadOnly());
    EXPECT_TRUE(f.firstUnitWeapon->isReadOnly());
    EXPECT_FALSE(f.firstUnitArmor->isReadOnly());
    EXPECT_TRUE(f.introLabel->text().startsWith(QStringLiteral("Mit \"Object Suchen\" wird")));
}

// ---------------------------------------------------------------------------
// First load

TEST_F(WindowTest, TimerLoadsOnceOnTheWorkerAndTellsTheStatusBar) {
    // 2000 extra lines give the worker enough to do that the load can still be observed running
    // after the timer has fired.
    const std::string data = dataFile("daten.ini", 2000);
    writeSettings({data, "Zeile 2"});
    auto form = makeForm(true);
    form->show();

    // The timer starts the load and returns: the window is free while the
    // worker reads, and what needs data waits for it.
    for (int i = 0; i < 100 && form->startTimer->isActive(); ++i) QTest::qWait(5);
    ASSERT_FALSE(form->startTimer->isActive());
    ASSERT_TRUE(form->workRunning());
    EXPECT_TRUE(previousDataKept(*form));
    // Written out by hand, so a new button that depends on the data has to be added here to be
    // covered.
    for (QPushButton* button : {form->evaluateButton, form->firstUnitTextButton, form->firstHordeTextButton, form->fileButton, form->firstUnitOfHordeButton, form->firstHordeOfUnitButton,
                                form->secondUnitOfHordeButton, form->secondUnitTextButton, form->secondHordeTextButton, form->secondHordeOfUnitButton, form->optimizeButton,
                                form->helpButton, form->exportButton})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    EXPECT_TRUE(form->progressBar->isVisible());
    // Like the evaluate button, Enter in a name edit waits for the data.
    QTest::keyClick(form->firstUnitEdit, Qt::Key_Return);
    EXPECT_EQ(form->runs, 0);

    ASSERT_TRUE(form->waitForWork());
    QTest::qWait(30);  // the timer must not start a second load
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(loadReported(*form)) << form->statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(form->evaluateButton->isEnabled());
    for (QPushButton* button : {form->firstUnitTextButton, form->fileButton, form->optimizeButton, form->helpButton, form->exportButton})
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    EXPECT_FALSE(form->startTimer->isActive());
    EXPECT_FALSE(form->workRunning());

    EXPECT_EQ(form->dataSource(), data);
    EXPECT_TRUE(tinyDataLoaded(*form));
    EXPECT_EQ(form->dataPathLabel->text(), QString::fromStdString(data));
    EXPECT_TRUE(form->progressBar->isHidden());
    // Hiding the bar does not reset its value, so the last position of the load can still be read
    // here.
    EXPECT_GT(form->progressBar->value(), 900);  // the bar followed the load
    EXPECT_EQ(form->unitPages->currentWidget(), form->firstUnitPage);
    EXPECT_EQ(QApplication::focusWidget(), form->firstUnitEdit);
    EXPECT_EQ(settings(), crlf({data, "Zeile 2"}));  // nothing chosen, nothing written
    // The same key that was ignored during the load now starts one evaluation. This shows that the
    // earlier zero came from the running load and not from a key without a handler.
    QTest::keyClick(form->firstUnitEdit, Qt::Key_Return);
    EXPECT_EQ(form->runs, 1);
}

// The expected 13 belongs to the contents of notes_every_kind.ini: a note added to that file or a
// new kind reported by the loader changes the number. The notes appear in the status bar only,
// without a box.
TEST_F(WindowTest, StatusBarCountsTheNotesOfTheLoad) {
    writeSettings({std::string(FIXTURE_DIR) + "/notes_every_kind.ini"});
    auto form = makeForm();
    form->startTimerTimeout();
    ASSERT_TRUE(form->waitForWork());
    EXPECT_TRUE(form->statusBar()->currentMessage().contains(QRegularExpression(
        QStringLiteral("^Fertig geladen in (unter )?\\d+,\\d s \\(13 Hinweise\\)$"))))
        << form->statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(dialogs.shown.empty());
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returning false passes the event on, so the widget still paints itself and the counter only
    // watches.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(WindowTest, WindowIsPaintedBeforeTheBlockingLoadStarts) {
    // An empty first line means that no file is remembered. The load then has to open a box, and
    // the box marks the moment at which the window must already have been painted.
    writeSettings({""});
    dialogs.files = {QString::fromStdString(dataFile())};
    auto form = makeForm();
    PaintCounter counter;
    form->centralWidget()->installEventFilter(&counter);
    form->show();
    // -1 stands for "no box yet". Only the first box stores a count, and if none appears the value
    // stays -1 and the expectation below fails as well.
    int paintsBeforeFirstBox = -1;
    dialogs.onMessage = [&](const QString&) {
        if (paintsBeforeFirstBox < 0) paintsBeforeFirstBox = counter.paints;
    };
    form->startTimerTimeout();  // straight after show, before the event loop ran
    EXPECT_GT(paintsBeforeFirstBox, 0);
    ASSERT_TRUE(form->waitForWork());
    EXPECT_TRUE(loadReported(*form));
}

TEST_F(WindowTest, LoadClearsReportsAndListsOfTheEarlierData) {
    writeSettings({dataFile()});
    auto form = makeForm();
    // Leftovers of an earlier report, put in by hand in both unit halves, the origin lists and the
    // comparison table. Each is checked after the load, since names from the old data would
    // otherwise stand beside the new ones.
    form->firstUnitValues->setPlainText("alter Bericht");
    form->secondUnitSpare->setPlainText("alter Bericht");
    form->secondUnitList->addItem("AlteEinheit");
    form->firstHerkunft->addItem("Baukosten: 120 (alte.ini:7)");
    form->secondHerkunft->addItem("Leben: 200 (alte.ini:9)");
    form->Vergleichstabelle->setRowCount(3);
    form->Vergleichstabelle->setHorizontalHeaderLabels({"Wert", "AlteEinheit", "AlteHorde"});
    form->startTimerTimeout();
    ASSERT_TRUE(form->waitForWork());
    EXPECT_TRUE(form->firstUnitValues->toPlainText().isEmpty());
    EXPECT_TRUE(form->secondUnitSpare->toPlainText().isEmpty());
    EXPECT_EQ(form->secondUnitList->count(), 0);
    EXPECT_EQ(form->firstHerkunft->count(), 0);
    EXPECT_EQ(form->secondHerkunft->count(), 0);
    EXPECT_EQ(form->Vergleichstabelle->rowCount(), 0);
    EXPECT_EQ(form->Vergleichstabelle->horizontalHeaderItem(1)->text(), "Einheit 1");
    EXPECT_EQ(form->Vergleichstabelle->horizontalHeaderItem(2)->text(), "Einheit 2");
    // Nor does the Herkunft page bring the old steps back.
    form->firstUnitPages->setCurrentIndex(form->firstUnitPages->count() - 1);
    EXPECT_EQ(form->firstHerkunft->count(), 0);
}

// ---------------------------------------------------------------------------
// The load on the worker thread

TEST_F(WindowTest, FailedLoadKeepsTheDataTheReportsAndTheEvaluateButton) {
    // "1.2.3" is not a number, so the load breaks off at the third line after it has already begun
    // an object.
    dir.write("kaputt.ini", crlf({"; Kopf", "Object A", "  MaxHealth = 1.2.3"}));
    writeSettings({dir.path() + "/kaputt.ini"});
    auto form = makeForm();
    form->firstUnitValues->setPlainText("Bericht der geladenen Daten");
    form->firstUnitList->addItem("Testkrieger");
    form->startTimerTimeout();
    ASSERT_TRUE(form->waitForWork());

    // One box only: the file could be read, so the message about an unreadable data file does not
    // come before the error.
    ASSERT_EQ(dialogs.kinds(), std::vector<std::string>{"error"});
    EXPECT_TRUE(previousDataKept(*form));
    EXPECT_EQ(form->firstUnitValues->toPlainText(), QStringLiteral("Bericht der geladenen Daten"));
    EXPECT_EQ(form->firstUnitList->count(), 1);
    // A failed load returns the button to its earlier state instead of enabling it. Where data
    // were loaded before, it stays enabled, as OtherFileButtonCancelledReloadsTheFileInUse shows.
    EXPECT_FALSE(form->evaluateButton->isEnabled());  // as before the load
    EXPECT_TRUE(form->fileButton->isEnabled());
    EXPECT_TRUE(form->progressBar->isHidden());
    EXPECT_TRUE(form->statusBar()->currentMessage().isEmpty());
}

TEST_F(WindowTest, NewDataWaitForAHandlerThatWaitsInABox) {
    writeSettings({dataFile()});
    auto form = makeForm();
    // Dateipfad() settles which file is used and Analysieren() starts the worker on it. Called
    // separately, they leave room to step in between or right after them.
    form->Dateipfad();
    form->Analysieren();
    // A handler whose box stays open long after the worker has finished:
    // the data it may hold on to must stay where they are.
    runGuarded([&] {
        QTest::qWait(300);
        EXPECT_TRUE(previousDataKept(*form));
        EXPECT_TRUE(form->workRunning());
    });
    ASSERT_TRUE(form->waitForWork());
    EXPECT_TRUE(tinyDataLoaded(*form));
    EXPECT_TRUE(loadReported(*form));
}

TEST_F(WindowTest, ClosingDuringALoadStopsItAndLeavesNothingBehind) {
    // 300000 padding lines keep the worker busy, so that close() meets a load that is still under
    // way.
    writeSettings({dataFile("gross.ini", 300000)});
    auto form = makeForm();
    form->show();
    form->startTimerTimeout();
    ASSERT_TRUE(form->workRunning());
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());

    // The worker stops at its next step of the bar; nothing is put in place
    // and no list file is written.
    ASSERT_TRUE(form->waitForWork(10000));
    EXPECT_TRUE(previousDataKept(*form));
    // Alle.txt is one of the name lists written for a completed load. Its absence shows that the
    // finishing step was left out, and it is checked again after the form is destroyed because the
    // destructor must not make up for it.
    EXPECT_FALSE(std::filesystem::exists("Variablen/Alle.txt"));
    EXPECT_TRUE(dialogs.shown.empty());
    form.reset();
    EXPECT_FALSE(std::filesystem::exists("Variablen/Alle.txt"));
}

// ---------------------------------------------------------------------------
// Option handlers

TEST_F(WindowTest, TwoUnitSwitchShowsAndHidesTheSecondUnitKeepingItsTexts) {
    auto form = makeForm();
    TForm1& f = *form;
    f.show();
    // Two separate conditions instead of one and its negation: "not all shown" would already hold
    // with a single part hidden, while the test wants each part hidden.
    auto secondUnitShown = [&] {
        return f.unitPages->isTabVisible(f.unitPages->indexOf(f.secondUnitPage)) &&
               f.upgradePages->isTabVisible(f.upgradePages->indexOf(f.secondUpgradePage)) && f.secondUnitValues->isVisible() &&
               f.secondUnitBonuses->isVisible() && f.secondUnitPages->isVisible();
    };
    auto secondUnitHidden = [&] {
        return !f.unitPages->isTabVisible(f.unitPages->indexOf(f.secondUnitPage)) &&
               !f.upgradePages->isTabVisible(f.upgradePages->indexOf(f.secondUpgradePage)) && f.secondUnitValues->isHidden() &&
               f.secondUnitBonuses->isHidden() && f.secondUnitPages->isHidden();
    };

    clickBox(f.twoUnitsBox);
    EXPECT_TRUE(form->state.twoUnits);
    EXPECT_TRUE(secondUnitShown());
    // Filled while the second unit is on show, so that hiding it can be seen to keep the texts and
    // lists.
    f.secondUnitEdit->setText("Einheit");
    f.secondHordeList->addItem("Horde");
    f.secondUnitValues->setPlainText("Bericht");

    clickBox(f.twoUnitsBox);
    EXPECT_FALSE(form->state.twoUnits);
    EXPECT_TRUE(secondUnitHidden());
    EXPECT_EQ(f.secondUnitEdit->text(), QStringLiteral("Einheit"));
    EXPECT_EQ(f.secondHordeList->count(), 1);
    EXPECT_EQ(f.secondUnitValues->toPlainText(), QStringLiteral("Bericht"));
    // Showing and hiding the second unit must not bring the spare pages into view as a side
    // effect.
    EXPECT_FALSE(f.firstUnitPages->isTabVisible(f.firstUnitPages->indexOf(f.firstSparePage)));
    EXPECT_FALSE(f.secondUnitPages->isTabVisible(f.secondUnitPages->indexOf(f.secondSparePage)));
    EXPECT_EQ(form->runs, 0);
}

TEST_F(WindowTest, HordeSwitchesEnableTheirEditAndSetTheirFlag) {
    // Pointers to members name the widgets and the flag of one unit without a form at hand, so the
    // same steps can run for both units, each on its own form.
    struct Case {
        const char* name;
        QCheckBox* TForm1::*box;
        QLineEdit* TForm1::*edit;
        bool TForm1::ViewState::*flag;
    };
    const Case cases[] = {
        {"Einheit 1", &TForm1::firstHordeBox, &TForm1::firstHordeEdit, &TForm1::ViewState::firstIsHorde},
        {"Einheit 2", &TForm1::secondHordeBox, &TForm1::secondHordeEdit, &TForm1::ViewState::secondIsHorde},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case starts with a run count of zero and with clear flags, so the
        // first case cannot influence the second.
        auto form = makeForm();
        QCheckBox* box = (*form).*c.box;
        QLineEdit* edit = (*form).*c.edit;
        box->setChecked(true);
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_TRUE(form->state.*c.flag);
        edit->setText("GondorFighterHorde");
        box->setChecked(false);
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_FALSE(form->state.*c.flag);
        EXPECT_EQ(edit->text(), QStringLiteral("GondorFighterHorde"));
        EXPECT_EQ(form->runs, 0);
    }
}

TEST_F(WindowTest, AllCategoriesSwitchRecomputesAShownReportOnce) {
    // Each round makes two clicks, off and on again. The run count adds up over both, hence 1 and
    // then 2 with a report on show, and 0 throughout without one.
    for (bool reportShown : {true, false}) {
        SCOPED_TRACE(reportShown ? "report shown" : "no report");
        auto form = makeForm();
        form->show();
        form->state.reportShown = reportShown;

        clickBox(form->allCategoriesBox);
        EXPECT_FALSE(form->allCategoriesBox->isChecked());
        EXPECT_EQ(form->allCategoriesBox->text(), QStringLiteral("Alle aktivieren"));
        for (QCheckBox* box : categoryBoxes(*form)) EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
        // One click changes eleven boxes but may cost only one evaluation. If the individual boxes
        // each refreshed the report on the way, the count would be far above 1.
        EXPECT_EQ(form->runs, reportShown ? 1 : 0);
        EXPECT_EQ(form->state.reportShown, reportShown);

        clickBox(form->allCategoriesBox);
        EXPECT_EQ(form->allCategoriesBox->text(), QStringLiteral("Alle deaktivieren"));
        for (QCheckBox* box : categoryBoxes(*form)) EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
        EXPECT_EQ(form->runs, reportShown ? 2 : 0);
    }
}

TEST_F(WindowTest, CategoryBoxRefreshesAndDamageTypeFollowsDamage) {
    // One click on a category box and what follows from it. With damageBox and a report on show
    // two boxes change, yet one run is expected; healthBox leaves damageTypeBox checked.
    struct Case {
        const char* name;
        QCheckBox* TForm1::*box;
        bool reportShown;
        int runs;  // "Schadensart" follows "Schaden" without a refresh of its own
        bool damageTypeAfter;
    };
    const Case cases[] = {
        {"Schaden, report shown", &TForm1::damageBox, true, 1, false},
        {"Schaden, no report", &TForm1::damageBox, false, 0, false},
        {"Leben, report shown", &TForm1::healthBox, true, 1, true},
        {"Überreitschaden, no report", &TForm1::crushBox, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = makeForm();
        form->show();
        form->state.reportShown = c.reportShown;
        clickBox((*form).*c.box);
        // The outer brackets are needed because -> binds more tightly than .* does.
        EXPECT_FALSE(((*form).*c.box)->isChecked());
        EXPECT_EQ(form->damageTypeBox->isChecked(), c.damageTypeAfter);
        EXPECT_EQ(form->runs, c.runs);
    }

    auto form = makeForm();
    form->show();
    // Switching damage off and on from code brings the dependent box back as well, which leaves it
    // checked but locked for the click below.
    form->damageBox->setChecked(false);
    form->damageBox->setChecked(true);
    EXPECT_TRUE(form->damageTypeBox->isChecked());
    clickBox(form->damageTypeBox);  // disabled: the user cannot switch it
    EXPECT_TRUE(form->damageTypeBox->isChecked());
}

TEST_F(WindowTest, LevelIsTakenOnlyFromTheUsersChoiceWhileAReportIsShown) {
    auto form = makeForm();
    form->show();
    form->levelChoice->addItems({"Level 2", "Level 3"});
    // A value that none of the three entries yields, so any write to the level would show.
    form->state.level = 7;

    QTest::keyClick(form->levelChoice, Qt::Key_Down);  // no report: nothing but the selection changes
    EXPECT_EQ(form->levelChoice->currentIndex(), 1);
    EXPECT_EQ(form->state.level, 7);
    EXPECT_EQ(form->runs, 0);

    form->state.reportShown = true;
    // The second key press moves the selection from index 1 to index 2, "Level 3", and the state
    // takes 2: the level is stored as the index, counted from zero.
    QTest::keyClick(form->levelChoice, Qt::Key_Down);
    EXPECT_EQ(form->state.level, 2);
    EXPECT_EQ(form->runs, 1);

    // The report rebuilds the level list itself; that is no choice.
    form->levelChoice->setCurrentIndex(-1);
    form->levelChoice->setCurrentIndex(0);
    EXPECT_EQ(form->state.level, 2);
    EXPECT_EQ(form->runs, 1);
}

TEST_F(WindowTest, StanceAndUpgradeChoicesRefreshAShownReport) {
    auto form = makeForm();
    form->show();
    form->state.reportShown = true;

    // The choice starts on "Stance: Normal" at index 1, so Up selects index 0.
    QTest::keyClick(form->stanceChoice, Qt::Key_Up);
    EXPECT_EQ(form->stanceChoice->currentIndex(), 0);
    EXPECT_EQ(form->runs, 1);
    form->stanceChoice->setCurrentIndex(2);  // from code
    EXPECT_EQ(form->runs, 1);

    // No report has enabled the button here, so the test does it. The click then opens the upgrade
    // pages, which the list needs to be visible and take the keyboard focus.
    form->upgradesButton->setEnabled(true);
    form->upgradesButtonClick();
    QListWidget* list = form->firstUpgrades;
    list->item(0)->setCheckState(Qt::Checked);  // the report fills and checks the list itself
    EXPECT_EQ(form->runs, 1);
    // Space acts on the current row of the focused list, so both have to be set first. The row was
    // checked from code, and the key therefore unchecks it.
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(form->runs, 2);

    // Without a report the key still changes the check mark, but the run count stays at 2.
    form->state.reportShown = false;
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(form->runs, 2);
}

TEST_F(WindowTest, UpgradesButtonTogglesTheUpgradePagesOnceEnabled) {
    auto form = makeForm();
    form->show();
    // A real mouse click and not a direct call of the handler: only the click respects the
    // disabled state.
    QTest::mouseClick(form->upgradesButton, Qt::LeftButton);  // disabled until a report exists
    EXPECT_TRUE(form->upgradePages->isHidden());

    form->upgradesButton->setEnabled(true);
    QTest::mouseClick(form->upgradesButton, Qt::LeftButton);
    EXPECT_TRUE(form->upgradePages->isVisible());
    // The upgrade pages take over exactly the rectangle of the category group, so the two must be
    // moved and resized together.
    EXPECT_EQ(form->upgradePages->geometry(), form->categoryGroup->geometry());
    QTest::mouseClick(form->upgradesButton, Qt::LeftButton);
    EXPECT_TRUE(form->upgradePages->isHidden());
}

// ---------------------------------------------------------------------------
// Choosing the data file

TEST_F(WindowTest, RememberedFileIsTakenWithoutAsking) {
    const std::string data = dataFile();
    writeSettings({data, "Notiz"});
    auto form = makeForm();
    // A remembered file that exists is taken at once, before any load. A file chosen in the
    // dialog, by contrast, is taken only after it has loaded, as the next test shows.
    form->Dateipfad();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(form->dataSource(), data);
    EXPECT_EQ(form->dataPathLabel->text(), QString::fromStdString(data));
    EXPECT_EQ(settings(), crlf({data, "Notiz"}));
}

TEST_F(WindowTest, MissingFileIsAskedForUntilAnExistingOneIsChosen) {
    const std::string data = dataFile();
    // The empty third line is deliberate: rewriting the first line must not drop or join the lines
    // that follow.
    writeSettings({dir.path() + "/verschoben.ini", "Zeile 2", "", "Zeile 4"});
    // The first answer does not exist either, so the prompt and the dialog come a second time
    // before the existing file ends the loop.
    dialogs.files = {QString::fromStdString(dir.path() + "/gibt-es-nicht.ini"), QString::fromStdString(data)};
    auto form = makeForm();
    form->Dateipfad();

    EXPECT_EQ(dialogs.kinds(), (std::vector<std::string>{"message", "open", "message", "open"}));
    EXPECT_EQ(dialogs.shown[0].text, kChooseFile);
    // Taken once it has loaded, not before.
    EXPECT_TRUE(form->dataSource().empty());
    EXPECT_EQ(settings(), crlf({dir.path() + "/verschoben.ini", "Zeile 2", "", "Zeile 4"}));
    form->Analysieren();
    ASSERT_TRUE(form->waitForWork());
    EXPECT_EQ(form->dataSource(), data);
    EXPECT_EQ(settings(), crlf({data, "Zeile 2", "", "Zeile 4"}));
    EXPECT_EQ(form->dataPathLabel->text(), QString::fromStdString(data));
}

TEST_F(WindowTest, CancelledDialogKeepsTheFileInUseAndTheSettings) {
    const std::string inUse = dataFile();
    writeSettings({inUse});
    auto form = makeForm();
    form->Dateipfad();
    // Emptying the settings behind the window's back forces the question although a file is in
    // use. Cancelling must neither drop that file nor write its path back into the settings.
    writeSettings({"", "Zeile 2"});
    form->Dateipfad();
    EXPECT_EQ(dialogs.kinds(), (std::vector<std::string>{"message", "open"}));
    EXPECT_EQ(form->dataSource(), inUse);
    EXPECT_EQ(settings(), crlf({"", "Zeile 2"}));
}

TEST_F(WindowTest, OpenFileDialogOffersTheDataFilesAndNamesMonthsInGerman) {
    dir.write("daten.ini", tinyData());
    const std::string path = dir.path() + "/daten.ini";
    std::tm when{};
    // tm_year counts from 1900, so this gives 121.
    when.tm_year = 2021 - 1900;
    when.tm_mon = 2;  // March: its German name differs from the English one
    when.tm_mday = 15;
    when.tm_hour = 10;
    when.tm_min = 30;
    // -1 leaves it to mktime() to find out whether summer time applies. The time is local, as in
    // the dialog's list, so the expected 10:30 does not depend on the time zone.
    when.tm_isdst = -1;
    const timespec stamp{std::mktime(&when), 0};
    // utimensat() takes the access time first and the modification time second; the list shows the
    // second.
    const timespec times[2] = {stamp, stamp};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    const std::unique_ptr<QFileDialog> dialog = makeOpenFileDialog(nullptr);
    EXPECT_EQ(dialog->nameFilters(),
              QStringList({QStringLiteral("Datendateien (*.ini *.txt)"), QStringLiteral("Alle Dateien (*)")}));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    // Qt's own dialog: the offscreen platform has none of a desktop's.
    dialog->setDirectory(QString::fromStdString(dir.path()));
    // The object name that Qt gives the detail view inside its own dialog. A native dialog would
    // have no such child.
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QString date;
    // The file system model fills in the background, so the row may be missing at first. The loop
    // runs events for up to 500 rounds of 10 ms, about five seconds, and ends once a date is
    // found.
    for (int wait = 0; wait < 500 && date.isEmpty(); ++wait) {
        QTest::qWait(10);
        const QAbstractItemModel* model = view->model();
        // Column 0 of the model holds the name and column 3 the modification date, so the row is
        // found by name and the date read from the same row.
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
            if (model->index(row, 0, view->rootIndex()).data().toString() == QStringLiteral("daten.ini"))
                date = model->index(row, 3, view->rootIndex()).data().toString();
    }
    EXPECT_EQ(date, QStringLiteral("15. März 2021 10:30"));
}

TEST_F(WindowTest, OptimizedCopyAddsASecondLabelLine) {
    const std::string data = dataFile();
    writeSettings({data});
    const std::string copy = copyPath(data);
    // rfind() with position 0 tests for a prefix. The copy has to lie at a relative path below
    // Variablen, because dir.write() is given this path as it stands.
    ASSERT_EQ(copy.rfind("Variablen/Kopien/", 0), 0u);
    // A copy without a record of its file (or an outdated one) is not read.
    dir.write(copy, "#define KOSTEN 120\r\n");
    auto form = makeForm();
    form->Dateipfad();
    EXPECT_EQ(form->dataPathLabel->text(), QString::fromStdString(data));

    // The record describes the data file as it is now and forms the first line of the copy. With
    // it the same form accepts the copy on the next Dateipfad(), without a restart.
    dir.write(copy, recordLine(*recordOf(data)) + "\r\n#define KOSTEN 120\r\n");
    form->Dateipfad();

    const QString expected = QString::fromStdString(data) + QStringLiteral("\r\n(Optimierte Kopie)");
    EXPECT_EQ(form->dataPathLabel->text(), expected);
    // The label shows CR LF as one line break: two lines, no extra glyph.
    QLabel twoLines(QString::fromStdString(data) + QStringLiteral("\n(Optimierte Kopie)"));
    QLabel oneLine(QString::fromStdString(data));
    // Size hints depend on the font, so the labels used for comparison have to take over the one
    // of dataPathLabel.
    twoLines.setFont(form->dataPathLabel->font());
    oneLine.setFont(form->dataPathLabel->font());
    EXPECT_EQ(form->dataPathLabel->sizeHint().height(), twoLines.sizeHint().height());
    EXPECT_GT(form->dataPathLabel->sizeHint().height(), oneLine.sizeHint().height());
    // No glyph for the CR: the two lines are no wider than their text.
    QLabel asShown(form->dataPathLabel->text());
    asShown.setFont(form->dataPathLabel->font());
    // The width of one space is allowed as tolerance; a drawn box or other sign for the CR should
    // take more than that.
    EXPECT_LE(asShown.sizeHint().width(),
              twoLines.sizeHint().width() + QFontMetrics(form->dataPathLabel->font()).horizontalAdvance(' '));
}

TEST_F(WindowTest, LongPathIsShortenedToTheLabelWidth) {
    std::string folder = dir.path();
    // Six folders of 33 characters each, slash included, add 198 characters to the path, too many
    // for the width of 400 pixels checked below.
    for (int i = 0; i < 6; ++i) folder += "/ein-ziemlich-langer-ordnername-" + std::to_string(i);
    std::filesystem::create_directories(folder);
    const std::string data = folder + "/daten.ini";
    // dir.write() expects a path relative to the directory, so the leading part is cut off; the
    // extra 1 removes the slash as well.
    dir.write(data.substr(dir.path().size() + 1), tinyData());
    writeSettings({data});
    auto form = makeForm();
    form->Dateipfad();

    const QString label = form->dataPathLabel->text();
    EXPECT_TRUE(label.startsWith(QStringLiteral("/.../"))) << label.toStdString();
    EXPECT_TRUE(label.endsWith(QStringLiteral("/daten.ini"))) << label.toStdString();
    EXPECT_LE(QFontMetrics(form->dataPathLabel->font()).horizontalAdvance(label), 400);
    // Only the text of the label is shortened. The source keeps the full path, since it is what
    // the next load opens.
    EXPECT_EQ(form->dataSource(), data);
}

// ---------------------------------------------------------------------------
// Failure paths

TEST_F(WindowTest, BrokenSettingsFileStopsTheFirstLoad) {
    struct Case {
        const char* name;
        bool present;
    };
    for (const Case c : {Case{"missing", false}, Case{"empty", true}}) {
        SCOPED_TRACE(c.name);
        // Both rounds share the recorder of the fixture, so the boxes of the first have to go
        // before the second is counted.
        dialogs.shown.clear();
        std::filesystem::remove("Variablen/Einstellungen.txt");
        if (c.present) dir.write("Variablen/Einstellungen.txt", "");
        auto form = makeForm();
        form->show();
        form->startTimerTimeout();

        // Checked without waitForWork(): the error box has to come before the handler returns, as
        // without settings there is no file for a worker to read.
        ASSERT_EQ(dialogs.kinds(), std::vector<std::string>{"error"});
        EXPECT_FALSE(dialogs.shown[0].text.isEmpty());
        EXPECT_FALSE(form->evaluateButton->isEnabled());
        EXPECT_TRUE(form->progressBar->isHidden());
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->dataSource().empty());
        EXPECT_TRUE(previousDataKept(*form));
        // The form must neither create a missing settings file nor remove an empty one.
        EXPECT_EQ(std::filesystem::exists("Variablen/Einstellungen.txt"), c.present);
    }
}

TEST_F(WindowTest, FirstStartWithoutAFileSaysSoOnceAndOffersTheChoice) {
    writeSettings({"", "Zeile 2"});
    auto form = makeForm();
    form->show();
    form->startTimerTimeout();  // the dialog is cancelled: no file at all
    ASSERT_TRUE(form->waitForWork());

    // The prompt, the cancelled dialog and then one message that there is no data file. Having no
    // file on the first start is no error, so no error box follows.
    ASSERT_EQ(dialogs.kinds(), (std::vector<std::string>{"message", "open", "message"}));
    EXPECT_TRUE(dialogs.shown[2].text.contains(QStringLiteral("keine Datendatei")));
    EXPECT_FALSE(form->evaluateButton->isEnabled());
    EXPECT_FALSE(form->optimizeButton->isEnabled());  // nothing loaded, nothing to copy
    EXPECT_TRUE(previousDataKept(*form));
    EXPECT_TRUE(form->progressBar->isHidden());
    EXPECT_EQ(settings(), crlf({"", "Zeile 2"}));

    // The window stays usable: another file can be chosen and loaded.
    dialogs.shown.clear();
    const std::string data = dataFile();
    dialogs.files = {QString::fromStdString(data)};
    QTest::mouseClick(form->fileButton, Qt::LeftButton);
    ASSERT_TRUE(form->waitForWork());
    EXPECT_EQ(dialogs.kinds(), (std::vector<std::string>{"message", "open"}));
    EXPECT_TRUE(loadReported(*form));
    EXPECT_TRUE(tinyDataLoaded(*form));
    // The chosen file fills the empty first line after its load, and the second line is kept.
    EXPECT_EQ(settings(), crlf({data, "Zeile 2"}));
    EXPECT_TRUE(form->evaluateButton->isEnabled());
    EXPECT_TRUE(form->optimizeButton->isEnabled());
    EXPECT_TRUE(form->progressBar->isHidden());
}

TEST_F(WindowTest, UnreadableDataFileNamesTheProblemThenReportsTheError) {
    const std::string data = dataFile();
    writeSettings({data});
    auto form = makeForm();
    form->show();
    // Starts as true, so the expectation also fails if the error box never appears and the hook
    // does not run.
    bool barVisibleDuringError = true;
    dialogs.onError = [&](const QString&) { barVisibleDuringError = form->progressBar->isVisible(); };
    form->Dateipfad();
    std::filesystem::remove(data);  // gone between the choice and the load
    form->Analysieren();
    ASSERT_TRUE(form->waitForWork());

    // An unreadable file gives two boxes: first the message that names the problem, then the
    // general error that ends the load.
    ASSERT_EQ(dialogs.kinds(), (std::vector<std::string>{"message", "error"}));
    EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8(kDataFileUnreadableMessage));
    EXPECT_FALSE(form->evaluateButton->isEnabled());
    EXPECT_TRUE(previousDataKept(*form));
    EXPECT_FALSE(barVisibleDuringError);
    EXPECT_TRUE(form->progressBar->isHidden());
}

TEST_F(WindowTest, FailedLoadOfAChosenFileKeepsTheChoiceTheLabelAndTheSettings) {
    const std::string data = dataFile();
    writeSettings({data, "Zeile 2"});
    auto form = makeForm();
    form->show();
    form->startTimerTimeout();
    ASSERT_TRUE(form->waitForWork());
    const QString label = form->dataPathLabel->text();
    dialogs.shown.clear();

    // The faulty number stands in the third line, which is why the error text is expected to
    // contain "Zeile 3".
    dir.write("kaputt.ini", crlf({"; Kopf", "Object A", "  MaxHealth = 1.2.3"}));
    dialogs.files = {QString::fromStdString(dir.path() + "/kaputt.ini")};
    bool barVisibleDuringError = true;
    dialogs.onError = [&](const QString&) { barVisibleDuringError = form->progressBar->isVisible(); };
    QTest::mouseClick(form->fileButton, Qt::LeftButton);
    ASSERT_TRUE(form->waitForWork());

    // The failed file shows up nowhere else: data, source, label and settings are all compared
    // with their state after the first load. The choice is kept back until its load has succeeded.
    ASSERT_EQ(dialogs.kinds(), (std::vector<std::string>{"message", "open", "error"}));
    // The dialog opened at the file in use.
    EXPECT_EQ(dialogs.lastProposed, QString::fromStdString(data));
    EXPECT_TRUE(dialogs.shown[2].text.contains(QStringLiteral("Zeile 3"))) << dialogs.shown[2].text.toStdString();
    EXPECT_FALSE(barVisibleDuringError);
    EXPECT_TRUE(tinyDataLoaded(*form));
    EXPECT_EQ(form->dataSource(), data);
    EXPECT_EQ(form->dataPathLabel->text(), label);
    EXPECT_EQ(settings(), crlf({data, "Zeile 2"}));

    // The next choice starts from the file in use again.
    dialogs.shown.clear();
    form->fileButtonClick();  // cancelled: the file in use is loaded again
    ASSERT_TRUE(form->waitForWork());
    EXPECT_EQ(dialogs.kinds(), (std::vector<std::string>{"message", "open"}));
    EXPECT_EQ(dialogs.lastProposed, QString::fromStdString(data));
    EXPECT_TRUE(loadReported(*form));
}

TEST(LoadTime, IsSaidInSecondsOrMinutes) {
    // Times round to tenths of a second: 49 ms stays below 0,1 and 50 ms reaches it. 59949 ms
    // still gives 59,9, but 59950 ms would round to 60,0 and so changes to minutes. From there on
    // whole seconds are shown: 3599400 ms is 59 min 59,4 s, and 3725000 ms is 3600 + 120 + 5
    // seconds.
    const std::pair<qint64, const char*> cases[] = {
        {0, "unter 0,1 s"},     {49, "unter 0,1 s"},    {50, "0,1 s"},
        {340, "0,3 s"},         {12449, "12,4 s"},      {59949, "59,9 s"},
        {59950, "1 min 00 s"},  {65000, "1 min 05 s"},  {3599400, "59 min 59 s"},
        {3725000, "1 h 02 min 05 s"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(elapsedText(ms), QString::fromUtf8(text)) << ms;
}

TEST_F(WindowTest, OtherLoadErrorsAreReportedWithoutTheFileMessage) {
    writeSettings({dataFile()});
    // Takes away a list the load needs while the data file itself stays readable. The error must
    // therefore come alone, without the message about the data file.
    std::filesystem::remove("Variablen/NuggetList.txt");
    auto form = makeForm();
    form->startTimerTimeout();
    ASSERT_TRUE(form->waitForWork());
    ASSERT_EQ(dialogs.kinds(), std::vector<std::string>{"error"});
    EXPECT_FALSE(form->evaluateButton->isEnabled());
    EXPECT_TRUE(previousDataKept(*form));
    EXPECT_TRUE(form->progressBar->isHidden());
}

TEST_F(WindowTest, OtherFileButtonCancelledReloadsTheFileInUse) {
    const std::string data = dataFile();
    writeSettings({data, "Zeile 2"});
    auto form = makeForm();
    form->startTimerTimeout();
    ASSERT_TRUE(form->waitForWork());
    ASSERT_TRUE(form->evaluateButton->isEnabled());
    dialogs.shown.clear();

    // Cancelled: the file in use is loaded again, and stays remembered.
    dialogs.onMessage = [&](const QString& text) {
        if (text == kChooseFile) {
            // The form is not shown in this test, so isVisible() would be false. isVisibleTo()
            // asks whether the bar would be visible if the form were.
            EXPECT_TRUE(form->progressBar->isVisibleTo(form.get()));
        }
    };
    form->fileButtonClick();
    ASSERT_TRUE(form->waitForWork());
    EXPECT_EQ(dialogs.kinds(), (std::vector<std::string>{"message", "open"}));
    EXPECT_TRUE(loadReported(*form));
    EXPECT_EQ(form->dataSource(), data);
    EXPECT_TRUE(tinyDataLoaded(*form));
    EXPECT_EQ(settings(), crlf({data, "Zeile 2"}));
    EXPECT_TRUE(form->progressBar->isHidden());

    // The file in use has gone meanwhile: the reload fails, the data stay.
    dialogs.shown.clear();
    std::filesystem::remove(data);
    form->fileButtonClick();
    ASSERT_TRUE(form->waitForWork());
    // The cancelled choice falls back to the file in use, whose load then fails: prompt and dialog
    // first, followed by the two boxes of an unreadable file.
    EXPECT_EQ(dialogs.kinds(), (std::vector<std::string>{"message", "open", "message", "error"}));
    EXPECT_TRUE(tinyDataLoaded(*form));
    EXPECT_TRUE(form->evaluateButton->isEnabled());
    EXPECT_TRUE(form->progressBar->isHidden());
}

TEST_F(WindowTest, FolderButtonLoadsAModFolderAndRemembersIt) {
    const std::string data = dataFile();
    writeSettings({data, "Sprache=english"});
    auto form = makeForm();
    form->startTimerTimeout();
    ASSERT_TRUE(form->waitForWork());
    dialogs.shown.clear();

    // Cancelled: nothing is loaded, nothing forgotten.
    form->folderButtonClick();
    ASSERT_TRUE(form->waitForWork());
    EXPECT_EQ(form->dataSource(), data);
    EXPECT_EQ(settings(), crlf({data, "Sprache=english"}));

    // The data lie several levels below the chosen folder, whose name contains a space, so the
    // search has to go into subfolders.
    dir.write("Meine Mod/Data/INI/einheiten/krieger.ini", tinyData());
    const std::string folder = dir.path() + "/Meine Mod";
    dialogs.folders = {QString::fromStdString(folder)};
    QTest::mouseClick(form->folderButton, Qt::LeftButton);
    ASSERT_TRUE(form->waitForWork());
    // The record was not cleared in between, so the first entry is the cancelled dialog and the
    // second the one that was answered.
    EXPECT_EQ(dialogs.kinds(), (std::vector<std::string>{"folder", "folder"}));
    EXPECT_TRUE(loadReported(*form));
    EXPECT_TRUE(tinyDataLoaded(*form));
    EXPECT_EQ(form->dataSource(), folder);
    EXPECT_TRUE(form->dataPathLabel->text().contains(QStringLiteral("Meine Mod")));
    // The folder itself takes the place of the data file in the first line, not the file found
    // inside it.
    EXPECT_EQ(settings(), crlf({folder, "Sprache=english"}));
}

TEST_F(WindowTest, ListFilesThatCannotBeWrittenCostOnlyTheCompletion) {
    writeSettings({dataFile()});
    // A folder in the place of each list file: nothing can be written there.
    for (const char* name : {"Test.txt", "Alle.txt", "Eggs.txt", "Gebäude.txt", "Einheiten.txt", "Horden.txt",
                             "Helden.txt", "Sonstige.txt", "Ohne Eggs.txt"})
        std::filesystem::create_directory(std::filesystem::path("Variablen") / name);
    auto form = makeForm();
    form->startTimerTimeout();
    ASSERT_TRUE(form->waitForWork());
    // Nine files fail to be written, but the user sees a single message, and it is no error
    // because the load itself succeeds.
    ASSERT_EQ(dialogs.kinds(), (std::vector<std::string>{"message"}));
    // A reference into the recorder's vector, valid only as long as no further box is recorded.
    const QString& problem = dialogs.shown[0].text;
    EXPECT_TRUE(problem.startsWith(QStringLiteral("Die Namenslisten konnten im Ordner \"") +
                                   QString::fromStdString(dir.path()) + QStringLiteral("/Variablen\"")))
        << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("Vervollständigung")));
    EXPECT_TRUE(loadReported(*form));
    EXPECT_TRUE(tinyDataLoaded(*form));
    EXPECT_TRUE(form->evaluateButton->isEnabled());
    EXPECT_TRUE(form->progressBar->isHidden());
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when QApplication is constructed, so the variable has to be set
    // before that. A value from outside is respected, for instance to watch the tests on a real
    // screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets can exist only while a QApplication does, so it is made before the tests run and
    // lives until main() returns.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
