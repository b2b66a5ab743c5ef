// The table of all units as a user drives it: open it on the sample data,
// sort, filter by side, hide a column, export what is shown, look at the
// chart and double-click a row into the main window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <vector>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/unit_table_window.h"
#include "loader/text_file.h"
#include "report/export.h"
#include "test_support.h"
#include "window_support.h"

namespace {

const std::string kSample = std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini";

class Boxes : public Dialogs {
public:
    std::vector<std::string> shown;
    QString savePath;
    void message(const QString& text) override { shown.push_back("Meldung: " + text.toStdString()); }
    void error(const QString& text) override { shown.push_back("Fehler: " + text.toStdString()); }
    QString saveFileName(const QString&, const QString&, const QString&) override { return savePath; }
};

class UnitTableWindow : public ::testing::Test {
protected:
    TempWorkDir dir;
    Boxes boxes;
    void SetUp() override {
        freshStart();
        setDialogs(&boxes);
    }
    void TearDown() override { setDialogs(nullptr); }

    static QString cell(const TUnitTableWindow& t, int row, const std::string& heading) {
        return t.filter()->index(row, t.model()->columnOf(heading)).data().toString();
    }
    static void choose(QComboBox* box, const QString& text) {
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        box->setCurrentIndex(at);
    }
    // Under BRUMLOK_SCREENSHOTS the window as it stands, for a look.
    static void shoot(QWidget* window, const char* name) {
        const QByteArray folder = qgetenv("BRUMLOK_SCREENSHOTS");
        if (folder.isEmpty()) return;
        QApplication::processEvents();
        window->grab().save(QString::fromUtf8(folder) + QStringLiteral("/") + QString::fromUtf8(name));
    }
};

TEST_F(UnitTableWindow, SortFilterExportAndDoubleClickIntoTheMainWindow) {
    auto form = windowOn(dir, kSample);
    form->unitTableButton->click();
    ASSERT_NE(form->UnitTable, nullptr);
    TUnitTableWindow& t = *form->UnitTable;
    t.resize(1366, 740);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(t.model()->rowCount(), 12);

    // Best value for money first; cells without a figure last.
    t.sortBy(heading::SchadenProSekundePro100Kosten, Qt::DescendingOrder);
    EXPECT_EQ(cell(t, 0, heading::Objectname), QStringLiteral("GondorFighter"));
    EXPECT_EQ(cell(t, 0, heading::SchadenProSekundePro100Kosten), QStringLiteral("200"));
    t.sortBy(heading::HordeLeben, Qt::AscendingOrder);
    EXPECT_EQ(cell(t, 0, heading::HordeLeben), QStringLiteral("2000"));  // five knights of 400
    EXPECT_EQ(cell(t, 11, heading::HordeLeben), QString());
    t.sortBy(heading::HordeLeben, Qt::DescendingOrder);
    EXPECT_EQ(cell(t, 0, heading::HordeLeben), QStringLiteral("3600"));
    EXPECT_EQ(cell(t, 11, heading::HordeLeben), QString());

    t.sortBy(heading::SchadenProSekundePro100Kosten, Qt::DescendingOrder);
    choose(t.SideBox, QStringLiteral("Isengard"));
    ASSERT_EQ(t.filter()->rowCount(), 3);
    EXPECT_EQ(cell(t, 0, heading::Objectname), QStringLiteral("IsengardFighter"));
    EXPECT_EQ(t.CountLabel->text(), QStringLiteral("3 von 12"));

    // The chart follows the filter: one side, one series, one point per row
    // with both numbers (cost against damage per second).
    t.Pages->setCurrentIndex(1);
    auto* chart = t.ChartView->chart();
    ASSERT_EQ(chart->series().size(), 1);
    auto* series = qobject_cast<QScatterSeries*>(chart->series().front());
    EXPECT_EQ(series->name(), QStringLiteral("Isengard"));
    EXPECT_EQ(series->count(), 3);
    choose(t.SideBox, QStringLiteral("Alle Seiten"));
    EXPECT_EQ(t.ChartView->chart()->series().size(), 2);
    shoot(&t, "diagramm.png");
    t.Pages->setCurrentIndex(0);
    choose(t.SideBox, QStringLiteral("Isengard"));

    // A hidden column stays hidden, and the sort is kept, for the next time.
    QAction* cost = nullptr;
    for (QAction* action : t.ColumnsButton->menu()->actions())
        if (action->text() == QStringLiteral("Baukosten")) cost = action;
    ASSERT_NE(cost, nullptr);
    cost->setChecked(false);
    const std::string kept = readWholeFile(TUnitTableWindow::kSettingsFile);
    EXPECT_NE(kept.find("Ausgeblendet=Baukosten\r\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("Sortierung=Schaden/s/100 Kosten|ab\r\n"), std::string::npos) << kept;
    if (!qgetenv("BRUMLOK_SCREENSHOTS").isEmpty()) {
        // The columns a balance check starts from, for the picture.
        const QStringList shown = {"Anzeigename", "Baukosten", "Leben", "Seite", "Schaden/s Summe",
                                   "Leben/100 Kosten", "Schaden/s/100 Kosten", "Schaden/s/CP",
                                   "Horde Schaden/s/100 Kosten"};
        for (QAction* action : t.ColumnsButton->menu()->actions()) action->setChecked(shown.contains(action->text()));
        t.Table->horizontalScrollBar()->setValue(0);
        shoot(&t, "tabelle.png");
        for (QAction* action : t.ColumnsButton->menu()->actions()) action->setChecked(action->text() != "Baukosten");
    }

    // The CSV holds the rows and columns shown, in their order.
    boxes.savePath = QStringLiteral("gezeigt.csv");
    t.CsvButton->click();
    const std::vector<std::string> lines = splitLines(readWholeFile("gezeigt.csv"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].find("Baukosten"), std::string::npos);
    EXPECT_EQ(lines[1].rfind("IsengardFighter;Uruk-hai-Krieger;", 0), 0u) << lines[1];
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{"Meldung: Die Tabelle wurde gespeichert:\r\ngezeigt.csv"}));
    boxes.shown.clear();

    // A double-click puts a horde with its unit into unit 1 and evaluates it.
    const QModelIndex horde = t.filter()->index(1, 0);
    ASSERT_EQ(horde.data().toString(), QStringLiteral("IsengardFighterHorde"));
    emit t.Table->doubleClicked(horde);
    EXPECT_TRUE(form->firstHordeBox->isChecked());
    EXPECT_EQ(form->firstHordeEdit->text(), QStringLiteral("IsengardFighterHorde"));
    EXPECT_EQ(form->firstUnitEdit->text(), QStringLiteral("IsengardFighter"));
    EXPECT_TRUE(form->firstUnitValues->toPlainText().contains(QStringLiteral("IsengardFighterHorde"))) << form->firstUnitValues->toPlainText().toStdString();
    // A unit goes into the unit edit alone.
    emit t.Table->doubleClicked(t.filter()->index(0, 0));
    EXPECT_FALSE(form->firstHordeBox->isChecked());
    EXPECT_EQ(form->firstUnitEdit->text(), QStringLiteral("IsengardFighter"));
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    // With Ctrl into unit 2, which the main window then shows.
    t.Pages->setCurrentIndex(0);
    t.Table->scrollTo(t.filter()->index(2, 0));
    QApplication::processEvents();
    const QRect overseer = t.Table->visualRect(t.filter()->index(2, 0));
    ASSERT_TRUE(t.Table->viewport()->rect().contains(overseer.center()));
    QTest::mouseClick(t.Table->viewport(), Qt::LeftButton, Qt::ControlModifier, overseer.center());
    QTest::mouseDClick(t.Table->viewport(), Qt::LeftButton, Qt::ControlModifier, overseer.center());
    EXPECT_TRUE(form->twoUnitsBox->isChecked());
    EXPECT_FALSE(form->secondHordeBox->isChecked());
    EXPECT_EQ(form->secondUnitEdit->text(), QStringLiteral("IsengardOverseer"));
    EXPECT_EQ(form->firstUnitEdit->text(), QStringLiteral("IsengardFighter"));

    // Opened again, the table keeps the hidden column and the sort.
    TUnitTableWindow again;
    again.start(form->loadedData(), ExportOptions{});
    EXPECT_TRUE(again.Table->isColumnHidden(again.model()->columnOf(heading::Baukosten)));
    EXPECT_EQ(cell(again, 0, heading::Objectname), QStringLiteral("GondorFighter"));
}

TEST_F(UnitTableWindow, ATargetAddsTheFightColumnsAnUnknownOneIsNamed) {
    auto form = windowOn(dir, kSample);
    // Computed on a worker, as a large file's rows are.
    TUnitTableWindow::WorkerFromRows = 0;
    form->unitTableButton->click();
    TUnitTableWindow& t = *form->UnitTable;
    QSignalSpy ready(&t, &TUnitTableWindow::tableReady);
    ASSERT_TRUE(ready.wait(10000));
    EXPECT_EQ(t.model()->rowCount(), 12);
    TUnitTableWindow::WorkerFromRows = 1000;
    t.TargetEdit->setText(QStringLiteral("GondorArcherHorde"));
    t.recompute();
    ASSERT_GE(t.model()->columnOf(heading::SekundenGegenZiel), 0);
    t.sortBy(heading::Objectname, Qt::AscendingOrder);
    EXPECT_EQ(cell(t, 0, heading::Objectname), QStringLiteral("GondorArcher"));
    EXPECT_EQ(cell(t, 0, heading::TrefferGegenZiel), QStringLiteral("8"));

    t.TargetEdit->setText(QStringLiteral("Nirgendwer"));
    t.recompute();
    EXPECT_EQ(t.model()->columnOf(heading::SekundenGegenZiel), -1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], "Meldung: Das Ziel \"Nirgendwer\" gibt es in den geladenen Daten nicht.");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
