/*
 * Fills, reads and re-marks a list widget of checkable rows and reports the marks a user switches.
 * makeCheckList installs the delegate once; after that, rows travel as a CheckList through
 * writeCheckList and readCheckList, which pair rows and entries by position. Marks set from code
 * go straight to the items and bypass the delegate, so they raise no checkToggled. The scroll
 * width is worked out separately and kept as a property on the widget, so CheckListBoxScroll has
 * to run again after the texts change.
 */
#include "app/check_list.h"

#include <algorithm>

#include <QFontMetrics>

bool CheckListDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    // The base class also returns true for a press inside the check box that switches nothing yet,
    // so only a mark that differs from the one read here counts as a toggle.
    const QVariant before = index.data(Qt::CheckStateRole);
    const bool handled = QStyledItemDelegate::editorEvent(event, model, option, index);
    if (handled && index.data(Qt::CheckStateRole) != before) emit checkToggled();
    return handled;
}

CheckListDelegate* makeCheckList(QListWidget* list) {
    // The list becomes the parent and deletes the delegate, as setItemDelegate takes no ownership.
    auto* delegate = new CheckListDelegate(list);
    list->setItemDelegate(delegate);
    return delegate;
}

QListWidgetItem* addCheckItem(QListWidget* list, const QString& text, bool checked, bool enabled) {
    auto* item = new QListWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
    if (enabled) flags |= Qt::ItemIsEnabled;
    item->setFlags(flags);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    list->addItem(item);
    return item;
}

CheckList readCheckList(const QListWidget* list) {
    CheckList items;
    items.reserve(static_cast<std::size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        items.push_back(CheckItem{item->text().toStdString(), item->checkState() == Qt::Checked,
                                  (item->flags() & Qt::ItemIsEnabled) != 0});
    }
    return items;
}

// One changed, added or moved text is enough to clear and refill the list. Clearing deletes the
// items, so pointers from addCheckItem do not survive it.
void writeCheckList(QListWidget* list, const CheckList& items) {
    bool sameTexts = list->count() == static_cast<int>(items.size());
    for (int i = 0; sameTexts && i < list->count(); ++i)
        sameTexts = list->item(i)->text() == QString::fromStdString(items[static_cast<std::size_t>(i)].Text);
    if (!sameTexts) {
        list->clear();
        for (const CheckItem& item : items) addCheckItem(list, QString::fromStdString(item.Text), item.Checked, item.Enabled);
        return;
    }
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* widgetItem = list->item(i);
        const CheckItem& item = items[static_cast<std::size_t>(i)];
        const Qt::CheckState state = item.Checked ? Qt::Checked : Qt::Unchecked;
        if (widgetItem->checkState() != state) widgetItem->setCheckState(state);
        const Qt::ItemFlags flags = item.Enabled ? widgetItem->flags() | Qt::ItemIsEnabled
                                                 : widgetItem->flags() & ~Qt::ItemIsEnabled;
        if (widgetItem->flags() != flags) widgetItem->setFlags(flags);
    }
}

namespace {
const char* const kExtentProperty = "horizontalExtent";
}

void CheckListBoxScroll(QListWidget* CheckListBox) {
    const QFontMetrics metrics(CheckListBox->font());
    int extent = 0;
    for (int i = 0; i < CheckListBox->count(); ++i)
        extent = std::max(extent, metrics.horizontalAdvance(CheckListBox->item(i)->text()) + 50);
    CheckListBox->setProperty(kExtentProperty, extent);
    if (CheckListBox->count() == 0) return;
    // A list widget scrolls as far as its widest item reaches; every item
    // gets the extent as its width, at its natural height.
    CheckListBox->item(0)->setData(Qt::SizeHintRole, QVariant());
    // Measured with row 0's hint removed, since a hint left by an earlier call would be returned
    // instead of the natural height.
    const int height = CheckListBox->sizeHintForRow(0);
    for (int i = 0; i < CheckListBox->count(); ++i) CheckListBox->item(i)->setSizeHint(QSize(extent, height));
}

int horizontalExtent(const QListWidget* list) { return list->property(kExtentProperty).toInt(); }
