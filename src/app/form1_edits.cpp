// What-if edits: a value changed where its Herkunft names its line, the data
// loaded again with the edited lines while the window goes on, every view
// following; the list of the edits with their effect on the objects, undo,
// and the two ways out of the window: a patch, or the data files.
//
// The edits live in the files' own bytes (edit/edit_list.h); nothing is
// written anywhere before "Als Patch speichern" or "In die Dateien
// schreiben".
#include "app/form1.h"

#include <QApplication>
#include <QComboBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdint>

#include "app/changes_window.h"
#include "app/command_line.h"
#include "app/check_list.h"
#include "app/dialogs.h"
#include "app/guard.h"
#include "edit/edit_files.h"
#include "edit/find_place.h"
#include "edit/line_encoding.h"
#include "edit/unified_diff.h"
#include "edit/value_check.h"
#include "loader/notes.h"
#include "report/compare.h"

struct TForm1::Edits {
    EditList list;
    std::string baseFolder;
    // The data and notes as loaded, kept while there are edits: undoing
    // the last edit puts them back, and the list of changes compares with
    // them.
    std::shared_ptr<const Registries> unedited;
    std::shared_ptr<const LoadNotes> uneditedNotes;
    // The edited bytes of the data in place, and of the running load.
    std::shared_ptr<const FileBytes> shown;
    std::shared_ptr<const FileBytes> loading;
    // The objects the list of changes compares: those of the last load.
    StringList names;
    // Every change of the list counts one up.
    std::uint64_t changes = 0;
    std::uint64_t saved = 0;     // the count when last saved or written
    std::uint64_t loadOf = 0;    // the count the running load reads
    // A change came while other work ran: loaded once that has ended.
    bool waiting = false;
    // From the first change the views do not show yet.
    QElapsedTimer clock;
    // Drops a comparison of the objects that a later change outdated.
    std::uint64_t objectsRound = 0;
};

// The editor of a Herkunft step's value, over the end of its line: the
// step stays readable beside it. The edit itself is made once the editor
// has closed, since it may show a box and fills the page anew.
class HerkunftValueDelegate : public QStyledItemDelegate {
public:
    HerkunftValueDelegate(TForm1* form, int column, QObject* parent)
        : QStyledItemDelegate(parent), form_(form), column_(column) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        QString why;
        const QString value = form_->herkunftValue(column_, index.row(), &why);
        if (value.isEmpty()) {
            form_->showStatus(why);
            return nullptr;
        }
        auto* editor = new QLineEdit(parent);
        editor->setText(value);
        editor->selectAll();
        editor->setToolTip(QStringLiteral("Neuer Wert; Eingabe übernimmt, Esc bricht ab."));
        return editor;
    }
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        // A page filled anew meanwhile has other lines: the edit is dropped.
        QTimer::singleShot(0, form_, [form = form_, column = column_, line = QPersistentModelIndex(index), text] {
            if (line.isValid()) runGuarded([&] { form->herkunftEdit(column, line.row(), text); });
        });
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const QRect line = option.rect;
        const int width = std::min(line.width(), std::max(line.width() / 3, editor->fontMetrics().averageCharWidth() * 24));
        const int height = std::min(line.height(), editor->sizeHint().height());
        editor->setGeometry(line.right() - width + 1, line.top(), width, height);
    }

private:
    TForm1* form_;
    int column_;
};

namespace {

struct StepPlace {
    std::string file;
    std::size_t line = 0;
    ValuePlace place = ValuePlace::Key;
};

QListWidgetItem* herkunftItem(const TForm1& form, int column, int row) {
    const QListWidget* list = column == 0 ? form.HerkunftList1 : form.HerkunftList2;
    return list->item(row);
}

}  // namespace

void TForm1::buildEdits() {
    edits_ = std::make_shared<Edits>();
    Button18 = new QPushButton(QStringLiteral("Änderungen (0)"));
    Button18->setToolTip(QStringLiteral(
        "Die auf den Herkunft-Seiten geänderten Werte (F2 auf einer Zeile): zurücknehmen, als Patch speichern "
        "oder in die Dateien schreiben, und was sie an den Einheiten ändern."));
    Button18->setEnabled(false);
    connect(Button18, &QPushButton::clicked, this, &TForm1::Button18Click);

    for (int column = 0; column < 2; ++column) {
        QListWidget* list = column == 0 ? HerkunftList1 : HerkunftList2;
        list->setItemDelegate(new HerkunftValueDelegate(this, column, list));
        // The double-click keeps copying the place.
        list->setEditTriggers(QAbstractItemView::EditKeyPressed);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [list](const QPoint& at) {
            QListWidgetItem* item = list->itemAt(at);
            if (!item) return;
            QMenu menu;
            QAction* edit = menu.addAction(QStringLiteral("Wert ändern …\tF2"));
            edit->setEnabled(item->flags() & Qt::ItemIsEditable);
            QAction* copy = menu.addAction(QStringLiteral("Ort kopieren\tDoppelklick"));
            copy->setEnabled(!item->data(Qt::UserRole).toString().isEmpty());
            QAction* chosen = menu.exec(list->viewport()->mapToGlobal(at));
            if (chosen == edit) list->editItem(item);
            if (chosen == copy) emit list->itemDoubleClicked(item);
        });
    }
    // In a name edit, Ctrl+Z takes back the typing: the edit takes the key
    // before the window does.
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    connect(undo, &QShortcut::activated, this, [this] {
        if (!edits_->list.empty()) runGuarded([this] { undoLastEdit(); });
    });
}

const EditList& TForm1::editList() const { return edits_->list; }

bool TForm1::hasUnsavedEdits() const { return !edits_->list.empty() && edits_->saved != edits_->changes; }

const FileBytes* TForm1::shownEditedFiles() const { return edits_->shown.get(); }

// ---------------------------------------------------------------------------
// Editing on the Herkunft page

namespace {

// The place a Herkunft line names, when it names a value's line.
bool stepPlace(const QListWidgetItem* item, StepPlace& at) {
    if (!item || !(item->flags() & Qt::ItemIsEditable)) return false;
    at.file = item->data(TForm1::kStepFileRole).toString().toStdString();
    at.line = static_cast<std::size_t>(item->data(TForm1::kStepLineRole).toULongLong());
    at.place = item->data(TForm1::kStepDefineRole).toBool() ? ValuePlace::Define : ValuePlace::Key;
    return !at.file.empty() && at.line != 0;
}

}  // namespace

QString TForm1::herkunftValue(int column, int row, QString* why) {
    auto refuse = [why](const QString& text) {
        if (why) *why = text;
        return QString();
    };
    StepPlace at;
    if (!stepPlace(herkunftItem(*this, column, row), at))
        return refuse(QStringLiteral("Diese Zeile nennt keinen Wert aus einer Zeile der Daten."));
    if (workRunning() && !editLoadRunning())
        return refuse(QStringLiteral("Während Daten geladen werden, lässt sich kein Wert ändern."));
    try {
        if (!edits_->list.hasFile(at.file)) {
            // The bytes the data came from, read at the file's first edit.
            SourceStamp stamp;
            std::string bytes = readForEdit(edits_->unedited ? *edits_->unedited : Data, at.file, stamp);
            edits_->list.addFile(at.file, std::move(bytes), stamp);
        }
        const std::string line = edits_->list.currentLine(at.file, at.line);
        std::size_t start = 0;
        std::size_t length = 0;
        if (!lineValueSpan(line, at.place, Data, start, length))
            return refuse(QStringLiteral("In dieser Zeile steht kein Wert, den das Programm als Zahl liest."));
        return QString::fromStdString(decodeLine(std::string_view(line).substr(start, length), encodingOf(line)));
    } catch (const EditError& e) {
        return refuse(QString::fromStdString(e.what()));
    }
}

bool TForm1::herkunftEdit(int column, int row, const QString& newText) {
    QString why;
    const QString old = herkunftValue(column, row, &why);
    if (old.isEmpty()) {
        dialogs().message(why);
        return false;
    }
    StepPlace at;
    stepPlace(herkunftItem(*this, column, row), at);
    const std::string typed = newText.trimmed().toStdString();
    // In a single file, a macro defined only below the line is not known there.
    const LineNo line = Data.Lines ? 0 : static_cast<LineNo>(at.line);
    // The refusal names the line it is about, in its own file.
    auto refuse = [&](const QString& reason) {
        dialogs().message(QStringLiteral("Der Wert \"%1\" für Zeile %2 von \"%3\" wird nicht übernommen: %4")
                              .arg(QString::fromStdString(typed))
                              .arg(at.line)
                              .arg(QString::fromStdString(at.file), reason));
        return false;
    };
    const TypedValue value = checkTypedValue(old.toStdString(), typed, Data, at.place, line);
    if (!value.Reason.empty()) return refuse(QString::fromStdString(value.Reason));
    EditRequest request;
    request.File = at.file;
    request.Line = at.line;
    request.OldText = old.toStdString();
    request.NewText = value.Text;
    try {
        if (!edits_->list.add(request)) return false;
    } catch (const EditError& e) {
        return refuse(QString::fromUtf8(e.what()));
    }
    editsChanged();
    return true;
}

void TForm1::undoEdit(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= edits_->list.edits().size()) return;
    try {
        edits_->list.undo(static_cast<std::size_t>(index));
    } catch (const EditError& e) {
        dialogs().message(QString::fromUtf8(e.what()));
        return;
    }
    editsChanged();
}

void TForm1::undoLastEdit() {
    if (edits_->list.empty()) return;
    undoEdit(static_cast<int>(edits_->list.edits().size()) - 1);
}

// ---------------------------------------------------------------------------
// The data follow the edits

void TForm1::editsChanged() {
    Edits& e = *edits_;
    ++e.changes;
    if (!e.clock.isValid()) e.clock.start();
    if (!e.unedited) {
        // The first edit: what was loaded stays for the comparison and undo.
        e.unedited = std::make_shared<const Registries>(Data);
        e.uneditedNotes = notes_;
        e.baseFolder = patchBaseFolder(Datei);
    }
    showEditList();
    startEditLoad();
}

void TForm1::showEditList() {
    const Edits& e = *edits_;
    Button18->setText(QStringLiteral("Änderungen (%1)").arg(e.list.edits().size()));
    Button18->setEnabled(!e.list.empty());
    if (ChangesWindow) ChangesWindow->setEdits(e.list, e.baseFolder);
}

void TForm1::startEditLoad() {
    Edits& e = *edits_;
    if (workRunning()) {
        e.waiting = true;
        return;
    }
    e.waiting = false;
    auto bytes = std::make_shared<const FileBytes>(editedFileBytes(e.list));
    if (bytes->empty() && e.unedited) {
        // Nothing differs from the files as loaded: those data serve as
        // they are, without a load.
        Registries copy = *e.unedited;
        replaceData(std::move(copy));
        notesLoaded(e.uneditedNotes);
        e.shown.reset();
        if (e.list.empty()) {
            e.unedited.reset();
            e.uneditedNotes.reset();
        }
        editedDataShown(QStringLiteral("Die Daten sind wieder wie geladen"), false);
        return;
    }
    e.loading = bytes->empty() ? nullptr : bytes;
    e.loadOf = e.changes;
    loadEditedLines(bytes);
}

void TForm1::editLoadEnded() {
    Edits& e = *edits_;
    runGuarded([&] {
        std::unique_ptr<Registries> data;
        std::shared_ptr<const LoadNotes> notes;
        CategoryLists lists;
        std::shared_ptr<const HerkunftSource> lines;
        try {
            takeEditLoad(data, notes, lists, lines);
        } catch (const std::exception& error) {
            // The data in place stay; the edit that broke the load goes,
            // unless others came since and it is no longer the last.
            QString text = QStringLiteral("Die Daten mit den geänderten Zeilen lassen sich nicht laden.");
            if (e.loadOf == e.changes && !e.list.empty()) {
                e.list.undoLast();
                text += QStringLiteral(" Die letzte Änderung wurde zurückgenommen.");
                e.clock.invalidate();
                ++e.changes;
                showEditList();
            }
            dialogs().error(text + QStringLiteral("\r\n") + QString::fromUtf8(error.what()));
            if (e.waiting) startEditLoad();
            return;
        }
        replaceData(std::move(*data));
        herkunftSource_ = std::move(lines);
        notesLoaded(notes);
        e.names = categoryObjects(lists, kDefaultCategory);
        e.shown = e.loading;
        if (!e.shown) {
            // The files on disk were read (after they were written): they are
            // the data as loaded from now on.
            e.unedited = e.list.empty() ? nullptr : std::make_shared<const Registries>(Data);
            e.uneditedNotes = e.list.empty() ? nullptr : notes_;
        }
        if (e.waiting) {
            startEditLoad();
            return;
        }
        editedDataShown(e.shown ? QStringLiteral("Änderung übernommen")
                                : QStringLiteral("Die geschriebenen Dateien sind neu geladen"),
                        true);
    });
}

void TForm1::editedDataShown(const QString& status, bool timed) {
    Edits& e = *edits_;
    // Both columns, their Herkunft and the comparison, with the options as
    // they stand.
    refreshReport();
    refreshChangesWindow();
    // How long the user waited for the views, from the edit on.
    QString text = status;
    if (timed && e.clock.isValid()) text += QStringLiteral(" in ") + elapsedText(e.clock.elapsed());
    e.clock.invalidate();
    showStatus(text + QLatin1Char('.'));
    emit editsShown();
    // The table of all units in the next turn of the event loop: the window
    // answers in between, and its worker computes the rows.
    QTimer::singleShot(0, this, [this] { unitTableDataReplaced(); });
}

void TForm1::editsDropped() {
    Edits& e = *edits_;
    if (e.list.empty() && !e.unedited) return;
    e.list = EditList();
    e.unedited.reset();
    e.uneditedNotes.reset();
    e.shown.reset();
    ++e.changes;
    e.saved = e.changes;
    showEditList();
    refreshChangesWindow();
}

bool TForm1::mayDropEdits(const QString& question) {
    if (!hasUnsavedEdits()) return true;
    const std::size_t count = edits_->list.edits().size();
    return dialogs().question(
        (count == 1 ? QStringLiteral("Eine Änderung ist")
                    : QStringLiteral("%1 Änderungen sind").arg(count)) +
        QStringLiteral(" weder als Patch gespeichert noch in die Dateien geschrieben.\r\n") + question);
}

// ---------------------------------------------------------------------------
// The list of changes

void TForm1::Button18Click() {
    runGuarded([this] {
        if (!ChangesWindow) {
            ChangesWindow = new TChangesWindow(this);
            connect(ChangesWindow, &TChangesWindow::undoRequested, this,
                    [this](int index) { runGuarded([&] { undoEdit(index); }); });
            connect(ChangesWindow, &TChangesWindow::undoLastRequested, this,
                    [this] { runGuarded([&] { undoLastEdit(); }); });
            connect(ChangesWindow, &TChangesWindow::patchRequested, this, &TForm1::savePatchClick);
            connect(ChangesWindow, &TChangesWindow::writeRequested, this, &TForm1::writeEditsClick);
            // Over the middle of the main window, on its screen.
            ChangesWindow->move(geometry().center() - ChangesWindow->rect().center());
        }
        ChangesWindow->show();
        ChangesWindow->raise();
        ChangesWindow->activateWindow();
        refreshChangesWindow();
    });
}

void TForm1::refreshChangesWindow() {
    if (!ChangesWindow) return;
    Edits& e = *edits_;
    ChangesWindow->setEdits(e.list, e.baseFolder);
    if (!ChangesWindow->isVisible()) return;
    ExportOptions options;
    options.Level = Level;
    options.Stance = ComboBox6->currentIndex();
    for (const CheckItem& item : readCheckList(CheckListBox1))
        if (item.Checked && item.Enabled) options.Upgrades.push_back(item.Text);
    QString how = QStringLiteral("Level %1, Haltung %2").arg(options.Level + 1).arg(QString::fromStdString(stanceWord(options.Stance)));
    if (!options.Upgrades.empty()) {
        QStringList upgrades;
        for (const std::string& upgrade : options.Upgrades) upgrades << QString::fromStdString(upgrade);
        how += QStringLiteral(", Upgrades: ") + upgrades.join(QStringLiteral(", "));
    }
    const std::uint64_t round = ++e.objectsRound;
    if (e.list.empty() || !e.unedited || !e.shown) {
        const Comparison none;
        ChangesWindow->setObjectChanges(&none, how);
        return;
    }
    ChangesWindow->setObjectChanges(nullptr, how);
    // Every unit exported twice: on a worker, the window goes on meanwhile.
    auto watcher = new QFutureWatcher<Comparison>(this);
    connect(watcher, &QFutureWatcher<Comparison>::finished, this, [this, watcher, round, how] {
        watcher->deleteLater();
        if (round != edits_->objectsRound || !ChangesWindow) return;
        const Comparison changes = watcher->result();
        ChangesWindow->setObjectChanges(&changes, how);
    });
    watcher->setFuture(QtConcurrent::run([before = e.unedited, beforeNotes = e.uneditedNotes,
                                          after = std::make_shared<const Registries>(Data), afterNotes = notes_,
                                          names = e.names, options] {
        return compareData(*before, beforeNotes.get(), *after, afterNotes.get(), names, options);
    }));
}

// ---------------------------------------------------------------------------
// Out of the window: a patch, or the files

void TForm1::savePatchClick() {
    runGuarded([this] {
        Edits& e = *edits_;
        if (e.list.empty()) {
            dialogs().message(QStringLiteral("Es gibt keine Änderungen, die gespeichert werden könnten."));
            return;
        }
        const QString proposed = QString::fromStdString(e.baseFolder) + QStringLiteral("/Aenderungen.patch");
        const QString path = dialogs().saveFileName(QStringLiteral("Als Patch speichern"), proposed,
                                                    QStringLiteral("Patch (*.patch *.diff);;Alle Dateien (*)"));
        if (path.isEmpty()) return;
        refuseDataInUse(path);
        savePatch(e.list, e.baseFolder, path.toStdString());
        e.saved = e.changes;
        const std::size_t files = e.list.changedFiles().size();
        showStatus(files == 0 ? QStringLiteral("Die Änderungen heben sich auf: der Patch ist leer: ") + path
                              : QStringLiteral("Als Patch gespeichert (%1 %2): ")
                                        .arg(files)
                                        .arg(files == 1 ? QStringLiteral("Datei") : QStringLiteral("Dateien")) +
                                    path);
    });
}

void TForm1::writeEditsClick() {
    runGuarded([this] {
        Edits& e = *edits_;
        if (e.list.empty()) {
            dialogs().message(QStringLiteral("Es gibt keine Änderungen, die geschrieben werden könnten."));
            return;
        }
        if (workRunning()) {
            dialogs().message(QStringLiteral("Die Daten werden gerade geladen; bitte danach noch einmal."));
            return;
        }
        const std::vector<std::string> files = e.list.changedFiles();
        QString names;
        for (const std::string& file : files) names += QStringLiteral("\r\n") + QString::fromStdString(file);
        if (files.empty()) {
            dialogs().message(QStringLiteral("Die Änderungen heben sich auf: keine Datei ist anders als geladen."));
            return;
        }
        if (!dialogs().question(QStringLiteral("Die geänderten Werte in diese Dateien schreiben?") + names)) return;
        const std::vector<std::string> written = writeEdits(e.list);
        // The files on disk now hold the edits: they are what a load reads,
        // and the data are loaded from them again.
        e.unedited.reset();
        e.uneditedNotes.reset();
        ++e.changes;
        e.saved = e.changes;
        showEditList();
        showStatus(QStringLiteral("In %1 %2 geschrieben.")
                       .arg(written.size())
                       .arg(written.size() == 1 ? QStringLiteral("Datei") : QStringLiteral("Dateien")));
        startEditLoad();
    });
}
