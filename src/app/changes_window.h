#pragma once
// "Änderungen": the what-if edits made on the Herkunft pages, one row each
// with its file, line, old and new text, and below them what the edits do
// to every object they touch (the comparison's lines and verdicts between
// the data as loaded and the edited data). The window only shows and
// asks; the main window makes, undoes, saves and writes the edits.

#include <QKeySequence>
#include <QList>
#include <QWidget>

#include <string>

struct Comparison;
class EditList;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// The keys that redo an edit, here and in the main window: Ctrl+Y as on
// Windows and Ctrl+Shift+Z as elsewhere, whatever the platform's own.
QList<QKeySequence> redoKeys();

class TChangesWindow : public QWidget {
    Q_OBJECT
public:
    explicit TChangesWindow(QWidget* parent = nullptr);

    // The edits in the order they were made; the files named relative to
    // `baseFolder` where they lie in it.
    // `canRedo`: an edit taken back can be made again.
    void setEdits(const EditList& edits, const std::string& baseFolder, bool canRedo = false);
    // What the edits change, computed with the options `how` names; a null
    // comparison says it is being computed.
    void setObjectChanges(const Comparison* changes, const QString& how);

    QLabel* Heading = nullptr;
    QTableWidget* EditTable = nullptr;
    QPushButton* UndoButton = nullptr;       // "Rückgängig": the selected edit
    QPushButton* RedoButton = nullptr;       // "Wiederholen": the edit taken back last
    QPushButton* PatchButton = nullptr;      // "Als Patch speichern"
    QPushButton* WriteButton = nullptr;      // "In die Dateien schreiben"
    QLabel* ObjectHeading = nullptr;
    QPlainTextEdit* ObjectChanges = nullptr;

signals:
    void undoRequested(int index);
    void undoLastRequested();
    void redoRequested();
    void patchRequested();
    void writeRequested();
};
