#pragma once
// A read-only table of rows whose first column stays in place when the
// table is scrolled sideways: a second view over the same model, showing
// only that column, lies over the left edge and shares the vertical scroll
// bar, the selection and the sort with the table. The row under the mouse
// is lit across both parts.

#include <QTableView>

class FrozenTableView : public QTableView {
    Q_OBJECT
public:
    explicit FrozenTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // The view over the first column.
    QTableView* frozenView() const { return frozen_; }
    // The row under the mouse, -1 for none.
    int hoveredRow() const { return hoveredRow_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeFrozen();
    void showOnlyFirstColumn();
    void setHoveredRow(int row);

    QTableView* frozen_ = nullptr;
    int hoveredRow_ = -1;
};
