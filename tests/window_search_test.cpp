// The search buttons, the name lists and the completion while typing,
// driven through the real window as a user drives it.

#include <gtest/gtest.h>

#include <QApplication>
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

namespace {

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
    int evaluations = 0;
    void AuswertenButton() override { ++evaluations; }
};

QStringList lines(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text());
    return out;
}

void fill(QListWidget* list, const QStringList& items) {
    list->clear();
    list->addItems(items);
}

const QString kObjectMessage = QStringLiteral(
    "Sie müssen zu erst den Ingame Namen eingeben.\r\n"
    "Für GondorFighter als Beispiel wäre der Ingame Name \"Gondor-Soldaten\"");
const QString kHordeMessage = QStringLiteral("Sie müssen zu erst den Objectnamen der Horde eingeben");
const QString kUnitMessage = QStringLiteral("Sie müssen zu erst den Objectnamen der Einheit eingeben");

const std::vector<std::string> kAllNames = {"MordorOrc",       "IsengardGondorSpy", "GondorFighter",
                                            "GondorFighterHorde", "gondorKnight",   "RohanGondorGuard"};

class SearchWindowTest : public ::testing::Test {
protected:
    TempWorkDir dir;
    RecordingDialogs dialogs;
    std::unique_ptr<SearchForm> form;

    void SetUp() override {
        setDialogs(&dialogs);
        Data = Registries{};
        Analyse = false;
        Anzeigen = false;
        bAutocomplete1 = bAutocomplete2 = bAutocomplete3 = bAutocomplete4 = false;
        writeList("Alle", kAllNames);
        form = std::make_unique<SearchForm>();
        form->Timer1->stop();
        form->show();
    }
    void TearDown() override {
        form.reset();
        setDialogs(nullptr);
    }

    void writeList(const std::string& category, const std::vector<std::string>& names) {
        dir.write("Variablen/" + category + ".txt", crlf(names));
    }

    // Horde and unit, each with its display text, as the sample data has them.
    static void loadGondor() {
        auto add = [](const std::string& name, const std::string& label, const std::string& unit) {
            auto o = makeRef<TObjecte>();
            o->Name = name;
            o->DisplayName = label;
            o->Einheit = unit;
            Data.ObjectList.push_back(o);
        };
        Data.StringTableList.push_back({"OBJECT:GondorFighter", "Gondor-Soldaten"});
        Data.StringTableList.push_back({"OBJECT:IsengardFighter", "Uruk-hai"});
        add("GondorFighterHorde", "OBJECT:GondorFighter", "GondorFighter");
        add("GondorFighter", "OBJECT:GondorFighter", "");
        add("IsengardFighterHorde", "OBJECT:IsengardFighter", "IsengardFighter");
        add("IsengardFighter", "OBJECT:IsengardFighter", "");
    }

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
    struct Case {
        const char* name;
        QPushButton* button;
        QLineEdit* edit;
        const char* text;
        QListWidget* list;
        QStringList expected;
    };
    const QStringList soldiers = {"GondorFighterHorde (Gondor-Soldaten)", "GondorFighter (Gondor-Soldaten)"};
    // The horde edits stay disabled: the buttons read them all the same.
    const Case cases[] = {
        {"Button2", f.Button2, f.Edit1, "gondor-sold", f.ListBox1, soldiers},
        {"Button3", f.Button3, f.Edit2, "Gondor-Soldaten", f.ListBox2, soldiers},
        {"Button9", f.Button9, f.Edit3, "Uruk", f.ListBox3, {"IsengardFighterHorde (Uruk-hai)", "IsengardFighter (Uruk-hai)"}},
        {"Button10", f.Button10, f.Edit4, "soldaten", f.ListBox4, soldiers},
        {"Button5", f.Button5, f.Edit2, "gondorfighterhorde", f.ListBox1, {"GondorFighter"}},
        {"Button6", f.Button6, f.Edit1, "GondorFighter", f.ListBox2, {"GondorFighterHorde"}},
        {"Button8", f.Button8, f.Edit4, "IsengardFighterHorde", f.ListBox3, {"IsengardFighter"}},
        {"Button11", f.Button11, f.Edit3, "isengardfighter", f.ListBox4, {"IsengardFighterHorde"}},
    };
    ASSERT_FALSE(f.Edit2->isEnabled());
    ASSERT_FALSE(f.Edit4->isEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (QListWidget* list : {f.ListBox1, f.ListBox2, f.ListBox3, f.ListBox4}) fill(list, {"alt"});
        c.edit->setText(QString::fromUtf8(c.text));
        QTest::mouseClick(c.button, Qt::LeftButton);
        for (QListWidget* list : {f.ListBox1, f.ListBox2, f.ListBox3, f.ListBox4})
            EXPECT_EQ(lines(list), list == c.list ? c.expected : QStringList{"alt"});
        c.edit->clear();
    }
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(SearchWindowTest, EmptyEditsShowTheirMessage) {
    loadGondor();
    SearchForm& f = *form;
    struct Case {
        const char* name;
        QPushButton* button;
        QListWidget* list;
        QString message;
        bool listKept;
    };
    const Case cases[] = {
        {"Object suchen", f.Button2, f.ListBox1, kObjectMessage, false},
        {"Object suchen, horde", f.Button3, f.ListBox2, kObjectMessage, false},
        {"Einheit Suchen", f.Button5, f.ListBox1, kHordeMessage, true},
        {"Horde Suchen", f.Button6, f.ListBox2, kUnitMessage, true},
        {"Einheit Suchen, page 2", f.Button8, f.ListBox3, kHordeMessage, true},
        {"Horde Suchen, page 2", f.Button11, f.ListBox4, kUnitMessage, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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
    const Case cases[] = {
        {"Object suchen", f.Button2, f.Edit1, "Elbenkrieger"},
        {"Object suchen, page 2", f.Button10, f.Edit4, "Ork \"Späher\""},
        {"Einheit Suchen", f.Button5, f.Edit2, "RohanHorde"},
        {"Horde Suchen, page 2", f.Button11, f.Edit3, "MordorOrc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit->setText(QString::fromUtf8(c.text));
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(f.statusBar()->currentMessage().toStdString(), std::string("Keine Treffer für \"") + c.text + "\"");
        c.edit->clear();
    }
    EXPECT_TRUE(dialogs.messages.empty());

    // A search with hits ends the note; the news of a load stay.
    f.Edit1->setText("Gondor-Soldaten");
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    EXPECT_EQ(f.statusBar()->currentMessage(), QString());
    f.statusBar()->showMessage(QStringLiteral("Fertig geladen in 00:00:01"));
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    EXPECT_EQ(f.statusBar()->currentMessage(), QStringLiteral("Fertig geladen in 00:00:01"));
    // An empty text has its box, not a note.
    f.Edit1->clear();
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages, std::vector<QString>{kObjectMessage});
    EXPECT_EQ(f.statusBar()->currentMessage(), QStringLiteral("Fertig geladen in 00:00:01"));
}

TEST_F(SearchWindowTest, LookupsWithoutLoadedDataFindNothingQuietly) {
    form->Edit1->setText("Gondor-Soldaten");
    form->Edit3->setText("GondorFighter");
    form->Edit4->setText("GondorFighterHorde");
    fill(form->ListBox1, {"alt"});
    fill(form->ListBox3, {"alt"});
    fill(form->ListBox4, {"alt"});
    form->Button2Click();
    form->Button8Click();
    form->Button11Click();
    EXPECT_EQ(form->ListBox1->count(), 0);
    EXPECT_EQ(form->ListBox3->count(), 0);
    EXPECT_EQ(form->ListBox4->count(), 0);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(SearchWindowTest, SampleDataFindsTheGondorSoldiers) {
    LoadOptions options;
    options.dataFile = SOURCE_ROOT "/data/Beispieldaten.ini";
    Data = std::move(*loadData(options));
    form->Edit1->setText("Gondor-Soldaten");
    form->Button2Click();
    EXPECT_TRUE(lines(form->ListBox1).contains("GondorFighter (Gondor-Soldaten)")) << lines(form->ListBox1).join(", ").toStdString();

    clickLine(form->ListBox1, static_cast<int>(lines(form->ListBox1).indexOf("GondorFighter (Gondor-Soldaten)")));
    EXPECT_EQ(form->Edit1->text(), "GondorFighter");
    form->Button6Click();
    EXPECT_EQ(lines(form->ListBox2), QStringList{"GondorFighterHorde"});
    EXPECT_TRUE(dialogs.errors.empty());
}

// ---------------------------------------------------------------------------
// Typing, completion and the name lists

TEST_F(SearchWindowTest, TypingCompletesAndSelectsTheTail) {
    Analyse = true;
    QTest::keyClicks(form->Edit1, "Gond");
    EXPECT_EQ(form->Edit1->text(), "GondorFighter");
    EXPECT_EQ(form->Edit1->selectedText(), "orFighter");
    EXPECT_EQ(form->Edit1->selectionStart(), 4);
    EXPECT_EQ(lines(form->ListBox1),
              (QStringList{"GondorFighter", "GondorFighterHorde", "gondorKnight", "IsengardGondorSpy", "RohanGondorGuard"}));
    EXPECT_FALSE(Analyse);
    EXPECT_FALSE(Anzeigen);
    EXPECT_TRUE(bAutocomplete1);

    // The next character replaces the selected tail and completes again.
    QTest::keyClicks(form->Edit1, "orFighterH");
    EXPECT_EQ(form->Edit1->text(), "GondorFighterHorde");
    EXPECT_EQ(form->Edit1->selectedText(), "orde");
    EXPECT_EQ(lines(form->ListBox1), QStringList{"GondorFighterHorde"});
    EXPECT_TRUE(dialogs.errors.empty());
}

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
        form->Edit1->clear();
        QTest::keyClicks(form->Edit1, c.typed);
        EXPECT_EQ(form->Edit1->text(), c.typed);
        EXPECT_FALSE(form->Edit1->hasSelectedText());
        EXPECT_EQ(lines(form->ListBox1).size(), 2);
    }
}

TEST_F(SearchWindowTest, NameListedTwiceComesTwiceByItsBeginningOnlyOnceFromInside) {
    writeList("Alle", {"GondorFighter", "XGondor", "GondorFighter", "xgondor", "XGondor"});
    QTest::keyClicks(form->Edit1, "gondor");
    EXPECT_EQ(lines(form->ListBox1), (QStringList{"GondorFighter", "GondorFighter", "XGondor"}));
    EXPECT_EQ(form->Edit1->text(), "gondorFighter");
}

TEST_F(SearchWindowTest, BackspaceAndDeleteLeaveTheTextUncompleted) {
    QTest::keyClicks(form->Edit1, "Gond");
    ASSERT_EQ(form->Edit1->text(), "GondorFighter");
    form->ListBox1->clear();

    QTest::keyClick(form->Edit1, Qt::Key_Backspace);
    EXPECT_EQ(form->Edit1->text(), "Gond");
    EXPECT_FALSE(form->Edit1->hasSelectedText());
    EXPECT_FALSE(bAutocomplete1);
    EXPECT_EQ(lines(form->ListBox1).size(), 5);  // refreshed for "Gond"

    QTest::keyClicks(form->Edit1, "o");
    EXPECT_EQ(form->Edit1->text(), "GondorFighter");
    EXPECT_EQ(form->Edit1->selectedText(), "rFighter");

    // Delete removes the selected tail the same way, and no completion follows.
    form->ListBox1->clear();
    QTest::keyClick(form->Edit1, Qt::Key_Delete);
    EXPECT_EQ(form->Edit1->text(), "Gondo");
    EXPECT_FALSE(form->Edit1->hasSelectedText());
    EXPECT_FALSE(bAutocomplete1);
    EXPECT_EQ(lines(form->ListBox1).size(), 5);

    // Down to nothing: an empty list and no completion.
    for (int i = 0; i < 6; ++i) QTest::keyClick(form->Edit1, Qt::Key_Backspace);
    EXPECT_EQ(form->Edit1->text(), "");
    EXPECT_EQ(form->ListBox1->count(), 0);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(SearchWindowTest, EnterStartsTheEvaluationInEveryNameEdit) {
    form->CheckBox11->setChecked(true);
    form->CheckBox15->setChecked(true);
    int expected = 0;
    int number = 0;
    for (QLineEdit* edit : {form->Edit1, form->Edit2, form->Edit3, form->Edit4}) {
        SCOPED_TRACE("Edit" + std::to_string(++number));
        for (const char* text : {"", "GondorFighter"}) {
            edit->setText(text);
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_EQ(form->evaluations, ++expected);
            EXPECT_EQ(edit->text(), text);
        }
    }
    QTest::keyClicks(form->Edit1, "x");
    EXPECT_EQ(form->evaluations, expected);
}

TEST_F(SearchWindowTest, ClickedLineWritesItsObjectName) {
    loadGondor();
    struct Case {
        const char* name;
        bool afterCompletion;
        QStringList listAfter;
    };
    const Case cases[] = {
        {"right after a completion the list stays", true, {"GondorFighterHorde (Gondor-Soldaten)", "GondorFighter (Gondor-Soldaten)"}},
        {"otherwise it lists the matching names", false, {"GondorFighter", "GondorFighterHorde"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->Edit1->clear();
        QTest::keyClicks(form->Edit1, c.afterCompletion ? "Gond" : "Gondor-Soldaten");
        form->Edit1->setText("Gondor-Soldaten");
        form->Button2Click();
        ASSERT_EQ(form->ListBox1->count(), 2);
        ASSERT_EQ(Anzeigen, !c.afterCompletion);
        clickLine(form->ListBox1, 1);
        EXPECT_EQ(form->Edit1->text(), "GondorFighter");
        EXPECT_FALSE(bAutocomplete1);
        EXPECT_EQ(lines(form->ListBox1), c.listAfter);
    }

    // A line without a blank is taken whole; no selection, nothing happens.
    fill(form->ListBox2, {"GondorFighterHorde"});
    form->ListBox2Click();
    EXPECT_EQ(form->Edit2->text(), "");
    clickLine(form->ListBox2, 0);
    EXPECT_EQ(form->Edit2->text(), "GondorFighterHorde");
}

TEST_F(SearchWindowTest, EachEditTakesNamesFromItsOwnCategoryBox) {
    writeList("Horden", {"GondorFighterHorde"});
    form->CheckBox14->setChecked(true);
    form->ComboBox4->setCurrentText("Horden");
    QTest::keyClicks(form->Edit1, "Gond");
    EXPECT_EQ(form->Edit1->text(), "GondorFighter");
    QTest::keyClicks(form->Edit3, "Gond");
    EXPECT_EQ(form->Edit3->text(), "GondorFighterHorde");
    EXPECT_EQ(lines(form->ListBox3), QStringList{"GondorFighterHorde"});

    // A new category applies from the next keystroke on.
    form->ComboBox2->setCurrentText("Horden");
    EXPECT_EQ(form->Edit1->text(), "GondorFighter");
    EXPECT_EQ(lines(form->ListBox1).size(), 5);
    form->Edit1->clear();
    QTest::keyClicks(form->Edit1, "Gond");
    EXPECT_EQ(form->Edit1->text(), "GondorFighterHorde");
    EXPECT_EQ(lines(form->ListBox1), QStringList{"GondorFighterHorde"});
}

TEST_F(SearchWindowTest, MissingListFileIsNamedAndTheEditKeepsItsText) {
    std::remove((dir.path() + "/Variablen/Alle.txt").c_str());
    fill(form->ListBox1, {"alt"});
    QTest::keyClicks(form->Edit1, "G");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].contains("\"Variablen/Alle.txt\" fehlt")) << dialogs.errors[0].toStdString();
    EXPECT_EQ(form->Edit1->text(), "G");
    EXPECT_EQ(lines(form->ListBox1), QStringList{"alt"});

    // Once a load has written the lists, typing works again.
    writeList("Alle", kAllNames);
    QTest::keyClicks(form->Edit1, "o");
    EXPECT_EQ(form->Edit1->text(), "GondorFighter");
    EXPECT_EQ(dialogs.errors.size(), 1u);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
