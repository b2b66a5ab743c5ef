#pragma once
// The scatter chart of two columns of the table of all units: one series
// per side, each in its own colour; linear or logarithmic axes; zoom by
// dragging a rectangle or with the wheel; Shift+drag picks the points in a
// rectangle, whose rows the window then selects in the table. A click on a
// side in the legend hides or shows its points.

#include <QChartView>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class QRubberBand;
class QScatterSeries;

class UnitChartView : public QChartView {
    Q_OBJECT
public:
    // One row of the table as a point.
    struct Point {
        double x = 0;
        double y = 0;
        int row = -1;   // of the table's model
        QString side;   // the series it goes into
        QString label;  // shown while the mouse is on it
    };
    struct Axes {
        QString xTitle, yTitle;
        bool logX = false, logY = false;
    };

    explicit UnitChartView(QWidget* parent = nullptr);

    // Draws the points anew. `sides` are all sides of the table in their
    // order: a side keeps its colour whatever the filter leaves of it.
    // A logarithmic axis cannot show a value of 0 or below: such points are
    // left out and counted.
    void showPoints(const std::vector<Point>& points, const QStringList& sides, const Axes& axes);
    // Points of the last call that a logarithmic axis could not show.
    int leftOut() const { return leftOut_; }
    // The ranges of the axes, {x min, y min, x max, y max} as values.
    QRectF visibleRange() const;
    // Back to the range that holds every point.
    void showAll();
    // Marks the points of the shown sides inside `area` (in the view's
    // coordinates) and returns their rows, as Shift+drag does.
    QList<int> pickIn(const QRect& area);

    // The colour and marker of the side at this place: 20 colours, then
    // the colours again with another marker shape.
    static QColor sideColor(int place);
    static int sideShape(int place);  // a QScatterSeries::MarkerShape

signals:
    void rowClicked(int row);
    void rowsPicked(const QList<int>& rows);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Side {
        QScatterSeries* series = nullptr;
        std::vector<int> rows;
        std::vector<QString> labels;
    };
    void toggleSide(QScatterSeries* series);
    void showAsHidden(QScatterSeries* series, bool hidden);

    std::vector<Side> sides_;
    QSet<QString> hiddenSides_;  // kept while the chart is drawn anew
    QRectF full_;
    int leftOut_ = 0;
    // A drag in the plot zooms to its rectangle, with Shift it picks points.
    enum class Drag { None, Zooming, Picking };
    Drag drag_ = Drag::None;
    QRubberBand* band_ = nullptr;
    QPoint dragFrom_;
};
