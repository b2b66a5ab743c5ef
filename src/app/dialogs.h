#pragma once
// Every modal box, the open-file dialog and the browser go through one
// replaceable object, so that tests can record the texts and give the
// answers without running a modal loop or opening anything.

#include <QString>
#include <QUrl>

#include <memory>

class QFileDialog;
class QMessageBox;
class QWidget;

// The answers to the question what becomes of edits not kept anywhere yet.
enum class UnsavedEditsAnswer { SavePatch, Discard, Cancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Information box with one OK button.
    virtual void message(const QString& text);
    // The error box that reports a failed action.
    virtual void error(const QString& text);
    // Box with Yes and No; true for Yes.
    virtual bool question(const QString& text);
    // The box of makeUnsavedEditsBox; Cancel when it is closed otherwise.
    virtual UnsavedEditsAnswer unsavedEdits(const QString& text);
    // The open-file dialog (makeOpenFileDialog), opened at `proposed`: a
    // file it offers, or a folder it shows; an empty text when the user
    // cancels.
    virtual QString openFileName(const QString& proposed);
    // The folder dialog for a mod folder, opened in `proposed`; an empty
    // text when the user cancels.
    virtual QString openFolderName(const QString& proposed);
    // Opens a web address in the default browser; false when that failed.
    virtual bool openUrl(const QUrl& url);

    // One step of the guided tour: its text with "Weiter", the default, and
    // "Tour beenden", which Escape and closing the box choose too. False
    // when the user ends the tour.
    virtual bool tourStep(const QString& text);

    // The save-file dialog with its caption, a proposed file name and a
    // filter; an empty text when the user cancels.
    virtual QString saveFileName(const QString& caption, const QString& proposed, const QString& filter);
};

// The dialogs in use; the real ones unless a test has put others in place.
Dialogs& dialogs();

// Puts `replacement` in place (not owned) and returns the previous one;
// nullptr restores the real dialogs.
Dialogs* setDialogs(Dialogs* replacement);

// The filters of the open-file dialog, the data files first.
inline const QString kDataFileFilters = QStringLiteral("Datendateien (*.ini *.txt);;Alle Dateien (*)");

// The open-file dialog for the data file: no title or start folder of its
// own, the data file filters. Where Qt draws the dialog itself (no dialog
// of the desktop's), its date column names the months in German, whatever
// the system's language.
std::unique_ptr<QFileDialog> makeOpenFileDialog(QWidget* parent);

// The question before edits not kept anywhere are dropped: "Als Patch
// speichern …", "Verwerfen" and "Abbrechen", each button carrying its
// answer (property "answer", an UnsavedEditsAnswer). "Abbrechen" is the
// default and the Escape button, so that neither Enter nor Escape loses
// work.
std::unique_ptr<QMessageBox> makeUnsavedEditsBox(QWidget* parent, const QString& text);
