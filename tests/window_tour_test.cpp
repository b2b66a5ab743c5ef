// The guided tour "Hilfe" through the real window on the sample data: its
// messages in order, the window it leaves behind, and the forum question.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/form1.h"
#include "model/registries.h"
#include "test_support.h"
#include "window_support.h"

namespace {

// Drives the tour of a real main window with a scripted dialog object in place of message boxes,
// so a whole tour runs inside one call without user input. The fixture installs that object,
// builds a window on a data file and calls the help button's handler; each tour box then comes
// back as a call that is recorded and answered at once. The tour gives the user's entries back
// when it ends, so what it does to the window is checked in a callback while its last box is open,
// and what it leaves behind after the call returns. The last test takes the real step box instead
// and presses keys on it.
const std::string kSample = std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini";
// The report test's golden panes of both sample pairs side by side.
const std::string kTwoColumns = std::string(FIXTURE_DIR) + "/report/two_columns.txt";

// What the tour says, in order, word for word: the mended texts of steps
// 2, 3, 6, 12, 16, 17 and 19 as they are given, the others unchanged.
const std::vector<QString> kTourMessages = {
    QStringLiteral("Wieso dauert der Start manchmal einen Moment?\r\n\r\n"
                   "Das Programm lädt bei jedem Start die gewünschte Datei. Das dauert meist weniger als eine "
                   "Sekunde, bei sehr großen Dateien etwas länger. Der Ladebalken zeigt dann den Fortschritt, und "
                   "das Fenster bleibt bedienbar."),
    QStringLiteral("Wie kann ich eine Einheit suchen?\r\n"
                   "Es wird dir jetzt Schritt für Schritt erklärt, wie du eine Einheit suchst.\r\n"
                   "Als Beispiel werden die Gondor-Soldaten genommen."),
    QStringLiteral("Als erstes müssen wir in das Textfeld links oben den Objectnamen der Einheit eingeben.\r\n"
                   "Falls wir diesen nicht wissen, geben wir den im Spiel angezeigten Namen ein \"Gondor-Soldaten\" "
                   "und klicken auf Object suchen."),
    QStringLiteral("Jetzt werden uns die Objecte angezeigt, die die gesuchte Beschreibung haben.\r\n"
                   "Da wir uns für die normalen Schwertkämpfer interessieren, klicken wir auf die GondorFighter."),
    QStringLiteral("Da der Gondor-Soldat normalerweise in einer Horde ist, müssen wir zusätzlich auch noch die Horde "
                   "angeben, in der die Informationen wie der Preis stehen.\r\n"
                   "Dazu aktivieren wir das Häkchen bei Horde und klicken dann auf Horde Suchen"),
    QStringLiteral("Jetzt klicken wir auf die GondorFighterHorde und haben unsere Horde und unsere Einheit."),
    QStringLiteral("Als nächstes wählen wir die Kriterien aus, die wir angezeigt haben möchten. In diesem Beispiel "
                   "lassen wir uns alle anzeigen."),
    QStringLiteral("Jetzt haben wir alles richtig eingestellt und klicken auf Auswerten"),
    QStringLiteral("Jetzt werden uns die ausgewählten Attribute angezeigt.\r\n"
                   "Man hat jetzt die Möglichkeit, ein anderes Level auszuwählen, Upgrades zu aktivieren oder sich "
                   "die Weapon oder das Fähigkeiten Set anzuschauen."),
    QStringLiteral("Als nächstes wollen wir die Gondor-Soldaten mit den Isengard Uruk-Hai vergleichen.\r\n"
                   "Dazu setzen wir das Häkchen bei 2 Einheiten anzeigen und wechseln in den Reiter Einheit 2."),
    QStringLiteral("Dieses Mal fangen wir mit der Horde an:\r\n"
                   "Wir setzen das Häkchen bei Horde und geben in das untere Textfeld einfach IsengardFighter ein."),
    QStringLiteral("Die eingebaute Autovervollständigung macht uns passenderweise daraus schon den richtigen "
                   "Objectnamen: IsengardFighterHorde\r\n"
                   "Um die Einheit herauszufinden klicken wir auf Einheit Suchen"),
    QStringLiteral("Jetzt klicken wir auf IsengardFighter und haben unsere Horde und unsere Einheit. Anschließend "
                   "klicken wir auf Auswerten"),
    QStringLiteral("Jetzt werden die ausgewählten Attribute der beiden Einheiten angezeigt."),
};
const QString kQuestion = QStringLiteral("Gibt es noch weitere Fragen, Probleme?");

// Records the boxes, answers the question and stands in for the browser.
class TourDialogs : public Dialogs {
public:
    // One list for all kinds of boxes, so that a single comparison checks their texts and their
    // order. The prefixes "Fehler: " and "Frage: " keep an error or a question from passing for a
    // plain message with the same text.
    std::vector<QString> shown;  // messages as they are, the others marked
    // Opening another window does not empty this list; a test that runs several tours clears it
    // itself.
    std::vector<QUrl> opened;
    bool answer = false;
    bool browserWorks = true;
    // Called before the first step is recorded, and only if `shown` is still empty then. Boxes
    // from loading must therefore be cleared before the tour starts.
    std::function<void()> onFirstMessage;
    std::function<void(const QString&)> onStep;  // while the step's box is open
    // With -1 no step matches, as `steps` counts up from 0, and the tour runs to its end.
    int escapeAt = -1;  // the step, from 0, whose box the user closes with Escape
    // Counts on across tours and windows. A test that sets `escapeAt` puts it back to 0 before
    // each tour.
    int steps = 0;

    void message(const QString& text) override { shown.push_back(text); }
    // Returns true to go on and false for Escape. The step is recorded before the answer, so the
    // box that was closed with Escape is still the last entry of `shown`. With `escapeAt` 4 the
    // calls for steps 0 to 3 return true and the fifth returns false, which leaves five entries.
    bool tourStep(const QString& text) override {
        if (shown.empty() && onFirstMessage) onFirstMessage();
        shown.push_back(text);
        if (onStep) onStep(text);
        return steps++ != escapeAt;
    }
    void error(const QString& text) override { shown.push_back(QStringLiteral("Fehler: ") + text); }
    bool question(const QString& text) override {
        shown.push_back(QStringLiteral("Frage: ") + text);
        return answer;
    }
    // The address is recorded even when the browser is said to fail, so a test can tell a failed
    // attempt from an address that was never tried.
    bool openUrl(const QUrl& url) override {
        opened.push_back(url);
        return browserWorks;
    }
};

// The complete record of an undisturbed tour: the 14 steps, then the question. Comparing `shown`
// with it also fails on any extra error or message in between.
std::vector<QString> tourThenQuestion() {
    std::vector<QString> expected = kTourMessages;
    expected.push_back(QStringLiteral("Frage: ") + kQuestion);
    return expected;
}

// The text of one "== Memo..." section of a golden report file, whose
// tabs are written as "\t".
QString goldenPane(const std::string& golden, const std::string& heading) {
    // The line break belongs to the search text: without it "Memo1" would also match the heading
    // "Memo11".
    const std::string start = "== " + heading + "\n";
    const std::size_t from = golden.find(start);
    // A missing section gives a text that names it, so the comparison fails with a readable reason
    // instead of an exception from substr().
    if (from == std::string::npos) return QString::fromStdString("(missing " + heading + ")");
    const std::size_t body = from + start.size();
    const std::size_t end = golden.find("\n== ", body);
    // The line break before the next heading is left out of the pane. For the last section `end`
    // is npos, and the length `end - body` is then so large that substr() stops at the end of the
    // file.
    return QString::fromStdString(golden.substr(body, end - body)).replace(QStringLiteral("\\t"), QStringLiteral("\t"));
}

// Gives the first selected line, or an empty string if nothing is selected, so comparing with
// QString() means "no selection".
QString selectedLine(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text();
}

class TourWindow : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the folder outlives the dialogs and the window that
    // work with it.
    TempWorkDir dir;
    TourDialogs boxes;
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        // The dialogs are in place before a window exists, so boxes that come up during loading
        // are recorded too and do not wait for a user.
        setDialogs(&boxes);
        freshStart();
    }
    void TearDown() override {
        // The window goes first, while `boxes` is still installed; a box shown during its
        // destruction would still reach the recorder.
        form.reset();
        setDialogs(nullptr);
    }

    // A new window that has loaded `file` and closed the load message.
    TForm1& open(const std::string& file = kSample) {
        // The former window is destroyed only after the new one has loaded, and references to it
        // are invalid from then on. Only `shown` is cleared below; answers, step count and opened
        // addresses stay as the test left them.
        form = windowOn(dir, file);
        boxes.shown.clear();
        return *form;
    }

    // Calls the handler directly. As the recorder answers each box immediately, the tour is over
    // when this returns, and the checks can follow without waiting.
    void runTour() { form->helpButtonClick(); }
};

TEST_F(TourWindow, WalksThroughSearchEvaluationAndComparison) {
    TForm1& f = open();
    // Noted before the tour, so the check at the end does not depend on which entry is the
    // default.
    const QString filter = f.secondHordeFilter->currentText();
    // Binary, so that the bytes of the golden file arrive without any translation of line ends.
    std::ifstream in(kTwoColumns, std::ios::binary);
    ASSERT_TRUE(in) << kTwoColumns;
    std::ostringstream golden;
    golden << in.rdbuf();
    // Shows afterwards that the callback reached its checks. Without it a tour that never shows
    // the last text would skip them unnoticed.
    bool checked = false;
    boxes.onStep = [&](const QString& text) {
        // The last step is the one moment when both units are evaluated and the tour's own entries
        // still stand in the window.
        if (text != kTourMessages.back()) return;
        checked = true;
        EXPECT_TRUE(f.twoUnitsBox->isChecked());
        EXPECT_TRUE(f.state.twoUnits);
        EXPECT_TRUE(f.unitPages->isTabVisible(1));
        EXPECT_EQ(f.unitPages->currentWidget(), f.secondUnitPage);
        EXPECT_TRUE(f.firstHordeBox->isChecked());
        EXPECT_TRUE(f.secondHordeBox->isChecked());
        EXPECT_TRUE(f.state.firstIsHorde && f.state.secondIsHorde);
        EXPECT_TRUE(f.firstHordeEdit->isEnabled() && f.secondHordeEdit->isEnabled());
        EXPECT_EQ(f.firstUnitEdit->text(), QStringLiteral("GondorFighter"));
        EXPECT_EQ(f.firstHordeEdit->text(), QStringLiteral("GondorFighterHorde"));
        EXPECT_EQ(f.secondUnitEdit->text(), QStringLiteral("IsengardFighter"));
        EXPECT_EQ(f.secondHordeEdit->text(), QStringLiteral("IsengardFighterHorde"));  // completed
        // This list was filled by a search for the displayed name, and its lines carry that name
        // in brackets. The horde list, and the unit list found through a horde, show the object
        // name alone.
        EXPECT_EQ(selectedLine(f.firstUnitList), QStringLiteral("GondorFighter (Gondor-Soldaten)"));
        EXPECT_EQ(selectedLine(f.firstHordeList), QStringLiteral("GondorFighterHorde"));
        EXPECT_EQ(selectedLine(f.secondUnitList), QStringLiteral("IsengardFighter"));
        EXPECT_TRUE(f.allCategoriesBox->isChecked());
        EXPECT_TRUE(f.state.reportShown);
        EXPECT_FALSE(f.state.fromButton);

        // Both pairs reported, exactly as the report shows them for a user.
        const std::pair<const char*, QPlainTextEdit*> panes[] = {
            {"Memo1", f.firstUnitValues},  {"Memo2", f.firstUnitBonuses},         {"Memo3 Armor", f.firstUnitArmor}, {"Memo4 Weapon", f.firstUnitWeapon},
            {"Memo11", f.secondUnitValues}, {"Memo12", f.secondUnitBonuses},      {"Memo7 Armor", f.secondUnitArmor}, {"Memo8 Weapon", f.secondUnitWeapon},
            {"Memo5 Fähigkeiten Set", f.firstUnitAbilities},              {"Memo9 Fähigkeiten Set", f.secondUnitAbilities},
        };
        for (const auto& [heading, memo] : panes)
            EXPECT_EQ(memo->toPlainText(), goldenPane(golden.str(), heading)) << heading;
        // The numbers are written out here as well, so these lines hold even if the golden file is
        // made anew: 15 soldiers for 300 here, 15 for 400 in the other pane.
        EXPECT_TRUE(f.firstUnitValues->toPlainText().startsWith(QStringLiteral("GondorFighterHorde\nAnzahl\t\t15\nBaukosten\t\t300")));
        EXPECT_TRUE(f.secondUnitValues->toPlainText().startsWith(QStringLiteral("IsengardFighterHorde\nAnzahl\t\t15\nBaukosten\t\t400")));
        // isHidden() asks for the widget's own state and not for that of the windows around it.
        EXPECT_FALSE(f.secondUnitValues->isHidden());
    };
    runTour();

    EXPECT_TRUE(checked);
    EXPECT_EQ(boxes.shown, tourThenQuestion());
    EXPECT_TRUE(boxes.opened.empty());  // answered No
    // The names and switches the user had are back.
    for (const QLineEdit* edit : {f.firstUnitEdit, f.firstHordeEdit, f.secondUnitEdit, f.secondHordeEdit})
        EXPECT_EQ(edit->text(), QString());
    // The sample window started with all of these off, and the tour had switched on each of them
    // by its last step.
    EXPECT_FALSE(f.twoUnitsBox->isChecked() || f.firstHordeBox->isChecked() || f.secondHordeBox->isChecked());
    EXPECT_FALSE(f.state.twoUnits || f.state.firstIsHorde || f.state.secondIsHorde);
    EXPECT_EQ(f.secondHordeFilter->currentText(), filter);
}

// From the two-unit view with a category switched off by hand: the tour
// first goes back to one unit on page "Einheit 1", and "Alle aktivieren",
// already checked, leaves the single boxes as they are.
TEST_F(TourWindow, StartsFromOneUnitAndLeavesCategoriesAlone) {
    TForm1& f = open();
    // Two units must be on before page 2 can be chosen, since that page's tab is hidden in the
    // one-unit view.
    f.twoUnitsBox->setChecked(true);
    f.unitPages->setCurrentWidget(f.secondUnitPage);
    f.healthBox->setChecked(false);  // "Leben"
    // Precondition of the test: switching off one category must leave "Alle aktivieren" checked.
    // Otherwise the tour would have to check it, and the single boxes could rightly change.
    ASSERT_TRUE(f.allCategoriesBox->isChecked());

    // The callback only notes what it sees at the first box; by the end of the tour the user's
    // two-unit view would be expected again.
    bool oneUnit = false;
    bool firstPage = false;
    boxes.onFirstMessage = [&] {
        oneUnit = !f.twoUnitsBox->isChecked() && !f.state.twoUnits && !f.unitPages->isTabVisible(1) && f.secondUnitValues->isHidden();
        firstPage = f.unitPages->currentWidget() == f.firstUnitPage;
    };
    runTour();

    EXPECT_TRUE(oneUnit);
    EXPECT_TRUE(firstPage);
    EXPECT_EQ(boxes.shown, tourThenQuestion());
    EXPECT_FALSE(f.healthBox->isChecked());
    // The report stays in the pane after the names are given back. The line with the costs below
    // shows that "Leben" is missing from a filled pane and not from an empty one.
    EXPECT_FALSE(f.firstUnitValues->toPlainText().contains(QStringLiteral("Leben")));
    EXPECT_TRUE(f.firstUnitValues->toPlainText().contains(QStringLiteral("Baukosten\t\t300")));
}

// Data without the tour's objects: nothing is found or selected, the edits
// still get the fixed names, "IsengardFighter" stays uncompleted, and the
// evaluations say what they miss.
TEST_F(TourWindow, DataWithoutTheExampleUnits) {
    // A single unit and no horde, so there is no pair the tour could take from the data, and it
    // keeps the texts and names of its fixed example.
    dir.write("andere.ini", crlf({"; andere Daten", "Object MordorOrc", "    DisplayName = OBJECT:MordorOrc",
                                  "    KindOf = SELECTABLE INFANTRY", "End"}));
    TForm1& f = open(dir.path() + "/andere.ini");
    runTour();

    std::vector<QString> tour;
    std::vector<QString> others;
    // Sorts the boxes into tour texts and others, each keeping its order. Both branches of the
    // condition name a vector of the same type, so push_back() works on the chosen vector itself
    // and not on a copy.
    for (const QString& box : boxes.shown)
        (std::find(kTourMessages.begin(), kTourMessages.end(), box) != kTourMessages.end() ||
                 box == QStringLiteral("Frage: ") + kQuestion
             ? tour
             : others)
            .push_back(box);
    EXPECT_EQ(tour, tourThenQuestion());
    // Needed for the loop below, which would pass without a single check if no box had reported
    // anything missing.
    EXPECT_FALSE(others.empty());
    for (const QString& box : others)
        EXPECT_TRUE(box.endsWith(QStringLiteral(" konnte nicht gefunden werden."))) << box.toStdString();
    for (const QListWidget* list : {f.firstUnitList, f.firstHordeList, f.secondUnitList}) EXPECT_EQ(selectedLine(list), QString());
    for (const QLineEdit* edit : {f.firstUnitEdit, f.firstHordeEdit, f.secondUnitEdit, f.secondHordeEdit})
        EXPECT_EQ(edit->text(), QString());
}

// The user closes a step's box with Escape: the tour ends there, without
// its last question, and the names, ticks and choices the user had are
// back, wherever it ended.
TEST_F(TourWindow, EscapeEndsTheTourAndGivesBackTheChoices) {
    // The first step, one amid the search, the one after the first evaluation, and the last. At 13
    // the tour has done all its work, and still no question may follow.
    for (const int escapeAt : {0, 4, 8, 13}) {
        SCOPED_TRACE(escapeAt);
        TForm1& f = open();
        f.firstUnitEdit->setText(QStringLiteral("MeineEinheit"));
        f.firstHordeEdit->setText(QStringLiteral("MeineHorde"));
        f.secondUnitEdit->setText(QStringLiteral("Zweite"));
        f.secondHordeEdit->setText(QStringLiteral("ZweiteHorde"));
        f.firstHordeBox->setChecked(true);
        f.twoUnitsBox->setChecked(true);
        f.unitPages->setCurrentWidget(f.secondUnitPage);
        f.secondHordeFilter->setCurrentText(QStringLiteral("Helden"));
        // Comes before the cost box is checked: clearing "all" clears the single boxes too, as the
        // check of the untouched health box below expects, and would take the cost box with it.
        f.allCategoriesBox->setChecked(false);
        f.costBox->setChecked(true);
        // `boxes` lives through all four rounds while the window is new in each, so the count has
        // to start again.
        boxes.steps = 0;
        boxes.escapeAt = escapeAt;
        // If the question were asked after all, the answer Yes would lead on to the forum address
        // and leave even more entries in `shown`.
        boxes.answer = true;
        runTour();

        // The step closed with Escape counts as shown, hence the + 1: `escapeAt` 0 expects one
        // text, 13 expects all 14.
        const std::vector<QString> expected(kTourMessages.begin(), kTourMessages.begin() + escapeAt + 1);
        EXPECT_EQ(boxes.shown, expected);
        EXPECT_EQ(f.firstUnitEdit->text(), QStringLiteral("MeineEinheit"));
        EXPECT_EQ(f.firstHordeEdit->text(), QStringLiteral("MeineHorde"));
        EXPECT_EQ(f.secondUnitEdit->text(), QStringLiteral("Zweite"));
        EXPECT_EQ(f.secondHordeEdit->text(), QStringLiteral("ZweiteHorde"));
        EXPECT_TRUE(f.firstHordeBox->isChecked() && f.state.firstIsHorde);
        // Never ticked by the user here, but ticked by the tour before its last step, so the round
        // with 13 shows that a tick is also taken away again.
        EXPECT_FALSE(f.secondHordeBox->isChecked() || f.state.secondIsHorde);
        EXPECT_TRUE(f.twoUnitsBox->isChecked() && f.state.twoUnits);
        EXPECT_EQ(f.unitPages->currentWidget(), f.secondUnitPage);
        EXPECT_EQ(f.secondHordeFilter->currentText(), QStringLiteral("Helden"));
        EXPECT_FALSE(f.allCategoriesBox->isChecked());
        EXPECT_TRUE(f.costBox->isChecked());
        EXPECT_FALSE(f.healthBox->isChecked());
        EXPECT_FALSE(f.state.completion[3]);
    }
}

// A mod without the sample's units: the tour shows the first horde of the
// data whose unit has a display text, and the horde after it, names them
// in its texts and evaluates them.
TEST_F(TourWindow, TakesAUnitOfTheDataWithoutTheSampleUnits) {
    // Builds the lines of one object. An empty `payload` gives a plain unit; "Elb 10" adds the
    // block that makes the object a horde containing the unit Elb.
    const auto object = [](const char* name, const char* label, const char* kindOf, const char* cost,
                           const char* payload) {
        std::vector<std::string> lines = {std::string("Object ") + name, std::string("    DisplayName = ") + label,
                                          std::string("    KindOf = ") + kindOf,
                                          std::string("    BuildCost = ") + cost};
        if (*payload) {
            lines.insert(lines.end(), {"    Behavior = HordeContain ModuleTag_HordeContain",
                                       std::string("        InitialPayload = ") + payload, "    End"});
        }
        lines.push_back("End");
        return lines;
    };
    // The display texts stand in the same file as the objects: a label, its text in quotes, END.
    // The objects refer to them by the label.
    std::vector<std::string> file = {"; eine kleine Mod", "OBJECT:Elb", "\"Elbenkrieger\"", "END",
                                     "OBJECT:Zwerg", "\"Zwergenkrieger\"", "END"};
    // The order counts: ElbenHorde comes first and becomes the tour's first pair, ZwergenHorde
    // after it the second.
    for (const auto& lines : {object("ElbenHorde", "OBJECT:Elb", "SELECTABLE INFANTRY HORDE", "500", "Elb 10"),
                              object("Elb", "OBJECT:Elb", "SELECTABLE INFANTRY", "50", ""),
                              object("ZwergenHorde", "OBJECT:Zwerg", "SELECTABLE INFANTRY HORDE", "700", "Zwerg 12"),
                              object("Zwerg", "OBJECT:Zwerg", "SELECTABLE INFANTRY", "60", "")})
        file.insert(file.end(), lines.begin(), lines.end());
    dir.write("mod.ini", crlf(file));
    TForm1& f = open(dir.path() + "/mod.ini");

    bool checked = false;
    boxes.onStep = [&](const QString& text) {
        if (text != kTourMessages.back()) return;
        checked = true;
        EXPECT_EQ(selectedLine(f.firstUnitList), QStringLiteral("Elb (Elbenkrieger)"));
        EXPECT_EQ(selectedLine(f.firstHordeList), QStringLiteral("ElbenHorde"));
        EXPECT_EQ(selectedLine(f.secondUnitList), QStringLiteral("Zwerg"));
        EXPECT_EQ(f.secondHordeEdit->text(), QStringLiteral("ZwergenHorde"));  // completed from "Zwerg"
        // 500 is the horde's own cost, not the 50 of its unit; likewise 700 and not 60 in the
        // second pane. Different numbers show which object was evaluated.
        EXPECT_TRUE(f.firstUnitValues->toPlainText().startsWith(QStringLiteral("ElbenHorde\nBaukosten\t\t500")))
            << f.firstUnitValues->toPlainText().toStdString();
        EXPECT_TRUE(f.secondUnitValues->toPlainText().startsWith(QStringLiteral("ZwergenHorde\nBaukosten\t\t700")))
            << f.secondUnitValues->toPlainText().toStdString();
    };
    runTour();

    EXPECT_TRUE(checked);
    // Only the tour's boxes: nothing was missing.
    ASSERT_EQ(boxes.shown.size(), kTourMessages.size() + 1);
    EXPECT_EQ(boxes.shown[1], QStringLiteral("Wie kann ich eine Einheit suchen?\r\n"
                                             "Es wird dir jetzt Schritt für Schritt erklärt, wie du eine Einheit suchst.\r\n"
                                             "Als Beispiel wird \"Elbenkrieger\" genommen."));
    EXPECT_EQ(boxes.shown[11], QStringLiteral("Die eingebaute Autovervollständigung macht uns passenderweise daraus schon "
                                              "den richtigen Objectnamen: ZwergenHorde\r\n"
                                              "Um die Einheit herauszufinden klicken wir auf Einheit Suchen"));
    // No step may still carry a name from the fixed example, including those whose full text is
    // not compared here.
    for (const QString& box : boxes.shown) EXPECT_FALSE(box.contains(QStringLiteral("Gondor"))) << box.toStdString();
}

// The last question answered Yes: only a web address goes to the browser.
TEST_F(TourWindow, AnsweredYesOpensOnlyAWebAddress) {
    // One content of the settings file and what a Yes must lead to. `opened` and `message` are
    // independent: with a browser that fails, both are set.
    struct Case {
        const char* name;
        const char* setting;  // nullptr: no Forum.txt
        bool browserWorks;
        const char* opened;   // nullptr: nothing opened
        const char* message;  // nullptr: no message after the question
    };
    const Case cases[] = {
        {"https", "https://forum.example.org/thema?id=7\r\nZeile 2\r\n", true, "https://forum.example.org/thema?id=7",
         nullptr},
        {"http", "http://forum.example.org/t/42\r\n", true, "http://forum.example.org/t/42", nullptr},
        {"file", "file:///etc/passwd\r\n", true, nullptr,
         "Die Adresse \"file:///etc/passwd\" wird nicht geöffnet.\r\nEs werden nur Internetadressen geöffnet, die "
         "mit http:// oder https:// beginnen (erste Zeile der Datei \"Variablen/Forum.txt\")."},
        {"program", "/usr/bin/xterm\r\n", true, nullptr,
         "Die Adresse \"/usr/bin/xterm\" wird nicht geöffnet.\r\nEs werden nur Internetadressen geöffnet, die mit "
         "http:// oder https:// beginnen (erste Zeile der Datei \"Variablen/Forum.txt\")."},
        {"empty line", "\r\nZeile 2\r\n", true, nullptr,
         "Es ist keine Adresse für das Forum eingestellt.\r\nTragen Sie die Adresse in die erste Zeile der Datei "
         "\"Variablen/Forum.txt\" ein."},
        {"no file", nullptr, true, nullptr,
         "Es ist keine Adresse für das Forum eingestellt.\r\nTragen Sie die Adresse in die erste Zeile der Datei "
         "\"Variablen/Forum.txt\" ein."},
        {"no browser", "https://forum.example.org\r\n", false, "https://forum.example.org",
         "Die Adresse \"https://forum.example.org\" konnte nicht im Browser geöffnet werden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is shared by all cases, and "no file" would otherwise find the file of the
        // case before it. Removing a file that does not exist is no error.
        std::filesystem::remove("Variablen/Forum.txt");
        // Written as given, with its line ends, so the cases also check that neither the line end
        // nor a second line becomes part of the address.
        if (c.setting) dir.write("Variablen/Forum.txt", c.setting);
        // The file is settled before the window is made, so it does not matter whether the window
        // reads it at its start or only after the question.
        open();
        boxes.opened.clear();
        boxes.answer = true;
        boxes.browserWorks = c.browserWorks;
        runTour();

        std::vector<QString> expected = tourThenQuestion();
        // A message can only come after the question, as it is the result of the answer.
        if (c.message) expected.push_back(QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.shown, expected);
        if (c.opened) {
            // Exactly one attempt, also when the browser fails; checked first because front()
            // needs an entry.
            ASSERT_EQ(boxes.opened.size(), 1u);
            EXPECT_EQ(boxes.opened.front(), QUrl(QString::fromUtf8(c.opened)));
        } else {
            EXPECT_TRUE(boxes.opened.empty());
        }
    }
}

// The real box of a step: Escape ends the tour, Enter goes on.
TEST(TourStepBox, EscapeEndsAndEnterGoesOn) {
    // Used directly and not installed with setDialogs(), so the call below opens an actual modal
    // box.
    Dialogs real;
    for (const auto& [key, goesOn] : {std::pair{Qt::Key_Escape, false}, std::pair{Qt::Key_Return, true}}) {
        SCOPED_TRACE(key);
        // tourStep() blocks until its box is closed, so the key press is queued beforehand and
        // runs in the box's own event loop. `key = key` makes a copy, since a structured binding
        // cannot be captured by its plain name in C++17.
        QTimer::singleShot(0, [key = key] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, key);
        });
        // Returns only after the queued key has closed the box, and so gives the answer to that
        // key.
        EXPECT_EQ(real.tourStep(QStringLiteral("Ein Schritt")), goesOn);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which chooses its platform when it is constructed. Without a
    // setting the tests run with no display; a value set from outside is kept, for instance to
    // watch the windows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to exist before the first widget and outlive the last, so it is made here and stays
    // alive throughout all tests.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // There is no app.exec(): timers and queued events are handled only while a test runs an event
    // loop, as the modal box above does.
    return RUN_ALL_TESTS();
}
