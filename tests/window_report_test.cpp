// The report through the real window: the sample data evaluated as a user
// does it, compared with golden pane texts (tests/fixtures/report/), the
// refresh by the options, errors, the upgrade lists and the memos' look.
//
// After a deliberate change of the report, rewrite the golden files with
//   BRUMLOK_UPDATE_GOLDEN=1 build/release/tests/window_report_test
// and read the difference before committing it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "app/check_list.h"
#include "app/dialogs.h"
#include "app/form1.h"
#include "model/registries.h"
#include "test_support.h"
#include "window_support.h"

namespace {

// The sample data comes from the source tree, while the extra data file and the golden texts share
// FIXTURE_DIR. kGoldenDir ends in a slash because expectGolden() appends the bare name to it.
const std::string kSample = std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini";
const std::string kFaults = std::string(FIXTURE_DIR) + "/report_faults.ini";
const std::string kGoldenDir = std::string(FIXTURE_DIR) + "/report/";

// Keeps the boxes instead of showing them.
class Boxes : public Dialogs {
public:
    // Both kinds of box go into one list in the order they came up. screen() prints the list, so
    // boxes are part of a golden text, and some tests use its size as a count of evaluations.
    std::vector<std::string> shown;  // "Meldung: ..." and "Fehler: ..."
    void message(const QString& text) override { shown.push_back("Meldung: " + text.toStdString()); }
    void error(const QString& text) override { shown.push_back("Fehler: " + text.toStdString()); }
};

// Writes a tab as a backslash and a t, so the tabs between label and value can be seen and
// compared in a golden file. It works on UTF-8 bytes; no byte of an umlaut equals a tab, so
// umlauts pass unchanged.
std::string escapeTabs(const QString& text) {
    std::string out;
    for (char c : text.toStdString()) out += c == '\t' ? std::string("\\t") : std::string(1, c);
    return out;
}

// Drives a real TForm1 through its widgets. A test calls open(), names the units with column(),
// presses the button with evaluate() and changes options with the choose and click helpers. It
// then checks single widgets or compares the text of screen() with a golden file. The helpers go
// through `form`, so open() has to come first.
class ReportWindow : public ::testing::Test {
protected:
    TempWorkDir dir;
    Boxes boxes;
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        // The boxes are set before a test builds its window, so that messages raised while loading
        // land in the list too.
        setDialogs(&boxes);
        freshStart();
    }
    void TearDown() override {
        // The window goes first, while the boxes it may still call are in place. The global
        // pointer is then cleared because `boxes` ends with this fixture.
        form.reset();
        setDialogs(nullptr);
    }

    // A new window that has loaded `file` and closed the load message.
    TForm1& open(const std::string& file = kSample) {
        // The new window is complete before the assignment deletes an earlier one, so a test may
        // call open() repeatedly. References taken from an earlier call are dangling afterwards.
        form = windowOn(dir, file);
        // Drops what loading reported, so tests count and print just the boxes of their own steps.
        boxes.shown.clear();
        return *form;
    }

    // ---- what a user does ----
    void column(int number, const char* unit, const char* horde = nullptr) {
        // Without a horde the horde box is unchecked and its edit emptied, so a later call for the
        // same column leaves nothing of the earlier pair behind. A number other than 1 means the
        // second column.
        TForm1& f = *form;
        // This switches the second column on, and no call switches it off again. A test that wants
        // one column back has to uncheck twoUnitsBox itself.
        if (number == 2) f.twoUnitsBox->setChecked(true);
        (number == 1 ? f.firstHordeBox : f.secondHordeBox)->setChecked(horde != nullptr);
        (number == 1 ? f.firstUnitEdit : f.secondUnitEdit)->setText(QString::fromUtf8(unit));
        (number == 1 ? f.firstHordeEdit : f.secondHordeEdit)->setText(QString::fromUtf8(horde ? horde : ""));
    }
    void evaluate() { QTest::mouseClick(form->evaluateButton, Qt::LeftButton); }
    // Qt emits activated() for a choice by the user, not for setCurrentIndex(), so the signal is
    // sent by hand. It goes out even if the index was already current, which lets a test force a
    // refresh by choosing the same entry.
    static void choose(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    void chooseLevel(int index) { choose(form->levelChoice, index); }
    void chooseStance(int index) { choose(form->stanceChoice, index); }
    // The user toggles an upgrade's check mark with the keyboard.
    void tick(int number, const char* upgrade) {
        TForm1& f = *form;
        // The button is pressed just when the pages are hidden, so several ticks in a row leave
        // them open.
        if (f.upgradePages->isHidden()) f.upgradesButtonClick();
        // Columns count from 1, the pages from 0.
        f.upgradePages->setCurrentIndex(number - 1);
        QListWidget* list = number == 1 ? f.firstUpgrades : f.secondUpgrades;
        const auto found = list->findItems(QString::fromUtf8(upgrade), Qt::MatchExactly);
        // The name has to match exactly one item, which also protects front() below from an empty
        // result. A failed ASSERT leaves this helper but not the calling test, which runs on with
        // the failure recorded.
        ASSERT_EQ(found.size(), 1) << upgrade;
        list->setFocus();
        list->setCurrentItem(found.front());
        // Space toggles the mark of the current item, so a second tick() of the same upgrade would
        // take the mark away again.
        QTest::keyClick(list, Qt::Key_Space);
    }
    // Qt accepts a click on a check box over its indicator and label. The default point, the
    // centre, can miss both when the box is much wider than its text, so the click goes near the
    // left edge at half height.
    void clickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

    // ---- what the user sees ----
    std::string screen() const {
        // Puts the panes, both upgrade lists, the level choice, the state and the boxes into one
        // text. A difference in any of them therefore fails a golden comparison, even in a test
        // about something else.
        const TForm1& f = *form;
        std::ostringstream out;
        const std::pair<const char*, QPlainTextEdit*> memos[] = {
            {"Memo1", f.firstUnitValues},   {"Memo2", f.firstUnitBonuses},   {"Memo3 Armor", f.firstUnitArmor}, {"Memo4 Weapon", f.firstUnitWeapon},
            {"Memo5 Fähigkeiten Set", f.firstUnitAbilities},         {"Memo11", f.secondUnitValues},     {"Memo12", f.secondUnitBonuses},
            {"Memo7 Armor", f.secondUnitArmor}, {"Memo8 Weapon", f.secondUnitWeapon}, {"Memo9 Fähigkeiten Set", f.secondUnitAbilities},
        };
        for (const auto& [name, memo] : memos) {
            // An empty memo gets no heading either, so a column that was not evaluated leaves no
            // trace here. The upgrade lists below do keep their heading when they are empty.
            if (memo->toPlainText().isEmpty()) continue;
            out << "== " << name << "\n" << escapeTabs(memo->toPlainText()) << "\n";
        }
        for (const auto& [name, list] : {std::pair{"CheckListBox1", f.firstUpgrades}, std::pair{"CheckListBox2", f.secondUpgrades}}) {
            out << "== " << name << "\n";
            for (const CheckItem& item : readCheckList(list))
                out << (item.Checked ? "[x] " : "[ ] ") << item.Text << (item.Enabled ? "" : " (gesperrt)") << "\n";
        }
        out << "== ComboBox1\n";
        for (int i = 0; i < f.levelChoice->count(); ++i)
            out << (i == f.levelChoice->currentIndex() ? "> " : "  ") << f.levelChoice->itemText(i).toStdString() << "\n";
        // The level is printed as stored, a list index from 0. With "Level 2" chosen this line
        // says 1.
        out << "== Level " << f.state.level << ", Analyse " << f.state.reportShown << ", Button " << f.state.fromButton << "\n";
        for (const std::string& box : boxes.shown) out << box << "\n";
        return out.str();
    }

    void expectGolden(const std::string& name) {
        const std::string path = kGoldenDir + name + ".txt";
        const std::string actual = screen();
        // With the variable set, the text on screen becomes the new golden file and nothing is
        // compared, so such a run proves nothing about the report.
        if (qEnvironmentVariableIsSet("BRUMLOK_UPDATE_GOLDEN")) {
            std::filesystem::create_directories(kGoldenDir);
            std::ofstream(path, std::ios::binary) << actual;
            return;
        }
        // Read in binary mode, as it was written, so that no platform changes the line ends and
        // the comparison is byte for byte.
        std::ifstream in(path, std::ios::binary);
        // Without this check a missing file would read as an empty text and show up as one large
        // difference.
        ASSERT_TRUE(in) << "missing golden file " << path;
        std::ostringstream expected;
        expected << in.rdbuf();
        EXPECT_EQ(actual, expected.str()) << name;
    }
};

// ---------------------------------------------------------------------------
// Golden panes of the sample data

TEST_F(ReportWindow, UnitAloneWithAllCategories) {
    open();
    column(1, "GondorFighter");
    evaluate();
    expectGolden("unit_alone");
    // The evaluation makes the upgrades available but does not open their pages; that takes a
    // press of the button, as in tick().
    EXPECT_TRUE(form->upgradesButton->isEnabled());
    EXPECT_TRUE(form->upgradePages->isHidden());
}

TEST_F(ReportWindow, HordeWithItsUnit) {
    open();
    column(1, "GondorFighter", "GondorFighterHorde");
    evaluate();
    expectGolden("horde_with_unit");
}

TEST_F(ReportWindow, TwoColumnsOfPairs) {
    open();
    column(1, "GondorFighter", "GondorFighterHorde");
    column(2, "IsengardFighter", "IsengardFighterHorde");
    evaluate();
    expectGolden("two_columns");
}

// The table shows with the second unit, holds the values of both panes,
// and follows every refresh of them.
TEST_F(ReportWindow, ComparisonTableShowsWithTwoUnitsAndFollowsThePanes) {
    open();
    QTableWidget* table = form->Vergleichstabelle;
    column(1, "GondorFighter", "GondorFighterHorde");
    evaluate();
    // One evaluated column is not enough for the table. It appears below as soon as column(2, ...)
    // checks twoUnitsBox, before the second evaluation.
    EXPECT_TRUE(table->isHidden());

    column(2, "IsengardFighter", "IsengardFighterHorde");
    EXPECT_FALSE(table->isHidden());
    evaluate();
    // Looks the row up by its label at each call, so a refresh may rebuild or reorder the rows
    // between two calls. The whole label has to match: "Leben" does not find "Horde: Leben".
    auto cell = [table](const char* label, int column) -> QTableWidgetItem* {
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 0)->text() == QString::fromUtf8(label)) return table->item(r, column);
        ADD_FAILURE() << "keine Zeile " << label;
        return nullptr;
    };
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("GondorFighterHorde"));
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), QStringLiteral("IsengardFighterHorde"));
    // Stops the test if the row is missing, because the lines below dereference the cell.
    ASSERT_TRUE(cell("Leben", 1));
    EXPECT_TRUE(form->firstUnitValues->toPlainText().contains(QStringLiteral("Leben\t\t200")));
    EXPECT_EQ(cell("Leben", 1)->text(), QString::fromUtf8("200 \xE2\x96\xBC"));
    EXPECT_EQ(cell("Leben", 2)->text(), QString::fromUtf8("240 \xE2\x96\xB2"));
    // Green the better, red the worse; the difference is not coloured.
    const QColor better = cell("Leben", 2)->foreground().color();
    const QColor worse = cell("Leben", 1)->foreground().color();
    EXPECT_GT(better.green(), better.red());
    EXPECT_GT(worse.red(), worse.green());
    EXPECT_EQ(cell("Horde: Leben", 3)->text(), QStringLiteral("+600"));

    // A refresh by an upgrade changes panes and table alike.
    const QString armor = cell("Armor", 1)->text();
    tick(1, "Upgrade_GondorHeavyArmor");
    EXPECT_NE(cell("Armor", 1)->text(), armor);
    // Searches the pane for the value the table now holds, which proves that both were refreshed
    // from the same state and not just that each changed.
    EXPECT_TRUE(form->firstUnitValues->toPlainText().contains(QStringLiteral("Armor\t\t") + cell("Armor", 1)->text()));

    form->twoUnitsBox->setChecked(false);
    EXPECT_TRUE(table->isHidden());
}

// A cost that counted as 0 because its macro is unknown says nothing about
// the unit: the table does not judge it and its tooltip names the note.
TEST_F(ReportWindow, ComparisonTableDoesNotJudgeANotedValue) {
    dir.write("vermerkt.ini", crlf({"; Kopf", "Object Plain", "    BuildCost = 100", "    MaxHealth = 50", "End",
                                    "Object Noted", "    BuildCost = KOSTEN_FEHLT", "    MaxHealth = 80", "End"}));
    open(dir.path() + "/vermerkt.ini");
    column(1, "Plain");
    column(2, "Noted");
    evaluate();
    QTableWidget* table = form->Vergleichstabelle;
    auto row = [table](const char* label) {
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 0)->text() == QString::fromUtf8(label)) return r;
        // After a missing label the test goes on with row 0, so that the item() calls below still
        // ask for an ordinary row instead of a negative one.
        ADD_FAILURE() << "keine Zeile " << label;
        return 0;
    };
    const int cost = row("Baukosten");
    // The bare "100" is the point here: the known cost gets no mark either, since there is nothing
    // sound to compare it with.
    EXPECT_EQ(table->item(cost, 1)->text(), QStringLiteral("100"));
    EXPECT_EQ(table->item(cost, 2)->text(), QStringLiteral("0"));
    // The difference is the second column less the first, 0 - 100 = -100. It is still shown,
    // although neither side is judged.
    EXPECT_EQ(table->item(cost, 3)->text(), QStringLiteral("-100"));
    EXPECT_TRUE(table->item(cost, 1)->toolTip().isEmpty());
    const QString tip = table->item(cost, 2)->toolTip();
    EXPECT_TRUE(tip.startsWith(QStringLiteral("Hinweis Zeile 7: "))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("KOSTEN_FEHLT"))) << tip.toStdString();
    // A value without a note is judged as ever.
    EXPECT_EQ(table->item(row("Leben"), 2)->text(), QString::fromUtf8("80 \xE2\x96\xB2"));
}

TEST_F(ReportWindow, SecondLevel) {
    open();
    column(1, "GondorFighter", "GondorFighterHorde");
    evaluate();
    // The level list counts from 0, so index 1 is level 2.
    chooseLevel(1);
    expectGolden("level_2");
}

TEST_F(ReportWindow, OffensiveAndDefensiveStance) {
    open();
    column(1, "IsengardFighter", "IsengardFighterHorde");
    evaluate();
    chooseStance(0);
    expectGolden("stance_offensive");
    // Taken in the same window after the offensive report, so the change from one stance to the
    // other is covered as well as the choice itself.
    chooseStance(2);
    expectGolden("stance_defensive");
}

TEST_F(ReportWindow, UpgradesSwitchArmorAndWeaponSet) {
    open();
    column(1, "IsengardFighter");
    evaluate();
    // The pikes concern the weapon set and the heavy armor the armor set. All three marks and the
    // third level, index 2, stand together in the one golden text.
    for (const char* upgrade : {"Upgrade_IsengardPikes", "Upgrade_IsengardHeavyArmor", "Upgrade_IsengardForgedBlades"})
        tick(1, upgrade);
    chooseLevel(2);
    expectGolden("upgrades_switch_sets");
}

TEST_F(ReportWindow, UnknownHordeStillShowsTheUnit) {
    open();
    // The X at the end makes a name the data does not hold, while the unit's own name is good.
    column(1, "GondorFighter", "GondorFighterHordeX");
    evaluate();
    expectGolden("unknown_horde");
}

TEST_F(ReportWindow, EmptyNameGivesTheMessageOnce) {
    open();
    evaluate();
    // The two blanks stand around the empty name. The comparison covers the whole list, so a
    // second message for the same evaluation would fail it.
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{"Meldung: Das Object  konnte nicht gefunden werden."}));
    expectGolden("empty_name");
}

TEST_F(ReportWindow, UncheckedCategoriesArePrintedNot) {
    open();
    column(1, "GondorFighter", "GondorFighterHorde");
    // The boxes start checked, so one click each takes the category out. No report is on display
    // yet, so the first one printed already lacks them.
    clickBox(form->healthBox);  // "Leben"
    clickBox(form->damageBox);  // "Schaden", and with it "Schadensart"
    clickBox(form->costBox);  // "Kosten"
    evaluate();
    expectGolden("categories_unchecked");
}

// ---------------------------------------------------------------------------
// The mended faults

TEST_F(ReportWindow, LevelBeyondAnObjectsLevelsUsesItsLast) {
    open();
    column(1, "GondorFighter");
    column(2, "GondorCaptain");  // heroes have four levels, troops three
    evaluate();
    chooseLevel(3);
    // The chosen index stays as it is, and each column limits it for itself. Index 3 is level 4
    // for the captain; the fighter has three levels and reports its last, level 3.
    EXPECT_EQ(form->state.level, 3);
    EXPECT_EQ(form->firstUnitBonuses->toPlainText().split('\n').front(), QStringLiteral("Boni für Level 3"));
    EXPECT_EQ(form->secondUnitBonuses->toPlainText().split('\n').front(), QStringLiteral("Boni für Level 4"));
    // Only the first column left: its level list, its last level selected.
    form->twoUnitsBox->setChecked(false);
    chooseStance(2);
    // The stored choice is not cut down to the three levels of the column left; just the list and
    // the report use the last one.
    EXPECT_EQ(form->state.level, 3);
    expectGolden("fault_level_beyond");
}

TEST_F(ReportWindow, ObjectWithoutLevelsLeavesTheLevelToTheOthers) {
    open();
    column(1, "NeutralSheep");
    column(2, "GondorFighter");
    evaluate();
    // The sheep offers no levels, so this choice comes from the fighter in the second column. The
    // first column must neither reset it nor fail on it.
    chooseLevel(1);
    EXPECT_EQ(form->state.level, 1);
    expectGolden("fault_without_levels");
}

TEST_F(ReportWindow, LevelMarksLeaveOrdinaryUpgradesAlone) {
    open(kFaults);
    column(1, "Fighter", "Band");  // the horde has one level more than its unit
    evaluate();
    // An ordinary upgrade sits among the last three items, where the horde's
    // three levels would be looked for: it keeps its mark, as the one the
    // user ticked keeps theirs.
    tick(1, "Up_Spears");
    chooseLevel(1);
    expectGolden("fault_level_marks");
}

TEST_F(ReportWindow, ColumnShownAfterTheEvaluationGetsItsList) {
    open();
    column(1, "GondorFighter", "GondorFighterHorde");
    // Set directly and not through column(), which would switch the second column on before the
    // evaluation.
    form->secondUnitEdit->setText(QStringLiteral("IsengardFighter"));
    evaluate();
    EXPECT_EQ(form->secondUpgrades->count(), 0);
    form->twoUnitsBox->setChecked(true);
    // The refresh comes from an option and not from the button, yet it has to fill the list of the
    // column that has just appeared.
    chooseStance(0);
    expectGolden("fault_second_column_later");
}

TEST_F(ReportWindow, AnEmptyUpgradeListIsFilledAtTheNextRefreshInBothColumns) {
    TForm1& f = open();
    // The horde names stay in the disabled edits; the unit edits are empty.
    column(1, "", "GondorFighterHorde");
    column(2, "", "IsengardFighterHorde");
    // Unchecking leaves the names in the edits, so checking the boxes again further down brings
    // both hordes back without any typing.
    f.firstHordeBox->setChecked(false);
    f.secondHordeBox->setChecked(false);
    evaluate();
    EXPECT_EQ(f.firstUpgrades->count(), 0);
    EXPECT_EQ(f.secondUpgrades->count(), 0);
    // Drops the messages of the evaluation without names, so the golden text holds just what the
    // refresh does.
    boxes.shown.clear();
    f.firstHordeBox->setChecked(true);
    f.secondHordeBox->setChecked(true);
    chooseStance(0);
    expectGolden("fault_empty_list_filled");
    EXPECT_GT(f.firstUpgrades->count(), 0);
    EXPECT_GT(f.secondUpgrades->count(), 0);
}

// The same options give the same report, whatever was evaluated before.
TEST_F(ReportWindow, TheReportDoesNotDependOnWhatWasEvaluatedBefore) {
    // The lambdas reach the window through the fixture's `form`, so the same ones work on each new
    // window that the loop below opens.
    struct Case {
        const char* name;
        std::string file;
        std::function<void()> before;  // in a fresh window
        std::function<void()> report;  // the report compared
    };
    const Case cases[] = {
        {"the unit alone after its pair", kSample,
         [&] {
             column(1, "GondorFighter", "GondorFighterHorde");
             evaluate();
         },
         [&] {
             column(1, "GondorFighter");
             evaluate();
             // A refresh after the evaluation, because something left over from the pair could
             // also come in by that way.
             chooseStance(0);
         }},
        {"a mistyped horde after a good one", kSample,
         [&] {
             column(1, "GondorFighter", "GondorFighterHorde");
             column(2, "IsengardFighter", "IsengardFighterHorde");
             evaluate();
         },
         [&] {
             column(1, "GondorFighter", "GondorFighterHordeX");
             column(2, "IsengardFighter", "IsengardFighterHordeX");
             evaluate();
             chooseStance(0);
         }},
        {"two evaluations in a row", kFaults,
         [&] {
             column(1, "Fighter");
             evaluate();
         },
         [&] {
             column(1, "Fighter");
             evaluate();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshStart();
        open(c.file);
        c.report();
        // The reference: the report in a window where nothing was evaluated before it. The second
        // half repeats it after before() and must give the same text.
        const std::string fresh = screen();
        freshStart();
        open(c.file);
        c.before();
        // screen() prints the boxes too, so messages raised by before() would otherwise count as a
        // difference.
        boxes.shown.clear();
        c.report();
        EXPECT_EQ(screen(), fresh);
    }
}

// Pressed again, "Auswerten" keeps the level and the ticks where the units
// now named offer them; the lists are filled for the new units all the same.
TEST_F(ReportWindow, EvaluatingAgainKeepsTheLevelAndTheTicksTheUnitsOffer) {
    TForm1& f = open();
    column(1, "GondorFighter");
    evaluate();
    chooseLevel(1);
    tick(1, "Upgrade_GondorBanner");
    const std::string chosen = screen();
    evaluate();
    EXPECT_EQ(screen(), chosen);

    const auto ticks = [&] {
        std::vector<std::string> names;
        // Disabled items are left out: screen() shows them as "gesperrt", and they are not ticks
        // the user can set.
        for (const CheckItem& item : readCheckList(f.firstUpgrades))
            if (item.Checked && item.Enabled) names.push_back(item.Text);
        return names;
    };
    // One after the other, each from what the one before left.
    const struct {
        const char* unit;
        int level;
        std::vector<std::string> ticked;
    } steps[] = {
        {"GondorArcher", 1, {"Upgrade_GondorBanner"}},  // the same level and upgrade name
        {"IsengardFighter", 1, {}},                      // the same level, not that upgrade
        {"GondorArcher", 1, {}},                         // a tick once lost stays lost
        {"NeutralSheep", 0, {}},                         // no levels at all
    };
    // The four steps share one window and depend on their order. The second archer expects no tick
    // just because the IsengardFighter before it dropped the banner.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.unit);
        column(1, step.unit);
        evaluate();
        EXPECT_EQ(f.state.level, step.level);
        EXPECT_EQ(ticks(), step.ticked);
        // The streamed part is evaluated when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    }
    // The report reads the kept choices: the archer at level 2 with the
    // banner, as if chosen after the evaluation.
    column(1, "GondorArcher");
    evaluate();
    chooseLevel(1);
    tick(1, "Upgrade_GondorBanner");
    const std::string archer = screen();
    // The detour goes over a unit that offers both the second level and the banner, so both
    // choices survive it. Over the sheep they would be lost, as the steps above show.
    column(1, "GondorFighter");
    evaluate();
    column(1, "GondorArcher");
    evaluate();
    EXPECT_EQ(screen(), archer);
}

TEST_F(ReportWindow, AHordeBesideAnotherUnitIsNamedOnEveryRefresh) {
    TForm1& f = open();
    column(1, "GondorKnight", "GondorFighterHorde");
    // The differing letter case must not count as a wrong unit, so this column has to stay without
    // a warning.
    column(2, "isengardFIGHTER", "IsengardFighterHorde");  // its own unit, in other letters
    evaluate();
    expectGolden("fault_wrong_unit");
    const QString warning =
        QStringLiteral("\n\nAchtung: Die Horde GondorFighterHorde enthält GondorFighter, nicht GondorKnight.");
    EXPECT_TRUE(f.firstUnitValues->toPlainText().endsWith(warning)) << f.firstUnitValues->toPlainText().toStdString();
    EXPECT_FALSE(f.secondUnitValues->toPlainText().contains(QStringLiteral("Achtung")));

    column(2, "GondorFighter", "IsengardFighterHorde");
    evaluate();
    // The level choice writes the panes anew without the button, and the warning has to come back
    // at the end of both.
    chooseLevel(1);
    EXPECT_TRUE(f.firstUnitValues->toPlainText().endsWith(warning));
    EXPECT_TRUE(f.secondUnitValues->toPlainText().endsWith(
        QStringLiteral("\n\nAchtung: Die Horde IsengardFighterHorde enthält IsengardFighter, nicht GondorFighter.")));
    // The warning belongs to the pane alone; a box would come up again at each refresh.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ReportWindow, NuggetWithoutTypeIsATypeOfItsOwn) {
    open(kFaults);
    column(1, "Fighter");
    evaluate();
    // Split into lines so that contains() compares whole lines. "Schadensart" followed by one tab
    // then means an empty type, not the beginning of a longer line.
    const QStringList main = form->firstUnitValues->toPlainText().split('\n');
    EXPECT_TRUE(main.contains(QStringLiteral("Schadensart\t"))) << main.join('|').toStdString();
    EXPECT_TRUE(main.contains(QStringLiteral("Schaden\t\t10")));
    EXPECT_TRUE(main.contains(QStringLiteral("Schaden\t\t20")));
    // 30 would be the sum of 10 and 20. It would appear if the nugget without a type were added to
    // another one's damage.
    EXPECT_FALSE(main.contains(QStringLiteral("Schaden\t\t30")));
}

TEST_F(ReportWindow, OneRefreshPerOptionChangeAndNoneWithoutAReport) {
    open();
    column(1, "NoSuchUnit");  // every evaluation shows one message: a counter
    auto runs = [&] { return boxes.shown.size(); };

    // Nothing on display yet: options only change.
    chooseStance(0);
    clickBox(form->damageBox);
    clickBox(form->allCategoriesBox);
    EXPECT_EQ(runs(), 0u);
    clickBox(form->allCategoriesBox);

    evaluate();
    ASSERT_EQ(runs(), 1u);
    struct Step { const char* what; std::function<void()> act; };
    const Step steps[] = {
        {"Schaden", [&] { clickBox(form->damageBox); }},
        {"Schaden again", [&] { clickBox(form->damageBox); }},
        {"Leben", [&] { clickBox(form->healthBox); }},
        {"all categories", [&] { clickBox(form->allCategoriesBox); }},
        {"stance", [&] { chooseStance(2); }},
        {"level", [&] { chooseLevel(0); }},
    };
    // The evaluation above gave the first message. Each step must add exactly one, so the six
    // steps end at 7; two refreshes for one click would fail at that step.
    std::size_t expected = 1;
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(runs(), ++expected) << step.what;
    }
    // A click on "Schaden" moves two boxes and still counted as one refresh above. Here the second
    // box must have followed the first through all the clicks.
    EXPECT_EQ(form->damageTypeBox->isChecked(), form->damageBox->isChecked());

    // An upgrade tick refreshes once as well.
    column(1, "GondorFighter");
    evaluate();
    boxes.shown.clear();
    // The tick needs a filled list, which takes a real unit. Just then is the name changed to the
    // unknown one, so that the refresh announces itself with a message.
    form->firstUnitEdit->setText(QStringLiteral("NoSuchUnit"));
    form->state.reportShown = true;  // the name edit's own handler decides this; here the report stays on display
    tick(1, "Upgrade_GondorBanner");
    EXPECT_EQ(runs(), 1u);
}

// ---------------------------------------------------------------------------
// Errors, lists, the look of the memos

TEST_F(ReportWindow, ErrorInAReportEndsTheEvaluationAndTheWindowStaysUsable) {
    TForm1& f = open(kFaults);
    column(1, "Giant");
    column(2, "Fighter");
    evaluate();
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The literal is split because a hex escape takes in all hex digits that follow: the "b" of
    // "berlauf" would otherwise become part of the escape.
    EXPECT_EQ(boxes.shown[0], "Fehler: Die Zahl ist zu gro\xC3\x9F (\xC3\x9C" "berlauf)");
    EXPECT_TRUE(form->state.fromButton);    // the next evaluation refills the lists
    EXPECT_FALSE(form->state.reportShown);  // and options wait for it
    EXPECT_TRUE(f.secondUnitValues->toPlainText().isEmpty());  // the second column never ran
    chooseStance(0);
    // Still the one box from before: without a report on display the stance does not start another
    // evaluation, which would run into the same error.
    EXPECT_EQ(boxes.shown.size(), 1u);

    column(1, "Lonely");
    evaluate();
    // The list was not cleared, so an unchanged size means that this evaluation raised no box of
    // its own.
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_FALSE(form->state.fromButton);
    EXPECT_TRUE(form->state.reportShown);
    EXPECT_TRUE(f.secondUnitValues->toPlainText().startsWith(QStringLiteral("Fighter\n")));
    EXPECT_GT(f.secondUpgrades->count(), 0);
}

TEST_F(ReportWindow, FailedReportKeepsTheLinesWrittenUpToTheErrorAndItsLevels) {
    // MaxHealth is 10 to the power of 20, beyond any 64-bit integer, so the unit fails while the
    // horde's values are fine. Both levels name their targets through the macro, which stands for
    // the unit and the horde.
    dir.write("riese.ini", crlf({"; Kopf", "#define GIANT_GROUP Giant GiantBand",
                                 "ExperienceLevel GiantLevel1", "    TargetNames = GIANT_GROUP", "    Rank = 1", "End",
                                 "ExperienceLevel GiantLevel2", "    TargetNames = GIANT_GROUP", "    Rank = 2", "End",
                                 "Object GiantBand", "    BuildCost = 300",
                                 "    Behavior = HordeContain ModuleTag_Contain", "        Slots = 5",
                                 "        InitialPayload = Giant 5", "    End", "End",
                                 "Object Giant", "    MaxHealth = 100000000000000000000", "End"}));
    TForm1& f = open(dir.path() + "/riese.ini");
    column(1, "Giant", "GiantBand");
    evaluate();
    ASSERT_EQ(boxes.shown.size(), 1u);
    // rfind() with position 0 looks at the beginning of the text and nowhere else, so this is a
    // test for the prefix.
    EXPECT_EQ(boxes.shown[0].rfind("Fehler: ", 0), 0u) << boxes.shown[0];
    // The horde was reported before its unit failed.
    EXPECT_TRUE(f.firstUnitValues->toPlainText().startsWith(QStringLiteral("GiantBand"))) << f.firstUnitValues->toPlainText().toStdString();
    EXPECT_TRUE(f.firstUnitValues->toPlainText().contains(QStringLiteral("300")));
    // The level list is filled from the two ExperienceLevel blocks although the evaluation ended
    // early.
    ASSERT_EQ(f.levelChoice->count(), 2);
    EXPECT_EQ(f.levelChoice->itemText(1), QStringLiteral("Level 2"));
}

TEST_F(ReportWindow, WeaponNameReadsTheChecksOfTheGivenList) {
    TForm1& f = open();
    column(1, "IsengardFighter");
    evaluate();
    const TObjecte* fighter = nullptr;
    for (const auto& o : f.data().ObjectList)
        if (o->Name == "IsengardFighter") fighter = o.get();
    ASSERT_NE(fighter, nullptr);
    // The weapon set and the upgrade stay the same in all three calls; the list handed over
    // decides. After the tick the first list gives the pike, while the second, where nothing is
    // ticked, still gives the sword.
    EXPECT_EQ(f.WeaponName(*fighter->WeaponSet, *fighter->WeaponUpgrade, f.firstUpgrades)->Name, "IsengardFighterSword");
    tick(1, "Upgrade_IsengardPikes");
    EXPECT_EQ(f.WeaponName(*fighter->WeaponSet, *fighter->WeaponUpgrade, f.firstUpgrades)->Name, "IsengardFighterPike");
    EXPECT_EQ(f.WeaponName(*fighter->WeaponSet, *fighter->WeaponUpgrade, f.secondUpgrades)->Name, "IsengardFighterSword");
}

TEST_F(ReportWindow, UpgradeListsScrollToTheirWidestItem) {
    TForm1& f = open();
    column(1, "GondorFighter", "GondorFighterHorde");
    evaluate();
    // Measured with the list's own font, so the expected width holds for whatever font the
    // platform supplies.
    const QFontMetrics metrics(f.firstUpgrades->font());
    int widest = 0;
    for (int i = 0; i < f.firstUpgrades->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(f.firstUpgrades->item(i)->text()));
    EXPECT_EQ(horizontalExtent(f.firstUpgrades), widest + 50);
    // The item has to ask for the same width as the scroll range, the widest text plus 50.
    EXPECT_EQ(f.firstUpgrades->item(0)->sizeHint().width(), widest + 50);
    EXPECT_EQ(horizontalExtent(f.secondUpgrades), 0);  // empty: no second column
}

TEST_F(ReportWindow, MemoValuesStandInOneColumn) {
    TForm1& f = open();
    column(1, "GondorFighter", "GondorFighterHorde");
    column(2, "IsengardFighter", "IsengardFighterHorde");
    evaluate();
    // The positions are measured after a refresh, not just after the first filling of the memos.
    chooseStance(0);
    for (QPlainTextEdit* memo : {f.firstUnitValues, f.firstUnitBonuses, f.firstUnitArmor, f.secondUnitValues, f.secondUnitBonuses, f.secondUnitArmor}) {
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        std::vector<qreal> columns;
        for (const QString& line : memo->toPlainText().split('\n')) {
            const int tab = line.indexOf('\t');
            if (tab < 0) continue;
            // Steps over the whole run of tabs to the first character of the value. In "Leben",
            // two tabs, "200" the first tab is at 5 and the value at 7.
            int value = tab;
            while (value < line.size() && line[value] == '\t') ++value;
            // Lays the line out again with the memo's font and its document's text option, which
            // carries the tab stops, so the positions are those the memo itself would use.
            QTextLayout layout(line, memo->font());
            layout.setTextOption(memo->document()->defaultTextOption());
            layout.beginLayout();
            const QTextLine textLine = layout.createLine();
            layout.endLayout();
            columns.push_back(textLine.cursorToX(value));
            // The value has to begin to the right of where its label ends; a label reaching past
            // the tab stops would push its value out of the common column.
            EXPECT_GT(textLine.cursorToX(value), textLine.cursorToX(tab)) << line.toStdString();
        }
        // Makes sure that there was something to compare: a memo without tabs would otherwise pass
        // unnoticed, and front() needs an entry.
        ASSERT_FALSE(columns.empty());
        for (qreal x : columns) EXPECT_EQ(x, columns.front()) << memo->toPlainText().toStdString();
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform while it is constructed. A value
    // already set stays, so the tests can also be run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets need a living application object, so it is created before the first test and
    // outlasts the last one.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The Herkunft page follows the level choice, and a double-click on a step
// hands its place in the data file to the clipboard.
TEST_F(ReportWindow, HerkunftFollowsTheLevelAndCopiesAStepsPlace) {
    // Standing after main() makes no difference: the test registers itself during static
    // initialisation, before main() runs, and the fixture's unnamed namespace is visible in the
    // rest of the source file.
    open();
    column(1, "GondorFighter");
    evaluate();
    EXPECT_EQ(form->firstUnitPages->tabText(form->firstUnitPages->count() - 1), QStringLiteral("Herkunft"));
    // The data file is read for the page only once the user opens it.
    EXPECT_EQ(form->firstHerkunft->count(), 0);
    // Opening the page is what fills it, so this line has to come before the list is read.
    form->firstUnitPages->setCurrentIndex(form->firstUnitPages->count() - 1);
    auto lines = [&] {
        QStringList texts;
        for (int i = 0; i < form->firstHerkunft->count(); ++i) texts << form->firstHerkunft->item(i)->text();
        return texts.join(QLatin1Char('\n'));
    };
    EXPECT_TRUE(lines().contains(QStringLiteral("Leben = 200"))) << lines().toStdString();
    // The page is open during the change, so its list must be written anew: 200 at the first
    // level, 220 at the second. lines() reads the items afresh at each call.
    chooseLevel(1);
    EXPECT_TRUE(lines().contains(QStringLiteral("Leben = 220"))) << lines().toStdString();
    const auto found = form->firstHerkunft->findItems(QStringLiteral("MaxHealth = GONDOR_FIGHTER_HEALTH"), Qt::MatchContains);
    // Guards front() below and makes sure that the step is listed once, so the place copied is
    // unambiguous.
    ASSERT_EQ(found.size(), 1);
    // The signal is sent directly, which spares the test from working out where the item lies on
    // the screen.
    emit form->firstHerkunft->itemDoubleClicked(found.front());
    // The number is the line of this MaxHealth entry in the sample data, so lines added or removed
    // above it there change the expected value.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(QStringLiteral(":709")))
        << QGuiApplication::clipboard()->text().toStdString();
    // Said at the foot of the window, not done in silence.
    EXPECT_EQ(form->statusBar()->currentMessage(),
              QStringLiteral("In die Zwischenablage kopiert: ") + QGuiApplication::clipboard()->text());
}
