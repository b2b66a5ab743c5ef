#include "app/frozen_table_view.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

constexpr int kEdge = 2;  // the line between the frozen column and the rest

// Lights the row under the mouse in both parts of the table; the style
// alone would light only the cell under it, in one part.
class HoverRowDelegate : public QStyledItemDelegate {
public:
    HoverRowDelegate(const FrozenTableView* table, QObject* parent) : QStyledItemDelegate(parent), table_(table) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.row() == table_->hoveredRow() && !(option.state & QStyle::State_Selected)) {
            QColor lit = option.palette.color(QPalette::Highlight);
            lit.setAlpha(40);
            painter->fillRect(option.rect, lit);
        }
        QStyleOptionViewItem plain = option;
        plain.state &= ~QStyle::State_MouseOver;
        QStyledItemDelegate::paint(painter, plain, index);
    }

private:
    const FrozenTableView* table_;
};

}  // namespace

FrozenTableView::FrozenTableView(QWidget* parent) : QTableView(parent) {
    frozen_ = new QTableView(this);
    frozen_->setObjectName(QStringLiteral("FrozenColumn"));
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->verticalHeader()->hide();
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A line on its right edge tells where the columns slide under it.
    frozen_->setStyleSheet(QStringLiteral("QTableView#FrozenColumn { border: none; border-right: %1px solid palette(mid); }")
                               .arg(kEdge));
    frozen_->setSelectionBehavior(QAbstractItemView::SelectRows);
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    frozen_->setVerticalScrollMode(ScrollPerPixel);
    frozen_->horizontalHeader()->setSortIndicatorShown(true);
    frozen_->horizontalHeader()->setHighlightSections(false);
    // Per pixel: by whole columns, the column next to the frozen one would
    // vanish under it with the first step.
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);

    auto* delegate = new HoverRowDelegate(this, this);
    setItemDelegate(delegate);
    frozen_->setItemDelegate(delegate);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(this), static_cast<QAbstractItemView*>(frozen_)}) {
        view->setMouseTracking(true);
        view->viewport()->setMouseTracking(true);
        view->viewport()->installEventFilter(this);
    }

    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section != 0) return;
        frozen_->setColumnWidth(0, size);
        placeFrozen();
    });
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section == 0 && columnWidth(0) != size) setColumnWidth(0, size);
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { frozen_->setRowHeight(row, size); });
    // The first column is the one that stays: it cannot be moved away.
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        QHeaderView* header = horizontalHeader();
        if (header->visualIndex(0) > 0) header->moveSection(header->visualIndex(0), 0);
    });
    // A click on the frozen heading sorts the table as a click on its own
    // heading would: the same column turns round, another keeps the order.
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!isSortingEnabled()) return;
        QHeaderView* header = horizontalHeader();
        Qt::SortOrder order = header->sortIndicatorOrder();
        if (header->sortIndicatorSection() == section)
            order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        header->setSortIndicator(section, order);
    });
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder order) {
        frozen_->horizontalHeader()->setSortIndicator(section, order);
    });
    connect(frozen_, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
    connect(frozen_, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
    connect(frozen_, &QAbstractItemView::activated, this, &QAbstractItemView::activated);
}

void FrozenTableView::setModel(QAbstractItemModel* model) {
    if (this->model()) disconnect(this->model(), nullptr, this, nullptr);
    QTableView::setModel(model);
    frozen_->setModel(model);
    QItemSelectionModel* own = frozen_->selectionModel();
    frozen_->setSelectionModel(selectionModel());
    delete own;
    if (model) {
        // New columns come in shown: the frozen view keeps only the first.
        connect(model, &QAbstractItemModel::modelReset, this, &FrozenTableView::showOnlyFirstColumn);
        connect(model, &QAbstractItemModel::columnsInserted, this, &FrozenTableView::showOnlyFirstColumn);
        connect(model, &QAbstractItemModel::layoutChanged, this, &FrozenTableView::showOnlyFirstColumn);
    }
    showOnlyFirstColumn();
}

void FrozenTableView::showOnlyFirstColumn() {
    if (!model()) return;
    for (int column = 1; column < model()->columnCount(); ++column) frozen_->setColumnHidden(column, true);
    frozen_->setColumnWidth(0, columnWidth(0));
    placeFrozen();
}

void FrozenTableView::placeFrozen() {
    const bool wanted = model() && model()->columnCount() > 0 && !isColumnHidden(0);
    frozen_->setVisible(wanted);
    if (!wanted) return;
    // From the top of the heading to the bottom of the rows, at the left
    // edge of the rows.
    const QRect rows = viewport()->geometry();
    frozen_->setGeometry(rows.left(), frameWidth(), columnWidth(0) + kEdge, rows.bottom() + 1 - frameWidth());
}

void FrozenTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    placeFrozen();
}

void FrozenTableView::updateGeometries() {
    QTableView::updateGeometries();
    // Row heights and the heading's height are set on the table after it is
    // made; the frozen part follows them here.
    const int rowHeight = verticalHeader()->defaultSectionSize();
    if (frozen_->verticalHeader()->defaultSectionSize() != rowHeight)
        frozen_->verticalHeader()->setDefaultSectionSize(rowHeight);
    if (frozen_->horizontalHeader()->height() != horizontalHeader()->height())
        frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    placeFrozen();
}

void FrozenTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) return;
    QScrollBar* sideways = horizontalScrollBar();
    const int was = sideways->value();
    QTableView::scrollTo(index, hint);
    // The first column is always in sight; only the rows scroll for it.
    if (index.column() == 0) {
        sideways->setValue(was);
        return;
    }
    const int hidden = columnWidth(0) + kEdge - visualRect(index).left();
    if (hidden > 0 && !isColumnHidden(0)) sideways->setValue(sideways->value() - hidden);
}

QModelIndex FrozenTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    if (current.isValid() && current.column() > 0 && !isColumnHidden(0)) {
        const int hidden = columnWidth(0) + kEdge - visualRect(current).left();
        if (hidden > 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
    }
    return current;
}

bool FrozenTableView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport() || watched == frozen_->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto* view = watched == viewport() ? static_cast<QAbstractItemView*>(this) : frozen_;
            setHoveredRow(view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row());
        } else if (event->type() == QEvent::Leave) {
            setHoveredRow(-1);
        }
    }
    return QTableView::eventFilter(watched, event);
}

void FrozenTableView::setHoveredRow(int row) {
    if (row == hoveredRow_) return;
    hoveredRow_ = row;
    viewport()->update();
    frozen_->viewport()->update();
}
