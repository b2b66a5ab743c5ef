/*
 * Builds and runs the modal boxes and file dialogs, and holds the pointer that decides which
 * Dialogs object callers get from dialogs(). Boxes and file dialogs take whatever window is active
 * at the call as their parent. The open-file dialog and the box for unsaved edits are put together
 * by free functions that do not run them; the matching methods run the result and turn the user's
 * choice into a return value. The open and save dialogs share one proxy model that rewrites their
 * date column.
 */
#include "app/dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

namespace {

const QString kTitle = QStringLiteral("Brumlok Searcher");

// The object is built at the first call and lives until the program ends, so a reference to it
// stays valid.
Dialogs& realDialogs() {
    static Dialogs real;
    return real;
}

// Null stands for the real dialogs. The pointer does not own its object, so a replacement must
// outlive its time in place.
Dialogs* current = nullptr;

// Qt's own file dialog writes its dates by the system's regional settings,
// which speak English on many a machine; the program speaks German.
class GermanDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the displayed text of the date column changes; other roles and columns, and a source
    // that is no QFileSystemModel, fall through to the base class.
    QVariant data(const QModelIndex& index, int role) const override {
        constexpr int kDateColumn = 3;
        if (role == Qt::DisplayRole && index.column() == kDateColumn)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale(QLocale::German, QLocale::Germany)
                    .toString(files->lastModified(mapToSource(index)), QStringLiteral("dd. MMM yyyy HH:mm"));
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

std::unique_ptr<QFileDialog> makeOpenFileDialog(QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Splitting at ";;" gives two entries, "Datendateien (*.ini *.txt)" and "Alle Dateien (*)".
    dialog->setNameFilters(kDataFileFilters.split(QStringLiteral(";;")));
    // Used only where Qt draws the dialog itself.
    dialog->setProxyModel(new GermanDates(dialog.get()));
    return dialog;
}

std::unique_ptr<QMessageBox> makeUnsavedEditsBox(QWidget* parent, const QString& text) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Ungespeicherte \u00c4nderungen"),
                                             text, QMessageBox::NoButton, parent);
    auto add = [&](const QString& label, QMessageBox::ButtonRole role, UnsavedEditsAnswer answer) {
        QPushButton* button = box->addButton(label, role);
        // The answer travels with the button as an int, so unsavedEdits needs neither the labels
        // nor the button pointers.
        button->setProperty("answer", static_cast<int>(answer));
        return button;
    };
    add(QStringLiteral("Als Patch speichern \u2026"), QMessageBox::AcceptRole, UnsavedEditsAnswer::SavePatch);
    add(QStringLiteral("Verwerfen"), QMessageBox::DestructiveRole, UnsavedEditsAnswer::Discard);
    QPushButton* cancel = add(QStringLiteral("Abbrechen"), QMessageBox::RejectRole, UnsavedEditsAnswer::Cancel);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

void Dialogs::message(const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), kTitle, text, QMessageBox::Ok);
}

void Dialogs::error(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Fehler"), text, QMessageBox::Ok);
}

bool Dialogs::question(const QString& text) {
    // The title a confirmation box carries by default in a German desktop.
    return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Bestätigung"), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

bool Dialogs::tourStep(const QString& text) {
    QMessageBox box(QMessageBox::Information, kTitle, text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* next = box.addButton(QStringLiteral("Weiter"), QMessageBox::AcceptRole);
    QPushButton* end = box.addButton(QStringLiteral("Tour beenden"), QMessageBox::RejectRole);
    box.setDefaultButton(next);
    box.setEscapeButton(end);
    box.exec();
    // Escape and closing the box count as a click on the escape button, so comparing with `end`
    // covers them too.
    return box.clickedButton() != end;
}

UnsavedEditsAnswer Dialogs::unsavedEdits(const QString& text) {
    const std::unique_ptr<QMessageBox> box = makeUnsavedEditsBox(QApplication::activeWindow(), text);
    box->exec();
    const QAbstractButton* clicked = box->clickedButton();
    // This test must come before the property is read: a missing property would convert to 0,
    // which is SavePatch.
    if (!clicked) return UnsavedEditsAnswer::Cancel;
    return static_cast<UnsavedEditsAnswer>(clicked->property("answer").toInt());
}

QString Dialogs::openFileName(const QString& proposed) {
    const std::unique_ptr<QFileDialog> dialog = makeOpenFileDialog(QApplication::activeWindow());
    const QFileInfo place(proposed);
    // A folder is opened itself; for an existing file such as "/mods/a.ini" the dialog opens
    // "/mods" and selects "a.ini". Anything else leaves the dialog's own start folder.
    if (place.isDir()) {
        dialog->setDirectory(place.absoluteFilePath());
    } else if (place.exists()) {
        dialog->setDirectory(place.absolutePath());
        dialog->selectFile(place.fileName());
    }
    // The empty check protects front(), which needs at least one element.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().front();
}

QString Dialogs::openFolderName(const QString& proposed) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), QStringLiteral("Mod-Ordner ausw\u00e4hlen"),
                                             proposed);
}

bool Dialogs::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

QString Dialogs::saveFileName(const QString& caption, const QString& proposed, const QString& filter) {
    // Qt's own dialog, like the open dialog, so that its dates are German.
    QFileDialog dialog(QApplication::activeWindow(), caption, proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, which ExistingFile would refuse.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setProxyModel(new GermanDates(&dialog));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

Dialogs& dialogs() {
    return current ? *current : realDialogs();
}

// Passing the returned pointer back undoes the replacement, even when it is null, since null
// selects the real dialogs.
Dialogs* setDialogs(Dialogs* replacement) {
    Dialogs* previous = current;
    current = replacement;
    return previous;
}
