#include "app/check_list.h"

bool CheckListDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QVariant before = index.data(Qt::CheckStateRole);
    const bool handled = QStyledItemDelegate::editorEvent(event, model, option, index);
    if (handled && index.data(Qt::CheckStateRole) != before) emit checkToggled();
    return handled;
}

CheckListDelegate* makeCheckList(QListWidget* list) {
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
