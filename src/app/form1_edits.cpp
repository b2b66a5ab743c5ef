// The window's side of the what-if edits: a value changed where its
// Herkunft names its line, the list of the edits with their effect on the
// objects, undo, and the two ways out: a patch, or the data files. The edit
// controller keeps the edits; the views follow the load controller.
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
#include "app/edit_controller.h"
#include "app/load_controller.h"
#include "app/check_list.h"
#include "app/dialogs.h"
#include "app/guard.h"
#include "edit/edit_files.h"
#include "edit/find_place.h"
#include "edit/line_encoding.h"
#include "edit/unified_diff.h"
#include "edit/value_check.h"
#include "edit/value_range.h"
#include "loader/notes.h"
#include "report/compare.h"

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
    const QListWidget* list = column == 0 ? form.firstHerkunft : form.secondHerkunft;
    return list->item(row);
}

}  // namespace

void TForm1::buildEdits() {
    changesButton = new QPushButton(QStringLiteral("Änderungen (0)"));
    changesButton->setToolTip(QStringLiteral(
        "Die auf den Herkunft-Seiten geänderten Werte (F2 auf einer Zeile): zurücknehmen, als Patch speichern "
        "oder in die Dateien schreiben, und was sie an den Einheiten ändern."));
    changesButton->setEnabled(false);
    connect(changesButton, &QPushButton::clicked, this, &TForm1::changesButtonClick);

    for (int column = 0; column < 2; ++column) {
        QListWidget* list = column == 0 ? firstHerkunft : secondHerkunft;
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
        if (!edits_->list().empty()) runGuarded([this] { undoLastEdit(); });
    });
    auto* redo = new QShortcut(this);
    redo->setKeys(redoKeys());
    connect(redo, &QShortcut::activated, this, [this] {
        if (edits_->canRedo()) runGuarded([this] { redoEdit(); });
    });
}

const EditList& TForm1::editList() const { return edits_->list(); }

bool TForm1::hasUnsavedEdits() const { return edits_->hasUnsaved(); }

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
    std::string reason;
    const std::string value = edits_->valueAt(at.file, at.line, at.place, reason);
    if (value.empty()) return refuse(QString::fromStdString(reason));
    return QString::fromStdString(value);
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
    bool made = false;
    const std::string reason = edits_->edit(at.file, at.line, at.place, old.toStdString(), typed, made);
    if (!reason.empty()) {
        // The refusal names the line it is about, in its own file.
        dialogs().message(QStringLiteral("Der Wert \"%1\" für Zeile %2 von \"%3\" wird nicht übernommen: %4")
                              .arg(QString::fromStdString(typed))
                              .arg(at.line)
                              .arg(QString::fromStdString(at.file), QString::fromStdString(reason)));
        return false;
    }
    // A value the game cannot mean is taken, since it may be meant; the
    // status bar says what is odd about it.
    if (made) {
        const std::string line = edits_->list().currentLine(at.file, at.line);
        const std::string warning = valueRangeWarning(keyOfLine(line), edits_->commaWritten().empty() ? typed : edits_->commaWritten(), data());
        // Said with the news that the edit shows, which replaces any other.
        editWarning_ = warning.empty() ? QString() : QStringLiteral("Achtung: ") + QString::fromStdString(warning);
        if (!edits_->commaWritten().empty())
            editWarning_.prepend(QStringLiteral("Das Komma gilt als Dezimalpunkt: in die Daten kommt \"%1\". ")
                                     .arg(QString::fromStdString(edits_->commaWritten())));
    }
    return made;
}

void TForm1::undoEdit(int index) {
    if (index < 0) return;
    try {
        edits_->undo(static_cast<std::size_t>(index));
    } catch (const EditError& e) {
        dialogs().message(QString::fromUtf8(e.what()));
    }
}

void TForm1::undoLastEdit() {
    if (edits_->list().empty()) return;
    undoEdit(static_cast<int>(edits_->list().edits().size()) - 1);
}

void TForm1::redoEdit() {
    if (const std::string reason = edits_->redo(); !reason.empty())
        dialogs().message(QStringLiteral("Die Änderung lässt sich nicht wiederholen: ") + QString::fromUtf8(reason));
}

// ---------------------------------------------------------------------------
// The data follow the edits

void TForm1::showEditList() {
    const EditList& list = edits_->list();
    changesButton->setText(QStringLiteral("Änderungen (%1)").arg(list.edits().size()));
    changesButton->setEnabled(!list.empty());
    if (ChangesWindow) ChangesWindow->setEdits(list, edits_->baseFolder(), edits_->canRedo());
}

void TForm1::editedDataShown(const LoadSummary& summary) {
    // A newer change is on its way: these data are outdated before they show.
    if (edits_->moreComing()) return;
    QString status = summary.restored ? QStringLiteral("Die Daten sind wieder wie geladen")
                     : edits_->editsShown() ? QStringLiteral("Änderung übernommen")
                                            : QStringLiteral("Die geschriebenen Dateien sind neu geladen");
    // The lines the edited data came from, when their load read them.
    herkunftSource_ = loadedData()->herkunftLines;
    notesLoaded(loadedData()->notes);
    // Both columns, their Herkunft and the comparison, with the options as
    // they stand.
    refreshReport();
    refreshChangesWindow();
    // How long the user waited for the views, from the edit on.
    const qint64 elapsed = edits_->takeElapsed();
    if (!summary.restored && elapsed >= 0) status += QStringLiteral(" in ") + elapsedText(elapsed);
    status += QLatin1Char('.');
    if (!editWarning_.isEmpty()) status += QLatin1Char(' ') + std::exchange(editWarning_, QString()).trimmed();
    showStatus(status);
    emit editsShown();
    // The table of all units in the next turn of the event loop: the window
    // answers in between, and its worker computes the rows.
    QTimer::singleShot(0, this, [this] { unitTableDataReplaced(); });
}

bool TForm1::mayDropEdits(const QString& question) {
    if (!hasUnsavedEdits()) return true;
    const std::size_t count = edits_->list().edits().size();
    const UnsavedEditsAnswer answer = dialogs().unsavedEdits(
        (count == 1 ? QStringLiteral("Eine Änderung ist")
                    : QStringLiteral("%1 Änderungen sind").arg(count)) +
        QStringLiteral(" weder als Patch gespeichert noch in die Dateien geschrieben.\r\n") + question);
    switch (answer) {
    case UnsavedEditsAnswer::Discard:
        return true;
    case UnsavedEditsAnswer::SavePatch: {
        // Goes on only when the patch is written: a cancelled file dialog or
        // a failed write keeps the edits and stops here.
        bool saved = false;
        runGuarded([&] { saved = savePatch(); });
        return saved;
    }
    case UnsavedEditsAnswer::Cancel:
        break;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The list of changes

void TForm1::changesButtonClick() {
    runGuarded([this] {
        if (!ChangesWindow) {
            ChangesWindow = new TChangesWindow(this);
            connect(ChangesWindow, &TChangesWindow::undoRequested, this,
                    [this](int index) { runGuarded([&] { undoEdit(index); }); });
            connect(ChangesWindow, &TChangesWindow::undoLastRequested, this,
                    [this] { runGuarded([&] { undoLastEdit(); }); });
            connect(ChangesWindow, &TChangesWindow::redoRequested, this, [this] {
                if (edits_->canRedo()) runGuarded([&] { redoEdit(); });
            });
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
    ChangesWindow->setEdits(edits_->list(), edits_->baseFolder(), edits_->canRedo());
    if (!ChangesWindow->isVisible()) return;
    const ViewOptions view = viewOptions();
    const QString how = QString::fromStdString(view.describe());
    const std::uint64_t round = ++objectsRound_;
    const SharedData before = edits_->unedited();
    if (edits_->list().empty() || !before || !edits_->editsShown()) {
        const Comparison none;
        ChangesWindow->setObjectChanges(&none, how);
        return;
    }
    ChangesWindow->setObjectChanges(nullptr, how);
    // Every unit exported twice: on a worker, the window goes on meanwhile.
    // The worker holds both data sets for as long as it reads them.
    auto watcher = new QFutureWatcher<Comparison>(this);
    connect(watcher, &QFutureWatcher<Comparison>::finished, this, [this, watcher, round, how] {
        watcher->deleteLater();
        if (round != objectsRound_ || !ChangesWindow) return;
        const Comparison changes = watcher->result();
        ChangesWindow->setObjectChanges(&changes, how);
    });
    watcher->setFuture(QtConcurrent::run([before, after = loadedData(), options = view.exportOptions()] {
        // The objects the list of changes compares: those of the data shown.
        const StringList names = categoryObjects(after->lists, kDefaultCategory);
        return compareData(before->registries, before->notes.get(), after->registries, after->notes.get(), names,
                           options);
    }));
}

// ---------------------------------------------------------------------------
// Out of the window: a patch, or the files

void TForm1::savePatchClick() {
    runGuarded([this] { savePatch(); });
}

bool TForm1::savePatch() {
    const EditList& list = edits_->list();
    if (list.empty()) {
        dialogs().message(QStringLiteral("Es gibt keine Änderungen, die gespeichert werden könnten."));
        return false;
    }
    const QString proposed = QString::fromStdString(edits_->baseFolder()) + QStringLiteral("/Aenderungen.patch");
    const QString path = dialogs().saveFileName(QStringLiteral("Als Patch speichern"), proposed,
                                                QStringLiteral("Patch (*.patch *.diff);;Alle Dateien (*)"));
    if (path.isEmpty()) return false;
    refuseDataInUse(data(), path);
    edits_->savePatch(path.toStdString());
    const std::size_t files = list.changedFiles().size();
    showStatus(files == 0 ? QStringLiteral("Die Änderungen heben sich auf: der Patch ist leer: ") + path
                          : QStringLiteral("Als Patch gespeichert (%1 %2): ")
                                    .arg(files)
                                    .arg(files == 1 ? QStringLiteral("Datei") : QStringLiteral("Dateien")) +
                                path);
    return true;
}

void TForm1::writeEditsClick() {
    runGuarded([this] {
        const EditList& list = edits_->list();
        if (list.empty()) {
            dialogs().message(QStringLiteral("Es gibt keine Änderungen, die geschrieben werden könnten."));
            return;
        }
        if (workRunning()) {
            dialogs().message(QStringLiteral("Die Daten werden gerade geladen; bitte danach noch einmal."));
            return;
        }
        const std::vector<std::string> files = list.changedFiles();
        QString names;
        for (const std::string& file : files) names += QStringLiteral("\r\n") + QString::fromStdString(file);
        if (files.empty()) {
            dialogs().message(QStringLiteral("Die Änderungen heben sich auf: keine Datei ist anders als geladen."));
            return;
        }
        if (!dialogs().question(QStringLiteral("Die geänderten Werte in diese Dateien schreiben?") + names)) return;
        // The files on disk then hold the edits: the data are loaded from
        // them again.
        const std::vector<std::string> written = edits_->write();
        showStatus(QStringLiteral("In %1 %2 geschrieben.")
                       .arg(written.size())
                       .arg(written.size() == 1 ? QStringLiteral("Datei") : QStringLiteral("Dateien")));
    });
}
