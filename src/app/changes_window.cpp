/*
 * Builds the window that lists the edits made to the data files and, below them, what those edits
 * change in the objects. It holds no edits itself: setEdits fills the upper table from the
 * caller's list and setObjectChanges fills the lower text, each replacing what was shown before.
 * Buttons and shortcuts change nothing here; they only emit signals, and the display follows when
 * the caller passes in the new state. A table row is the position of its edit in the list, and
 * undoRequested depends on that.
 */
#include "app/changes_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "edit/edit_list.h"
#include "edit/unified_diff.h"
#include "report/compare.h"

namespace {

// The values are the table's column indexes, so their order must match the header labels;
// ColumnCount has to stay last to give the number of columns, here 4.
enum Column { FileColumn, LineColumn, OldColumn, NewColumn, ColumnCount };

// Leaves out Qt::ItemIsEditable, so the cell can be selected but not typed into. The tooltip
// carries the whole text for when the column is too narrow. The table owns the item once setItem
// has taken it.
QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setToolTip(text);
    return item;
}

// A file inside the data folder as the patch names it, any other whole.
QString shownFile(const std::string& file, const std::string& baseFolder) {
    try {
        return QString::fromStdString(patchPath(file, baseFolder));
    } catch (const EditError&) {
        // A path that patchPath refuses is still shown, so one such file doesn't keep the list
        // from being filled.
        return QString::fromStdString(file);
    }
}

}  // namespace

QList<QKeySequence> redoKeys() {
    return {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
}

// Qt::Window makes this a window of its own even with a parent, which still owns it. The widgets
// are created without a parent and get one when their layouts are attached.
TChangesWindow::TChangesWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Änderungen"));
    resize(900, 600);

    Heading = new QLabel;
    EditTable = new QTableWidget(0, ColumnCount);
    EditTable->setHorizontalHeaderLabels(
        {QStringLiteral("Datei"), QStringLiteral("Zeile"), QStringLiteral("Alt"), QStringLiteral("Neu")});
    EditTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    EditTable->setSelectionMode(QAbstractItemView::SingleSelection);
    EditTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    EditTable->verticalHeader()->hide();
    EditTable->horizontalHeader()->setSectionResizeMode(FileColumn, QHeaderView::Stretch);
    for (int column : {LineColumn, OldColumn, NewColumn})
        EditTable->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);

    UndoButton = new QPushButton(QStringLiteral("Rückgängig"));
    UndoButton->setToolTip(QStringLiteral("Nimmt die gewählte Änderung zurück; Strg+Z nimmt die letzte zurück."));
    RedoButton = new QPushButton(QStringLiteral("Wiederholen"));
    RedoButton->setToolTip(QStringLiteral(
        "Macht die zuletzt zurückgenommene Änderung wieder (Strg+Y, Strg+Umschalt+Z), bis eine neue gemacht wird."));
    // Nothing can be redone until setEdits says so through canRedo.
    RedoButton->setEnabled(false);
    PatchButton = new QPushButton(QStringLiteral("Als Patch speichern"));
    PatchButton->setToolTip(QStringLiteral(
        "Speichert die Änderungen als Patch (unified diff) gegen die Dateien, wie sie geladen wurden; "
        "die Dateien selbst bleiben unverändert."));
    WriteButton = new QPushButton(QStringLiteral("In die Dateien schreiben"));
    WriteButton->setToolTip(QStringLiteral(
        "Schreibt die geänderten Werte in die Datendateien; alles andere in den Dateien bleibt, wie es ist."));

    ObjectHeading = new QLabel;
    ObjectHeading->setWordWrap(true);
    ObjectChanges = new QPlainTextEdit;
    ObjectChanges->setReadOnly(true);
    ObjectChanges->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(UndoButton);
    buttons->addWidget(RedoButton);
    buttons->addStretch(1);
    buttons->addWidget(PatchButton);
    buttons->addWidget(WriteButton);

    // The edits above, what they change below; the user moves the border.
    auto pane = [](QWidget* heading, QWidget* body, QLayout* foot) {
        auto* widget = new QWidget;
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(heading);
        layout->addWidget(body);
        // Adding the button row to a layout that already has a widget also gives the buttons that
        // widget as parent; the lower pane passes null and has no such row.
        if (foot) layout->addLayout(foot);
        return widget;
    };
    QWidget* top = pane(Heading, EditTable, buttons);
    QWidget* bottom = pane(ObjectHeading, ObjectChanges, nullptr);
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(top);
    split->addWidget(bottom);
    split->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);

    Heading->setObjectName(QStringLiteral("Heading"));
    EditTable->setObjectName(QStringLiteral("EditTable"));
    UndoButton->setObjectName(QStringLiteral("UndoButton"));
    RedoButton->setObjectName(QStringLiteral("RedoButton"));
    PatchButton->setObjectName(QStringLiteral("PatchButton"));
    WriteButton->setObjectName(QStringLiteral("WriteButton"));
    ObjectChanges->setObjectName(QStringLiteral("ObjectChanges"));

    connect(UndoButton, &QPushButton::clicked, this, [this] {
        // currentRow is -1 when no row is current, as in an empty table. Otherwise the row goes
        // out as the edit's index, so sorting the table would make it name the wrong edit.
        const int row = EditTable->currentRow();
        if (row >= 0) emit undoRequested(row);
    });
    connect(PatchButton, &QPushButton::clicked, this, &TChangesWindow::patchRequested);
    connect(WriteButton, &QPushButton::clicked, this, &TChangesWindow::writeRequested);
    // This shortcut doesn't depend on UndoButton being enabled, so undoLastRequested can also
    // arrive while the list is empty.
    auto* undoLast = new QShortcut(QKeySequence::Undo, this);
    connect(undoLast, &QShortcut::activated, this, &TChangesWindow::undoLastRequested);
    connect(RedoButton, &QPushButton::clicked, this, &TChangesWindow::redoRequested);
    auto* redo = new QShortcut(this);
    redo->setKeys(redoKeys());
    connect(redo, &QShortcut::activated, this, &TChangesWindow::redoRequested);
}

void TChangesWindow::setEdits(const EditList& edits, const std::string& baseFolder, bool canRedo) {
    const std::vector<ValueEdit>& list = edits.edits();
    Heading->setText(list.empty() ? QStringLiteral("Keine Änderungen.")
                                  : QStringLiteral("Änderungen (%1), in der Reihenfolge, in der sie gemacht wurden:")
                                        .arg(list.size()));
    EditTable->setRowCount(static_cast<int>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ValueEdit& e = list[i];
        const int row = static_cast<int>(i);
        EditTable->setItem(row, FileColumn, cell(shownFile(e.File, baseFolder)));
        QTableWidgetItem* line = cell(QString::number(e.Line));
        line->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        EditTable->setItem(row, LineColumn, line);
        EditTable->setItem(row, OldColumn, cell(QString::fromStdString(e.OldText)));
        EditTable->setItem(row, NewColumn, cell(QString::fromStdString(e.NewText)));
    }
    // Makes the newest edit current, so that UndoButton takes it back without a click in the table
    // first: with three edits, row 2.
    if (!list.empty()) EditTable->selectRow(static_cast<int>(list.size()) - 1);
    for (QPushButton* button : {UndoButton, PatchButton, WriteButton}) button->setEnabled(!list.empty());
    // Kept apart from the other buttons because redo can be possible with an empty list, for
    // instance after the only edit was undone.
    RedoButton->setEnabled(canRedo);
}

void TChangesWindow::setObjectChanges(const Comparison* changes, const QString& how) {
    // Null means the result is still being computed: only the heading changes, and the previous
    // text stays until the next call brings a comparison.
    if (!changes) {
        ObjectHeading->setText(QStringLiteral("Die geänderten Objecte werden berechnet …"));
        return;
    }
    QStringList lines;
    for (const ChangedObject& object : changes->Geaendert) {
        QString title = QString::fromStdString(object.Name);
        if (!object.DisplayText.empty()) title += QStringLiteral(" (") + QString::fromStdString(object.DisplayText) + QLatin1Char(')');
        lines << title;
        for (const ValueChange& change : object.Changes) lines << QStringLiteral("    ") + QString::fromStdString(changeLine(change));
    }
    // Each arg fills the lowest-numbered marker left, so the count must come before how: %1 is the
    // number of objects, %2 the text in how. Without changed objects how is the only argument and
    // takes %1.
    ObjectHeading->setText(changes->Geaendert.empty()
                               ? QStringLiteral("Die Änderungen ändern keinen Wert einer Einheit, Horde oder eines Helden (%1).")
                                     .arg(how)
                               : QStringLiteral("Geänderte Objecte (%1): vorher → nachher (%2)")
                                     .arg(changes->Geaendert.size())
                                     .arg(how));
    ObjectChanges->setPlainText(lines.join(QLatin1Char('\n')));
}
