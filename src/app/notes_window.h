#pragma once
// The window that lists the notes of the last load: a table of line, kind,
// name and text that sorts by any column and narrows to the rows holding
// what the user types, to one kind of note, and without the notes of the
// folders the modder names (old copies, cinematic units). The line numbers
// are what the modder needs in the editor, so they are copied with one
// click, Ctrl+C or a double click.

#include <QWidget>

#include <memory>

class LoadNotes;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

class TNotesWindow : public QWidget {
public:
    explicit TNotesWindow(QWidget* parent = nullptr);
    ~TNotesWindow() override;

    void setNotes(std::shared_ptr<const LoadNotes> notes);

    // Puts the line numbers of the selected rows (of the row under the
    // cursor when none is selected) on the clipboard, one a line, in the
    // order shown, and returns them.
    QString copyLineNumbers();

    QLabel* Heading = nullptr;
    QLineEdit* Filter = nullptr;
    QComboBox* KindBox = nullptr;       // "Alle Arten" or one kind
    QLineEdit* FolderFilter = nullptr;  // folders left out, separated by ","
    QTableView* Table = nullptr;
    QPushButton* CopyButton = nullptr;
    QLabel* Status = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showCount();
    void fillKinds();
    void fitPlaceColumn();

    class Model;
    class Shown;
    Model* model_ = nullptr;
    Shown* shown_ = nullptr;
};
