/*
 * Turns table rows into a chart with one scatter series per side and translates mouse actions into
 * zooming, picking and signals that carry row numbers. showPoints builds a new chart each time and
 * fills sides_, where a point's index in its series is also its index in the rows and labels;
 * hovering, clicking and picking all rely on that. The names of hidden sides outlive the chart and
 * are applied again to the next one. A drag is kept as state from press to release, and the
 * release decides between zooming and picking.
 */
#include "app/unit_chart.h"

#include <QChart>
#include <QCursor>
#include <QLegend>
#include <QLegendMarker>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Tableau 20: its ten strong colours first, then their light companions,
// so that up to ten sides get the colours told apart most easily.
constexpr QRgb kPalette[] = {
    0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd, 0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf,
    0xaec7e8, 0xffbb78, 0x98df8a, 0xff9896, 0xc5b0d5, 0xc49c94, 0xf7b6d2, 0xc7c7c7, 0xdbdb8d, 0x9edae5,
};
constexpr int kPaletteSize = static_cast<int>(std::size(kPalette));
constexpr QScatterSeries::MarkerShape kShapes[] = {
    QScatterSeries::MarkerShapeCircle,   QScatterSeries::MarkerShapeRectangle, QScatterSeries::MarkerShapeTriangle,
    QScatterSeries::MarkerShapeRotatedRectangle, QScatterSeries::MarkerShapeStar, QScatterSeries::MarkerShapePentagon,
};
// One wheel step widens or narrows the shown range by this factor.
constexpr double kWheelStep = 1.25;

// The base axis class has no numeric getters, so the range is read through the concrete type. An
// axis of another type gives {0, 0}.
std::pair<double, double> rangeOf(const QAbstractAxis* axis) {
    if (const auto* values = qobject_cast<const QValueAxis*>(axis)) return {values->min(), values->max()};
    if (const auto* logs = qobject_cast<const QLogValueAxis*>(axis)) return {logs->min(), logs->max()};
    return {0, 0};
}

// A log axis labels the whole powers of its base inside its range. Powers
// of ten read best; in a range zoomed in so far that fewer than two of them
// are left, powers of two, and inside a doubling a base that still gives
// four labels.
void fitLogLabels(QLogValueAxis* axis) {
    const double low = axis->min(), high = axis->max();
    // Logarithms need positive ends, and a range without width would give a base of 1; such an
    // axis keeps the labels it has.
    if (!(low > 0) || !(high > low)) return;
    auto powersInside = [low, high](double base) {
        // Counts the whole powers from low to high, ends included: 1 to 1000 holds four powers of
        // ten. The 1e-9 catches rounding, since log(1000) / log(10) can come out just under 3 and
        // would lose the last power.
        return std::floor(std::log(high) / std::log(base) + 1e-9) - std::ceil(std::log(low) / std::log(base) - 1e-9) + 1;
    };
    double base = 10;
    QString format = QStringLiteral("%g");
    if (powersInside(10) < 2) {
        base = 2;
        if (powersInside(2) < 3) {
            // The fourth root makes the range exactly four powers wide. 100 to 150 holds one power
            // of ten and one power of two (128), so the base becomes 1.5^0.25, about 1.107, with
            // labels free of decimals because high is at least 100.
            base = std::pow(high / low, 0.25);
            format = high >= 100 ? QStringLiteral("%.0f") : high >= 1 ? QStringLiteral("%.1f") : QStringLiteral("%.3g");
        }
    }
    if (axis->base() != base) axis->setBase(base);
    axis->setMinorTickCount(base == 10 ? 8 : 0);
    axis->setLabelFormat(format);
}

// An axis over [low, high] with room around the outermost points and
// labels a reader can take in at a glance.
QAbstractAxis* makeAxis(bool logarithmic, double low, double high, const QString& title) {
    QAbstractAxis* made = nullptr;
    if (logarithmic) {
        // Whole powers of ten at both ends: a log axis labels only those,
        // and a range inside one decade would have no label at all.
        const double from = std::pow(10.0, std::floor(std::log10(low)));
        double to = std::pow(10.0, std::ceil(std::log10(high)));
        // If all values are the same power of ten, both ends meet: 100 alone gives 100 to 100,
        // widened here to 1000.
        if (to <= from) to = from * 10;
        auto* axis = new QLogValueAxis;
        axis->setRange(from, to);
        fitLogLabels(axis);
        // Each zoom changes the range, so the base and format are chosen again. The axis is also
        // the context object, so the connection ends with it.
        QObject::connect(axis, &QLogValueAxis::rangeChanged, axis, [axis] { fitLogLabels(axis); });
        made = axis;
    } else {
        auto* axis = new QValueAxis;
        // At least 1, so that equal values still get an axis with some width: 50 alone gives 49 to
        // 51 before rounding.
        const double margin = std::max((high - low) * 0.05, 1.0);
        // Figures of units are never below 0: the axis need not be either.
        const double from = low >= 0 ? std::max(0.0, low - margin) : low - margin;
        axis->setRange(from, high + margin);
        // Works on the range already set and may move its ends, so the final range has to be read
        // back from the axis.
        axis->applyNiceNumbers();
        axis->setLabelFormat(QStringLiteral("%g"));
        made = axis;
    }
    made->setTitleText(title);
    return made;
}


}  // namespace

// Place 23 takes colour 3 of the palette; a negative place counts as 0.
QColor UnitChartView::sideColor(int place) { return QColor(kPalette[std::max(0, place) % kPaletteSize]); }

int UnitChartView::sideShape(int place) {
    // Places 0 to 19 are circles and 20 to 39 rectangles. With six shapes, a pair of colour and
    // shape comes back first at place 120.
    const int round = std::max(0, place) / kPaletteSize;
    return kShapes[round % static_cast<int>(std::size(kShapes))];
}

UnitChartView::UnitChartView(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    // A child of the viewport, so its geometry uses the same coordinates as the mouse events, and
    // the viewport deletes it.
    band_ = new QRubberBand(QRubberBand::Rectangle, viewport());
    band_->hide();
}

void UnitChartView::showPoints(const std::vector<Point>& points, const QStringList& sides, const Axes& axes) {
    auto* chart = new QChart;
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignRight);
    // The old series still belong to the chart on display; only the pointers to them are dropped
    // here, and the series go with that chart further down.
    sides_.clear();
    leftOut_ = 0;

    // Sides by their place in the whole table; those missing from it last.
    std::map<int, Side> byPlace;
    std::map<QString, int> placeOf;
    // The range of an empty linear chart; the first point shown replaces it, so it never stretches
    // the real one.
    double lowX = 0, highX = 1, lowY = 0, highY = 1;
    bool any = false;
    for (const Point& point : points) {
        const bool shown = std::isfinite(point.x) && std::isfinite(point.y) && (!axes.logX || point.x > 0) &&
                           (!axes.logY || point.y > 0);
        if (!shown) {
            ++leftOut_;
            continue;
        }
        auto [at, added] = placeOf.try_emplace(point.side, 0);
        if (added) {
            const auto known = sides.indexOf(point.side);
            // placeOf already counts the new side, and it grows with every new name, so no two
            // missing sides share a place. With 5 known sides, a missing one met as the third
            // distinct side gets place 5 + 3 = 8.
            at->second = known >= 0 ? static_cast<int>(known) : static_cast<int>(sides.size() + placeOf.size());
        }
        // The map is ordered by place, which later sets the order of the series and so of the
        // legend, whatever the order of the points.
        Side& side = byPlace[at->second];
        if (!side.series) {
            const int place = at->second;
            side.series = new QScatterSeries;
            side.series->setName(point.side);
            side.series->setMarkerSize(9);
            side.series->setMarkerShape(static_cast<QScatterSeries::MarkerShape>(sideShape(place)));
            side.series->setColor(sideColor(place));
            // An outline keeps the light colours visible on white.
            side.series->setBorderColor(sideColor(place).darker(160));
            side.series->setSelectedColor(Qt::black);
        }
        // These three appends must stay together, as row and label are looked up by the point's
        // index in the series.
        side.series->append(point.x, point.y);
        side.rows.push_back(point.row);
        side.labels.push_back(point.label);
        if (!any) {
            lowX = highX = point.x;
            lowY = highY = point.y;
            any = true;
        }
        lowX = std::min(lowX, point.x);
        highX = std::max(highX, point.x);
        lowY = std::min(lowY, point.y);
        highY = std::max(highY, point.y);
    }
    // The default of 0 to 1 has no logarithm at its lower end.
    if (!any && axes.logX) lowX = 1, highX = 10;
    if (!any && axes.logY) lowY = 1, highY = 10;

    QAbstractAxis* x = makeAxis(axes.logX, lowX, highX, axes.xTitle);
    QAbstractAxis* y = makeAxis(axes.logY, lowY, highY, axes.yTitle);
    // The chart takes ownership of the axes. Axes and series must both belong to it before they
    // can be attached to each other.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // sides_ is complete before the handlers below capture indices into it; adding or reordering
    // entries afterwards would make them look up the wrong side.
    for (auto& [place, side] : byPlace) sides_.push_back(std::move(side));
    for (std::size_t i = 0; i < sides_.size(); ++i) {
        QScatterSeries* series = sides_[i].series;
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
        connect(series, &QScatterSeries::hovered, this, [this, i, series](const QPointF& point, bool state) {
            const auto at = series->points().indexOf(point);
            // state is false when the mouse leaves the point, which takes the tooltip away.
            if (!state || at < 0) return QToolTip::hideText();
            QToolTip::showText(QCursor::pos(), sides_[i].labels[static_cast<std::size_t>(at)]);
        });
        connect(series, &QScatterSeries::clicked, this, [this, i, series](const QPointF& point) {
            const auto at = series->points().indexOf(point);
            if (at >= 0) emit rowClicked(sides_[i].rows[static_cast<std::size_t>(at)]);
        });
        for (QLegendMarker* marker : chart->legend()->markers(series))
            connect(marker, &QLegendMarker::clicked, this, [this, series] { toggleSide(series); });
    }
    // Read from the axes rather than from the points, because margins and rounding have widened
    // the range.
    const auto [fromX, toX] = rangeOf(x);
    const auto [fromY, toY] = rangeOf(y);
    full_ = QRectF(QPointF(fromX, fromY), QPointF(toX, toY));

    QChart* old = this->chart();
    // The view hands the previous chart back to its caller, so it is deleted here, once the new
    // one has taken its place.
    setChart(chart);
    delete old;
    // Has to follow setChart, because showAsHidden looks for the legend markers in the view's
    // current chart.
    for (const Side& side : sides_)
        if (hiddenSides_.contains(side.series->name())) showAsHidden(side.series, true);
}

QRectF UnitChartView::visibleRange() const {
    const QList<QAbstractAxis*> across = chart()->axes(Qt::Horizontal);
    const QList<QAbstractAxis*> up = chart()->axes(Qt::Vertical);
    // Before the first showPoints the chart has no axes, and the result is an empty rectangle.
    if (across.isEmpty() || up.isEmpty()) return {};
    const auto [fromX, toX] = rangeOf(across.front());
    const auto [fromY, toY] = rangeOf(up.front());
    return QRectF(QPointF(fromX, fromY), QPointF(toX, toY));
}

void UnitChartView::showAll() {
    const QList<QAbstractAxis*> across = chart()->axes(Qt::Horizontal);
    const QList<QAbstractAxis*> up = chart()->axes(Qt::Vertical);
    if (across.isEmpty() || up.isEmpty()) return;
    across.front()->setRange(full_.left(), full_.right());
    // full_ holds values, not pixels, so its top is the lowest y and its bottom the highest.
    up.front()->setRange(full_.top(), full_.bottom());
}

QList<int> UnitChartView::pickIn(const QRect& area) {
    QList<int> rows;
    if (sides_.empty()) return rows;
    auto valueAt = [this](QPoint at) {
        // From view to scene to chart to axis values. The first series can stand for all, since
        // they share the same two axes.
        return chart()->mapToValue(chart()->mapFromScene(mapToScene(at)), sides_.front().series);
    };
    // Pixels grow downwards but values upwards, so the corners arrive with y reversed and need
    // normalizing.
    const QRectF values = QRectF(valueAt(area.topLeft()), valueAt(area.bottomRight())).normalized();
    for (const Side& side : sides_) {
        // Done for hidden sides too, so an old selection does not reappear when the side is shown
        // again.
        side.series->deselectAllPoints();
        if (!side.series->isVisible()) continue;
        const QList<QPointF> points = side.series->points();
        QList<int> picked;
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QPointF& p = points[i];
            // Points on the edge count as inside, so even a rectangle without width can pick a
            // point, which QRectF::contains would refuse.
            if (p.x() < values.left() || p.x() > values.right() || p.y() < values.top() || p.y() > values.bottom())
                continue;
            picked.append(static_cast<int>(i));
            rows.append(side.rows[static_cast<std::size_t>(i)]);
        }
        side.series->selectPoints(picked);
    }
    return rows;
}

void UnitChartView::toggleSide(QScatterSeries* series) {
    const bool hide = series->isVisible();
    // Remembered by name because the series itself is deleted with its chart at the next
    // showPoints.
    if (hide) hiddenSides_.insert(series->name());
    else hiddenSides_.remove(series->name());
    showAsHidden(series, hide);
}

void UnitChartView::showAsHidden(QScatterSeries* series, bool hidden) {
    series->setVisible(!hidden);
    // The legend hides a hidden series' entry too; it stays, faded, to be
    // clicked on again.
    for (QLegendMarker* marker : chart()->legend()->markers(series)) {
        marker->setVisible(true);
        const qreal alpha = hidden ? 0.3 : 1.0;
        QBrush brush = marker->labelBrush();
        QColor text = brush.color();
        text.setAlphaF(alpha);
        brush.setColor(text);
        marker->setLabelBrush(brush);
        // Taken from the series, not from the marker, so the full colour comes back after fading.
        QColor fill = series->color();
        fill.setAlphaF(alpha);
        marker->setBrush(fill);
        QColor outline = series->borderColor();
        outline.setAlphaF(alpha);
        marker->setPen(QPen(outline));
    }
}

void UnitChartView::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y();
    // Sideways scrolling has no vertical delta and goes to the base class.
    if (steps == 0 || !chart()) return QChartView::wheelEvent(event);
    // Around the point under the mouse, which stays where it is.
    const QRectF plot = chart()->plotArea();
    QPointF at = chart()->mapFromScene(mapToScene(event->position().toPoint()));
    if (!plot.contains(at)) at = plot.center();
    // One event is one step, however large its delta. Zooming in with the mouse 100 pixels into a
    // plot 500 wide, the rectangle starts 80 pixels left of the mouse and is 400 wide, so the
    // mouse stays a fifth of the way across. Zooming out makes the rectangle larger than the plot.
    const double factor = steps > 0 ? 1 / kWheelStep : kWheelStep;
    chart()->zoomIn(QRectF(at.x() - (at.x() - plot.left()) * factor, at.y() - (at.y() - plot.top()) * factor,
                           plot.width() * factor, plot.height() * factor));
    event->accept();
}

void UnitChartView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && chart() &&
        chart()->plotArea().contains(chart()->mapFromScene(mapToScene(at)))) {
        drag_ = event->modifiers().testFlag(Qt::ShiftModifier) ? Drag::Picking : Drag::Zooming;
        dragFrom_ = at;
        band_->setGeometry(QRect(dragFrom_, QSize()));
        band_->show();
        // Picking keeps the press from the base class, so the series do not see it as the start of
        // a click; a zoom drag passes it on.
        if (drag_ == Drag::Picking) {
            event->accept();
            return;
        }
    }
    // A click without a drag reaches the point under it.
    QChartView::mousePressEvent(event);
}

void UnitChartView::mouseMoveEvent(QMouseEvent* event) {
    // Normalized so that dragging up or to the left also gives a valid rectangle.
    if (drag_ != Drag::None) band_->setGeometry(QRect(dragFrom_, event->position().toPoint()).normalized());
    QChartView::mouseMoveEvent(event);
}

void UnitChartView::mouseReleaseEvent(QMouseEvent* event) {
    // Only outside a drag; a right button released during one falls through to the base class and
    // leaves the drag running.
    if (event->button() == Qt::RightButton && drag_ == Drag::None && chart()) {
        chart()->zoomOut();
        event->accept();
        return;
    }
    if (drag_ == Drag::None || event->button() != Qt::LeftButton) return QChartView::mouseReleaseEvent(event);
    const Drag was = drag_;
    // Reset before the signal below, so its receivers find the view no longer dragging.
    drag_ = Drag::None;
    band_->hide();
    const QRect area = QRect(dragFrom_, event->position().toPoint()).normalized();
    if (was == Drag::Picking) {
        emit rowsPicked(pickIn(area));
        event->accept();
        return;
    }
    // A few pixels are a click that trembled, not a rectangle.
    if (area.width() > 4 && area.height() > 4)
        chart()->zoomIn(chart()->mapFromScene(mapToScene(area)).boundingRect());
    // Passed on even after a zoom, to complete the press that the base class received.
    QChartView::mouseReleaseEvent(event);
}
