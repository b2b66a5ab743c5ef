#pragma once
// The pieces the main window is built from: a drop-down list, a splitter,
// one unit's report row and one unit page. Plain widgets, made and laid
// out; the window names them, connects them and fills them.

#include <QString>
#include <QStringList>
#include <Qt>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QWidget;

// A drop-down list without free text, as wide as its longest item.
QComboBox* makeChoice(const QStringList& items, int selected);

// A splitter whose panes cannot be pushed to nothing.
QSplitter* makeSplitter(Qt::Orientation orientation);

// One unit's report: the values above their bonuses, and beside them the
// pages "Armor", "Weapon", "Fähigkeiten Set" and a fourth page whose tab is
// never shown. The user moves the borders between them (splitters); the
// text shown never does.
struct ReportRow {
    QPlainTextEdit* left;
    QPlainTextEdit* middle;
    QTabWidget* pages;
    QWidget* sheet[4];
    QPlainTextEdit* memo[4];
    QListWidget* herkunft;
    QSplitter* values;  // the values above their bonuses
    QSplitter* row;     // those beside the pages
};

ReportRow buildReportRow(const QString& hiddenTabCaption);

// One unit page: the unit's name with its search buttons and list, below it
// the horde's.
struct UnitPage {
    QLabel* unitCaption;
    QComboBox* unitFilter;
    QPushButton* unitSearch;
    QLineEdit* unitEdit;
    QPushButton* unitObjectSearch;
    QListWidget* unitList;
    QLabel* hordeCaption;
    QCheckBox* hordeSwitch;
    QComboBox* hordeFilter;
    QPushButton* hordeSearch;
    QLineEdit* hordeEdit;
    QPushButton* hordeObjectSearch;
    QListWidget* hordeList;
};

UnitPage buildUnitPage(QWidget* page);
