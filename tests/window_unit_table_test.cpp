// The table of all units as a user drives it: open it on the sample data,
// sort, filter by side, hide a column, export what is shown, look at the
// chart and double-click a row into the main window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLogValueAxis>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/frozen_table_view.h"
#include "app/unit_chart.h"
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
    // The table of all units on its chart page, at a laptop screen's size.
    static TUnitTableWindow& openChart(TForm1& form) {
        form.unitTableButton->click();
        TUnitTableWindow& t = *form.UnitTable;
        t.resize(1366, 740);
        t.Pages->setCurrentIndex(1);
        QApplication::processEvents();
        return t;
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

// Where a value of the chart lies in its view, for the mouse.
QPoint at(UnitChartView& view, QPointF value) {
    QChart* chart = view.chart();
    return view.mapFromScene(chart->mapToScene(chart->mapToPosition(value, chart->series().front())));
}

// The chart takes the rectangle from where the button went down and up.
void drag(QWidget* on, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mousePress(on, Qt::LeftButton, modifiers, from);
    QTest::mouseRelease(on, Qt::LeftButton, modifiers, to);
}

// As the window system reports a mouse moved without a button.
void moveMouse(QWidget* on, QPoint to) {
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(on->mapToGlobal(to)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(on, &move);
}

std::vector<std::string> selectedNames(const TUnitTableWindow& t) {
    std::vector<std::string> names;
    for (const QModelIndex& row : t.Table->selectionModel()->selectedRows(0)) names.push_back(row.data().toString().toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(UnitTableWindow, ChartLogAxesZoomAndShowAll) {
    auto form = windowOn(dir, kSample);
    TUnitTableWindow& t = openChart(*form);
    UnitChartView& view = *t.ChartView;
    // Cost against damage per second, linear from 0.
    ASSERT_NE(qobject_cast<QValueAxis*>(view.chart()->axes(Qt::Horizontal).front()), nullptr);
    EXPECT_EQ(view.visibleRange().left(), 0);

    // Logarithmic, from a power of ten below the least value to one above
    // the greatest (costs 20 to 1800, damage 8.33 to 79.17).
    t.LogXBox->setChecked(true);
    t.LogYBox->setChecked(true);
    ASSERT_NE(qobject_cast<QLogValueAxis*>(view.chart()->axes(Qt::Horizontal).front()), nullptr);
    ASSERT_NE(qobject_cast<QLogValueAxis*>(view.chart()->axes(Qt::Vertical).front()), nullptr);
    EXPECT_EQ(view.visibleRange(), QRectF(QPointF(10, 1), QPointF(10000, 100)));
    EXPECT_EQ(view.leftOut(), 0);
    shoot(&t, "diagramm-log.png");

    // Five units without command points cannot stand on a log axis: they
    // are left out, and the label says how many.
    choose(t.ChartXBox, QStringLiteral("CP"));
    EXPECT_EQ(view.leftOut(), 5);
    EXPECT_TRUE(t.ChartNote->text().startsWith(QStringLiteral("5 Punkte mit einem Wert ≤ 0 fehlen"))) << t.ChartNote->text().toStdString();
    int shown = 0;
    for (QAbstractSeries* series : view.chart()->series()) shown += static_cast<QScatterSeries*>(series)->count();
    EXPECT_EQ(shown, 7);
    choose(t.ChartXBox, QStringLiteral("Baukosten"));
    QApplication::processEvents();
    const QRectF all = view.visibleRange();

    // A dragged rectangle becomes the range shown.
    drag(view.viewport(), at(view, {100, 50}), at(view, {1000, 10}));
    const QRectF dragged = view.visibleRange();
    EXPECT_NEAR(std::log10(dragged.left()), 2, 0.02);
    EXPECT_NEAR(std::log10(dragged.right()), 3, 0.02);
    EXPECT_NEAR(std::log10(dragged.top()), 1, 0.02);
    EXPECT_NEAR(std::log10(dragged.bottom()), std::log10(50), 0.02);

    // The wheel zooms in around the mouse: the value under it stays there.
    const QPoint mouse = at(view, {300, 20});
    QWheelEvent wheel(QPointF(mouse), QPointF(view.viewport()->mapToGlobal(mouse)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    const QRectF closer = view.visibleRange();
    EXPECT_LT(closer.width(), dragged.width());
    EXPECT_LT(closer.height(), dragged.height());
    const QPointF under = view.chart()->mapToValue(view.chart()->mapFromScene(view.mapToScene(mouse)));
    EXPECT_NEAR(under.x(), 300, 6);
    EXPECT_NEAR(under.y(), 20, 0.5);

    QTest::mouseClick(t.ShowAllButton, Qt::LeftButton);
    EXPECT_EQ(view.visibleRange(), all);
}

TEST_F(UnitTableWindow, ShiftDragSelectsRowsAndTheLegendHidesASide) {
    auto form = windowOn(dir, kSample);
    TUnitTableWindow& t = openChart(*form);
    UnitChartView& view = *t.ChartView;
    const QRect plot = view.mapFromScene(view.chart()->mapToScene(view.chart()->plotArea())).boundingRect();
    const QRect inside = plot.adjusted(2, 2, -2, -2);

    drag(view.viewport(), inside.topLeft(), inside.bottomRight(), Qt::ShiftModifier);
    EXPECT_EQ(selectedNames(t).size(), 12u);
    EXPECT_EQ(t.ChartNote->text(), QStringLiteral("12 Zeilen in der Tabelle markiert."));
    // Picking does not zoom.
    EXPECT_EQ(view.visibleRange().left(), 0);

    // Around one point: its row alone.
    const QPoint overseer = at(view, {1400, 48});
    drag(view.viewport(), overseer - QPoint(6, 6), overseer + QPoint(6, 6), Qt::ShiftModifier);
    EXPECT_EQ(selectedNames(t), std::vector<std::string>{"IsengardOverseer"});
    EXPECT_EQ(t.ChartNote->text(), QStringLiteral("1 Zeile in der Tabelle markiert."));
    // The table shows the picked row when it is turned to, also where it
    // became too small for all rows while the chart was on show.
    t.resize(1366, 220);
    QApplication::processEvents();
    const int lastRow = t.filter()->rowCount() - 1;
    emit view.rowsPicked({t.filter()->mapToSource(t.filter()->index(lastRow, 0)).row()});
    t.Pages->setCurrentIndex(0);
    QApplication::processEvents();
    QApplication::processEvents();
    const QModelIndex picked = t.Table->selectionModel()->selectedRows().front();
    EXPECT_EQ(picked.row(), lastRow);
    EXPECT_TRUE(t.Table->viewport()->rect().contains(t.Table->visualRect(picked).center()));
    t.resize(1366, 740);
    t.Pages->setCurrentIndex(1);
    QApplication::processEvents();

    // A click on a side in the legend hides its points; they are not picked,
    // and the side stays hidden when the chart is drawn anew.
    auto seriesOf = [&view](const QString& side) -> QScatterSeries* {
        for (QAbstractSeries* series : view.chart()->series())
            if (series->name() == side) return static_cast<QScatterSeries*>(series);
        return nullptr;
    };
    ASSERT_NE(seriesOf("Isengard"), nullptr);
    EXPECT_NE(seriesOf("Isengard")->color(), seriesOf("Gondor")->color());
    QLegendMarker* isengard = view.chart()->legend()->markers(seriesOf("Isengard")).front();
    emit isengard->clicked();
    EXPECT_FALSE(seriesOf("Isengard")->isVisible());
    EXPECT_TRUE(isengard->isVisible());
    drag(view.viewport(), inside.topLeft(), inside.bottomRight(), Qt::ShiftModifier);
    EXPECT_EQ(selectedNames(t).size(), 9u);
    choose(t.ChartYBox, QStringLiteral("Leben"));
    ASSERT_NE(seriesOf("Isengard"), nullptr);
    EXPECT_FALSE(seriesOf("Isengard")->isVisible());
    emit view.chart()->legend()->markers(seriesOf("Isengard")).front()->clicked();
    EXPECT_TRUE(seriesOf("Isengard")->isVisible());
}

TEST(UnitChart, EachOfManySidesHasItsOwnColourOrShape) {
    UnitChartView view;
    QStringList sides;
    std::vector<UnitChartView::Point> points;
    for (int i = 0; i < 22; ++i) {
        sides << QStringLiteral("Seite %1").arg(i, 2, 10, QLatin1Char('0'));
        points.push_back({double(i + 1), double(i + 1), i, sides.back(), {}});
    }
    // Drawn from the last side to the first: colours follow the order given.
    std::reverse(points.begin(), points.end());
    view.showPoints(points, sides, {});
    const QList<QAbstractSeries*> series = view.chart()->series();
    ASSERT_EQ(series.size(), 22);
    std::set<std::pair<QRgb, int>> looks;
    for (QAbstractSeries* one : series) {
        const auto* scatter = static_cast<QScatterSeries*>(one);
        looks.insert({scatter->color().rgb(), scatter->markerShape()});
    }
    EXPECT_EQ(looks.size(), 22u);
    const auto* first = static_cast<QScatterSeries*>(series[0]);
    const auto* twentyFirst = static_cast<QScatterSeries*>(series[20]);
    EXPECT_EQ(first->name(), QStringLiteral("Seite 00"));
    EXPECT_EQ(twentyFirst->color(), first->color());
    EXPECT_NE(twentyFirst->markerShape(), first->markerShape());
}

TEST_F(UnitTableWindow, TheNameColumnStaysWhenScrolledSideways) {
    auto form = windowOn(dir, kSample);
    form->unitTableButton->click();
    TUnitTableWindow& t = *form->UnitTable;
    t.resize(1366, 300);
    t.Pages->setCurrentIndex(0);
    QApplication::processEvents();
    auto* frozen = t.Table->findChild<QTableView*>(QStringLiteral("FrozenColumn"));
    ASSERT_NE(frozen, nullptr);
    ASSERT_TRUE(frozen->isVisible());
    EXPECT_EQ(frozen->selectionModel(), t.Table->selectionModel());
    for (int column = 1; column < t.model()->columnCount(); ++column) EXPECT_TRUE(frozen->isColumnHidden(column));
    EXPECT_EQ(frozen->columnWidth(0), t.Table->columnWidth(0));
    const QPoint where = frozen->mapTo(&t, QPoint());

    // At the last column the names are where they were, beside it.
    QScrollBar* sideways = t.Table->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    sideways->setValue(sideways->maximum());
    QApplication::processEvents();
    EXPECT_EQ(frozen->mapTo(&t, QPoint()), where);
    const QRect last = t.Table->visualRect(t.filter()->index(0, t.model()->columnCount() - 1));
    EXPECT_GE(last.left(), frozen->width());
    EXPECT_LE(last.right(), t.Table->viewport()->width());
    // The rows scroll together.
    QScrollBar* down = t.Table->verticalScrollBar();
    ASSERT_GT(down->maximum(), 0);
    down->setValue(down->maximum());
    EXPECT_EQ(frozen->verticalScrollBar()->value(), down->value());
    const int y = frozen->viewport()->height() - 5;
    EXPECT_EQ(frozen->indexAt(QPoint(5, y)).row(), t.Table->indexAt(QPoint(last.left() + 5, y)).row());

    // The row under the mouse is lit in both parts.
    auto* table = qobject_cast<FrozenTableView*>(t.Table);
    ASSERT_NE(table, nullptr);
    const QModelIndex third = t.filter()->index(t.filter()->rowCount() - 2, 0);
    moveMouse(frozen->viewport(), frozen->visualRect(third).center());
    EXPECT_EQ(table->hoveredRow(), third.row());
    moveMouse(t.Table->viewport(), QPoint(last.center().x(), frozen->visualRect(third).center().y() + frozen->rowHeight(0)));
    EXPECT_EQ(table->hoveredRow(), third.row() + 1);

    // The name's heading sorts the table; a double-click on a name is one
    // on the table.
    QHeaderView* heading = frozen->horizontalHeader();
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, QPoint(5, heading->height() / 2));
    EXPECT_EQ(t.Table->horizontalHeader()->sortIndicatorSection(), 0);
    QStringList names;
    for (int row = 0; row < t.filter()->rowCount(); ++row) names << t.filter()->index(row, 0).data().toString();
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    if (t.Table->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder) std::reverse(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    QSignalSpy chosen(&t, &TUnitTableWindow::objectChosen);
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, frozen->visualRect(third).center());
    QTest::mouseDClick(frozen->viewport(), Qt::LeftButton, {}, frozen->visualRect(third).center());
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.front().front().toString(), third.data().toString());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
