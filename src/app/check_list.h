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

#include "arith/selection.h"

// The items of a check-list box as the core reads them, and back. Writing
// keeps the existing items when only their marks or states differ.
CheckList readCheckList(const QListWidget* list);
void writeCheckList(QListWidget* list, const CheckList& items);

// Makes the widest item text scrollable into view: the horizontal extent
// becomes the widest text (in the list's own font) plus 50 pixels, 0 for an
// empty list.
void CheckListBoxScroll(QListWidget* CheckListBox);
// The extent that CheckListBoxScroll set last.
int horizontalExtent(const QListWidget* list);
