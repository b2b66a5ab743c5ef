#pragma once
// Check-list boxes: a QListWidget whose items carry check marks.
//
// The report refills and re-checks these lists from code while a report is
// being computed; only a toggle made by the user may refresh the report, or
// the refresh would run again inside itself. The delegate below sees only
// user input (mouse and keyboard on an item), so its signal is the one to
// connect.

#include <QListWidget>
#include <QStyledItemDelegate>

class CheckListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    // The user switched the check mark of an item.
    void checkToggled();
};

// Makes `list` a check-list box and returns its delegate.
CheckListDelegate* makeCheckList(QListWidget* list);

// Appends an item; a disabled item cannot be switched by the user.
QListWidgetItem* addCheckItem(QListWidget* list, const QString& text, bool checked = false, bool enabled = true);
