// The notes of a load in the window: the count on the button, the table
// that sorts and filters, copying line numbers, and what later loads do.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/notes_window.h"
#include "loader/load.h"
#include "loader/notes.h"
#include "model/registries.h"
#include "test_support.h"

namespace {

// Message boxes are counted instead of shown.
class QuietDialogs : public Dialogs {
public:
    QStringList errors;
    void message(const QString&) override {}
    void error(const QString& text) override { errors.append(text); }
};

class NotesWindowTest : public ::testing::Test {
protected:
    TempWorkDir dir;
    QuietDialogs dialogs;
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        setDialogs(&dialogs);
        form = std::make_unique<TForm1>();
        form->startTimer->stop();
    }
    void TearDown() override {
        form.reset();
        setDialogs(nullptr);
    }

    void load(const std::string& file) {
        dir.write("Variablen/Einstellungen.txt", crlf({file}));
        form->Dateipfad();
        form->Analysieren();
        form->waitForWork();
    }
    std::vector<qulonglong> shownLines() const {
        std::vector<qulonglong> lines;
        const QAbstractItemModel* model = form->NotesWindow->Table->model();
        for (int row = 0; row < model->rowCount(); ++row) lines.push_back(model->index(row, 0).data().toULongLong());
        return lines;
    }
};

TEST_F(NotesWindowTest, ButtonCountsTheNotesAndOpensTheirTable) {
    form->show();
    EXPECT_EQ(form->notesButton->text(), QStringLiteral("Hinweise (0)"));
    EXPECT_FALSE(form->notesButton->isEnabled());
    // It stands right above "Laden Optimieren", as wide as that button.
    EXPECT_EQ(form->notesButton->x(), form->optimizeButton->x());
    EXPECT_EQ(form->notesButton->width(), form->optimizeButton->width());
    EXPECT_LT(form->notesButton->geometry().bottom(), form->optimizeButton->y());

    load(std::string(FIXTURE_DIR) + "/notes_every_kind.ini");
    EXPECT_EQ(form->notesButton->text(), QStringLiteral("Hinweise (13)"));
    ASSERT_TRUE(form->notesButton->isEnabled());
    EXPECT_NE(dir.read("Variablen/Hinweise.txt").find("# 13 Hinweise zu "), std::string::npos);

    QTest::mouseClick(form->notesButton, Qt::LeftButton);
    ASSERT_NE(form->NotesWindow, nullptr);
    TNotesWindow& window = *form->NotesWindow;
    EXPECT_TRUE(window.isVisible());
    // The whole window, its last button too, lies on the screen.
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_LE(window.frameGeometry().width(), screen.width());
    EXPECT_LE(window.frameGeometry().height(), screen.height());
    EXPECT_TRUE(window.Heading->text().startsWith(QStringLiteral("13 Hinweise zu ")));
    EXPECT_EQ(shownLines(), (std::vector<qulonglong>{12, 18, 26, 31, 32, 47, 49, 52, 53, 55, 60, 62, 64}));
    const QAbstractItemModel* model = window.Table->model();
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Art"));
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("Unbekanntes Level-Ziel"));
    EXPECT_EQ(model->index(0, 2).data().toString(), QStringLiteral("Geist"));

    // A click on the line header turns the order round.
    QHeaderView* header = window.Table->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(shownLines().front(), 64u);
    window.Table->sortByColumn(0, Qt::AscendingOrder);

    // Typing narrows the table to the rows that hold the text, in any column.
    QTest::keyClicks(window.Filter, QStringLiteral("object waise"));
    EXPECT_EQ(shownLines(), (std::vector<qulonglong>{52, 53, 55}));
    EXPECT_EQ(window.Status->text(), QStringLiteral("3 von 13 Einträgen"));
    window.Filter->clear();
    EXPECT_EQ(shownLines().size(), 13u);
    EXPECT_EQ(window.Status->text(), QStringLiteral("13 Einträge"));
}

TEST_F(NotesWindowTest, LineNumbersOfTheSelectedRowsAreCopied) {
    load(std::string(FIXTURE_DIR) + "/notes_every_kind.ini");
    form->notesButtonClick();
    TNotesWindow& window = *form->NotesWindow;
    window.Table->selectRow(3);
    QTest::mouseClick(window.CopyButton, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("31"));
    EXPECT_EQ(window.Status->text(), QStringLiteral("Zeile 31 kopiert."));

    // Ctrl+C in the table copies every selected row, in the order shown.
    window.Table->sortByColumn(0, Qt::DescendingOrder);
    window.Table->selectRow(0);
    window.Table->selectionModel()->select(window.Table->model()->index(2, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window.Table->setFocus();
    QTest::keyClick(window.Table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("64\n60"));
}

TEST_F(NotesWindowTest, EscapeClosesTheTable) {
    load(std::string(FIXTURE_DIR) + "/notes_every_kind.ini");
    form->notesButtonClick();
    TNotesWindow& window = *form->NotesWindow;
    ASSERT_TRUE(window.isVisible());
    // Where the window opens: the filter line holds the focus.
    QTest::keyClick(window.Filter, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    // Opened again, it closes the same way from the table.
    form->notesButtonClick();
    ASSERT_TRUE(window.isVisible());
    QTest::keyClick(window.Table, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(NotesWindowTest, OnlyACompletedLoadReplacesTheNotes) {
    load(std::string(FIXTURE_DIR) + "/notes_every_kind.ini");
    form->notesButtonClick();

    // A load that fails keeps the data in use, and so their notes.
    dir.write("kaputt.ini", crlf({"; Kopf", "Object A", "  BuildCost = FEHLT", "  MaxHealth = 1.2.3"}));
    dir.write("Variablen/Einstellungen.txt", crlf({dir.path() + "/kaputt.ini"}));
    form->startTimerTimeout();
    form->waitForWork();
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(form->notesButton->text(), QStringLiteral("Hinweise (13)"));
    EXPECT_EQ(form->NotesWindow->Table->model()->rowCount(), 13);

    // A clean load empties the open table and disables the button.
    dir.write("sauber.ini", crlf({"; Kopf", "Object A"}));
    load(dir.path() + "/sauber.ini");
    EXPECT_EQ(form->notesButton->text(), QStringLiteral("Hinweise (0)"));
    EXPECT_FALSE(form->notesButton->isEnabled());
    EXPECT_EQ(form->NotesWindow->Table->model()->rowCount(), 0);
    EXPECT_TRUE(form->NotesWindow->Heading->text().startsWith(QStringLiteral("Keine Hinweise zu ")));
}

// A mod whose notes stand in two folders, at lines that sort differently
// as text and as numbers.
std::shared_ptr<const LoadNotes> folderNotes(const TempWorkDir& dir) {
    dir.write("mod/data/ini/object/einheiten.ini",
              crlf({"Object A", "  BuildCost = FEHLT_EINS", ";", ";", ";", ";", ";", ";", "  MaxHealth = FEHLT_ZWEI",
                    "  BuildTime = FEHLT_DREI", "End"}));
    dir.write("mod/data/ini/obsolete/alt.ini", crlf({"Object B", "  BuildCost = FEHLT_VIER", "End", "Object A", "End"}));
    auto notes = std::make_shared<LoadNotes>();
    LoadOptions options{"mod"};
    options.notes = notes.get();
    options.writeListFiles = false;
    loadData(options);
    return notes;
}

QStringList shownPlaces(const TNotesWindow& window) {
    QStringList places;
    const QAbstractItemModel* model = window.Table->model();
    for (int row = 0; row < model->rowCount(); ++row) places << model->index(row, 0).data().toString();
    return places;
}

TEST(NotesOfAFolder, PlacesSortByFileThenLineAndFitTheColumn) {
    TempWorkDir dir;
    TNotesWindow window;
    window.setNotes(folderNotes(dir));
    const QStringList ascending = {"data/ini/object/einheiten.ini:2", "data/ini/object/einheiten.ini:9",
                                   "data/ini/object/einheiten.ini:10", "data/ini/obsolete/alt.ini:2",
                                   "data/ini/obsolete/alt.ini:4"};
    EXPECT_EQ(shownPlaces(window), ascending);
    EXPECT_EQ(window.Table->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Datei:Zeile"));
    window.Table->sortByColumn(0, Qt::DescendingOrder);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(shownPlaces(window), descending);

    // The longest place shows whole.
    const int longest = window.Table->fontMetrics().horizontalAdvance(ascending[2]);
    EXPECT_GE(window.Table->columnWidth(0), longest);
    // In a narrow window the column leaves room for the text.
    TNotesWindow narrow;
    narrow.resize(400, 300);
    narrow.setNotes(folderNotes(dir));
    EXPECT_LE(narrow.Table->columnWidth(0), 160);
}

TEST(NotesOfAFolder, KindAndFoldersNarrowTheList) {
    TempWorkDir dir;
    TNotesWindow window;
    window.setNotes(folderNotes(dir));
    ASSERT_TRUE(window.FolderFilter->isEnabled());
    QStringList kinds;
    for (int i = 0; i < window.KindBox->count(); ++i) kinds << window.KindBox->itemText(i);
    EXPECT_EQ(kinds, (QStringList{"Alle Arten", "Unbekannter Wert (4)", "Doppelter Name (1)"}));

    window.KindBox->setCurrentIndex(2);
    EXPECT_EQ(shownPlaces(window), QStringList{"data/ini/obsolete/alt.ini:4"});
    window.KindBox->setCurrentIndex(1);
    EXPECT_EQ(shownPlaces(window).size(), 4);

    // A folder by its name or its path, in either spelling of the
    // separator; never a part of a name.
    const struct {
        const char* typed;
        int shown;
    } cases[] = {
        {"obsolete", 3},          {" Obsolete/ ", 3}, {"data\\ini\\obsolete", 3}, {"ini/obsolete", 3},
        {"solete", 4},            {"ini", 0},         {"object; obsolete", 0},     {"", 4},
    };
    for (const auto& c : cases) {
        window.FolderFilter->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(shownPlaces(window).size(), c.shown) << c.typed;
    }
    window.FolderFilter->setText(QStringLiteral("obsolete"));
    EXPECT_EQ(window.Status->text(), QStringLiteral("3 von 5 Einträgen"));
    // With the typed text as well.
    QTest::keyClicks(window.Filter, QStringLiteral("zwei"));
    EXPECT_EQ(shownPlaces(window), QStringList{"data/ini/object/einheiten.ini:9"});

    // A new load keeps the chosen kind where it still occurs.
    window.setNotes(folderNotes(dir));
    EXPECT_EQ(window.KindBox->currentText(), QStringLiteral("Unbekannter Wert (4)"));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
