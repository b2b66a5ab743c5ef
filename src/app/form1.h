#pragma once
// The main window of Brumlok Searcher: every control and every event
// handler, under the names the rest of the program uses for them.

#include <QMainWindow>

#include <map>
#include <memory>
#include <string>

#include "report/export.h"
#include "report/herkunft.h"
#include "report/report.h"
#include "loader/data_source.h"
#include "loader/load.h"
#include "loader/loaded_data.h"
#include "search/name_list.h"
#include "app/view_options.h"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTimer;
class LoadNotes;
class TNotesWindow;
class TUnitTableWindow;
class TChangesWindow;
class EditList;
class EditController;
class LoadController;
struct LoadSummary;
struct HerkunftSource;


// How long a load took, as the status bar says it: "0,3 s", "1 min 05 s".
QString elapsedText(qint64 milliseconds);

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- controls outside the tab pages ----
    QLabel* introLabel = nullptr;
    QPushButton* evaluateButton = nullptr;
    QPushButton* helpButton = nullptr;
    QPushButton* fileButton = nullptr;
    QPushButton* folderButton = nullptr;  // "Ordner auswählen": a mod folder as the data
    QCheckBox* twoUnitsBox = nullptr;
    QLabel* dataPathLabel = nullptr;
    QPushButton* optimizeButton = nullptr;
    QComboBox* stanceChoice = nullptr;
    QComboBox* levelChoice = nullptr;
    QPushButton* upgradesButton = nullptr;
    QProgressBar* progressBar = nullptr;
    QListWidget* noUpgradesList = nullptr;
    QTimer* startTimer = nullptr;

    // ---- categories (categoryGroup) and the upgrade pages lying over them ----
    QGroupBox* categoryGroup = nullptr;
    QCheckBox* allCategoriesBox = nullptr;
    QCheckBox* costBox = nullptr;
    QCheckBox* buildTimeBox = nullptr;
    QCheckBox* commandPointsBox = nullptr;
    QCheckBox* healthBox = nullptr;
    QCheckBox* armorBox = nullptr;
    QCheckBox* speedBox = nullptr;
    QCheckBox* damageBox = nullptr;
    QCheckBox* damageTypeBox = nullptr;
    QCheckBox* attackDurationBox = nullptr;
    QCheckBox* attackRangeBox = nullptr;
    QCheckBox* crushBox = nullptr;
    QTabWidget* upgradePages = nullptr;
    QWidget* firstUpgradePage = nullptr;
    QWidget* secondUpgradePage = nullptr;
    QListWidget* firstUpgrades = nullptr;
    QListWidget* secondUpgrades = nullptr;

    // ---- report of the first unit ----
    QPlainTextEdit* firstUnitValues = nullptr;
    QPlainTextEdit* firstUnitBonuses = nullptr;
    QTabWidget* firstUnitPages = nullptr;
    QWidget* firstArmorPage = nullptr;
    QWidget* firstWeaponPage = nullptr;
    QWidget* firstAbilitiesPage = nullptr;
    QWidget* firstSparePage = nullptr;
    QPlainTextEdit* firstUnitArmor = nullptr;
    QPlainTextEdit* firstUnitWeapon = nullptr;
    QPlainTextEdit* firstUnitAbilities = nullptr;
    QPlainTextEdit* firstUnitSpare = nullptr;

    // ---- report of the second unit ----
    QPlainTextEdit* secondUnitValues = nullptr;
    QPlainTextEdit* secondUnitBonuses = nullptr;
    QTabWidget* secondUnitPages = nullptr;
    QWidget* secondArmorPage = nullptr;
    QWidget* secondWeaponPage = nullptr;
    QWidget* secondAbilitiesPage = nullptr;
    QWidget* secondSparePage = nullptr;
    QPlainTextEdit* secondUnitArmor = nullptr;
    QPlainTextEdit* secondUnitWeapon = nullptr;
    QPlainTextEdit* secondUnitAbilities = nullptr;
    // The "Herkunft" pages: one line per step of the shown values' histories.
    QListWidget* firstHerkunft = nullptr;
    QListWidget* secondHerkunft = nullptr;
    QPlainTextEdit* secondUnitSpare = nullptr;

    // ---- the borders between the report areas, moved by the user ----
    // Values column beside the pages, one per unit; both move together.
    QSplitter* Spaltenteiler1 = nullptr;
    QSplitter* Spaltenteiler2 = nullptr;
    // Values above their bonuses, one per unit; both move together.
    QSplitter* Werteteiler1 = nullptr;
    QSplitter* Werteteiler2 = nullptr;
    // The first unit's report, the second's and the comparison table.
    QSplitter* Berichtsteiler = nullptr;

    // ---- the two units' values side by side (form1_comparison.cpp) ----
    // Shown with the second unit, below both reports.
    QTableWidget* Vergleichstabelle = nullptr;

    // ---- unit pages ----
    QTabWidget* unitPages = nullptr;
    QWidget* firstUnitPage = nullptr;   // "Einheit 1"
    QWidget* secondUnitPage = nullptr;  // "Einheit 2"
    // page "Einheit 1"
    QLabel* firstUnitCaption = nullptr;
    QComboBox* firstUnitFilter = nullptr;
    QPushButton* firstUnitOfHordeButton = nullptr;
    QLineEdit* firstUnitEdit = nullptr;
    QPushButton* firstUnitTextButton = nullptr;
    QListWidget* firstUnitList = nullptr;
    QLabel* firstHordeCaption = nullptr;
    QCheckBox* firstHordeBox = nullptr;
    QComboBox* firstHordeFilter = nullptr;
    QPushButton* firstHordeOfUnitButton = nullptr;
    QLineEdit* firstHordeEdit = nullptr;
    QPushButton* firstHordeTextButton = nullptr;
    QListWidget* firstHordeList = nullptr;
    // page "Einheit 2"
    QLabel* secondUnitCaption = nullptr;
    QComboBox* secondUnitFilter = nullptr;
    QPushButton* secondUnitOfHordeButton = nullptr;
    QLineEdit* secondUnitEdit = nullptr;
    QPushButton* secondUnitTextButton = nullptr;
    QListWidget* secondUnitList = nullptr;
    QLabel* secondHordeCaption = nullptr;
    QCheckBox* secondHordeBox = nullptr;
    QComboBox* secondHordeFilter = nullptr;
    QPushButton* secondHordeOfUnitButton = nullptr;
    QLineEdit* secondHordeEdit = nullptr;
    QPushButton* secondHordeTextButton = nullptr;
    QListWidget* secondHordeList = nullptr;

    // ---- what the window shows and how ----
    // The switches of the window's own logic, as the handlers leave them.
    struct ViewState {
        bool reportShown = false;   // a report is on display: options refresh it
        bool fromButton = false;    // the evaluation runs for "Auswerten"
        bool firstIsHorde = false;  // the horde edit of unit 1 counts
        bool secondIsHorde = false;
        bool twoUnits = false;      // the second unit is shown
        bool listNames = false;     // a typed key lists the names that fit
        bool completion[4] = {};    // a typed key completes that name edit
        int level = 0;              // the level evaluated, from 0
    };
    ViewState state;
    // The data in place: the registries of the last load that completed.
    const Registries& data() const;
    const SharedData& loadedData() const;
    // The data file or mod folder in use (or remembered, before its load).
    const std::string& dataSource() const { return dataSource_; }
    // The controls read once: the report, the export, the table of all
    // units and the list of changes take the same level, stance, upgrades,
    // categories and horde ticks from here.
    ViewOptions viewOptions() const;
    LoadController& loads() const { return *loads_; }
    EditController& edits() const { return *edits_; }

    // ---- start-up and loading ----
    void FormCreate();
    void startTimerTimeout();
    // Establishes the data file of the next load: the remembered one, which
    // becomes the data source and is shown in dataPathLabel, or, when it is
    // gone, one the user chooses, which takes its place once it has loaded.
    void Dateipfad();
    // Starts the load of the data source (or its optimized copy) on the
    // worker thread; the new data take the place of the old ones once it
    // has succeeded (form1_load.cpp).
    void Analysieren();
    // Loads `source` (a data file or mod folder) as if the user had chosen it.
    void loadDataSource(const std::string& source);

    // Whether a load or an optimized copy is running on the worker thread,
    // or its result still waits to be put in place.
    bool workRunning() const;
    // Runs the event loop until the running load or copy has ended and its
    // result is in place (or its error shown); false when that has not
    // happened within `timeoutMs`.
    bool waitForWork(int timeoutMs = 120000);

    // ---- buttons ----
    void evaluateButtonClick();
    void firstUnitTextButtonClick();
    void firstHordeTextButtonClick();
    void fileButtonClick();
    void folderButtonClick();
    void firstUnitOfHordeButtonClick();
    void firstHordeOfUnitButtonClick();
    void upgradesButtonClick();
    void secondUnitOfHordeButtonClick();
    void secondUnitTextButtonClick();
    void secondHordeTextButtonClick();
    void secondHordeOfUnitButtonClick();
    void optimizeButtonClick();
    void helpButtonClick();

    // ---- options ----
    void costBoxChange();
    void firstHordeBoxChange();
    void allCategoriesBoxChange();
    void twoUnitsBoxChange();
    void secondHordeBoxChange();
    void firstUpgradesClickCheck();
    void levelChoiceChange();

    // ---- name edits and their lists ----
    void firstUnitEditChange();
    void firstHordeEditChange();
    void secondUnitEditChange();
    void secondHordeEditChange();
    // Receive the typed character before the edit applies it.
    void firstUnitEditKeyPress(QChar Key);
    void firstHordeEditKeyPress(QChar Key);
    void secondUnitEditKeyPress(QChar Key);
    void secondHordeEditKeyPress(QChar Key);
    void firstUnitListClick();
    void firstHordeListClick();
    void secondUnitListClick();
    void secondHordeListClick();

    // ---- work methods ----
    // Virtual only so that tests can see which keys start the evaluation.
    virtual void AuswertenButton();
    // Virtual only so that tests can count how often the options refresh
    // the report.
    virtual void Auswerten();
    void Optimieren();
    void Hilfe();

signals:
    // A load or copy has ended and its result is in place.
    void workEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Cancels a running load or copy; the window closes at once.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void buildCategories();
    void buildUpgradePages();
    QLayout* buildReports();
    void buildUnitPages();
    void nameControls();
    void connectHandlers();

    // ---- the report areas' splitters (form1_layout.cpp) ----
    // Their sizes as the user left them, or the window's own until then.
    void buildSplitters();
    void restoreSplits();
    void saveSplits();
    QTimer* saveSplitsTimer_ = nullptr;
    // Until the user has placed the borders between the two reports and the
    // table, the window shares that height itself, at every size.
    void shareReportHeight();
    bool reportHeightKept_ = false;

    // ---- the load and the copy on the worker thread (form1_load.cpp) ----
    LoadController* loads_ = nullptr;
    EditController* edits_ = nullptr;
    std::string dataSource_;
    void buildControllers();
    bool loadRunning() const;
    bool editLoadRunning() const;
    // Disables what must not run beside the work, and restores it.
    void workStarted(bool load);
    void workFinished(bool load);
    bool buttonOneBefore_ = false;
    // Every view follows new data here: a load's, an edit's, or the data
    // as loaded put back.
    void dataReplaced(const SharedData& data, const LoadSummary& summary);
    void loadEnded(const LoadSummary& summary);
    void loadFailed(std::exception_ptr error, bool unreadable);
    void copyEnded(const QString& message, std::exception_ptr error);
    // A file the user has chosen and the running or next load reads; empty
    // when that is the data source in use.
    std::string chosenFile_;
    // The open-file dialog after its message; empty when cancelled.
    std::string askForDataFile();
    QString placeOfDataInUse() const;
    // The data source in dataPathLabel, shortened, with a line for its optimized copy.
    void showDataFile();
    // Tells the result of an action in the status bar at the foot.
    void showStatus(const QString& text);

    // Runs the report again with the current options, if one is on display.
    void refreshReport();
    // After a failed load or copy the progress bar must not stay as if the
    // work went on.
    void hideProgressAfterError();
    void waitUntilPainted();
    // The key presses of the name edits, seen before the edit applies them.
    bool editKeyFilter(QObject* watched, QEvent* event);

    bool painted_ = false;

    // ---- the report columns (form1_report.cpp) ----
public:
    // The weapon in effect under the upgrades checked in `CheckListBox`;
    // the hidden empty noUpgradesList stands for "nothing owned".
    Ref<const TWeapon> WeaponName(const std::vector<TWeaponSet>& SL1, const std::vector<TWeaponUpgrade>& SL2,
                                  const QListWidget* CheckListBox) const;

private:
    Categories categories() const;
    // Writes what the report calls computed into the memos of both columns,
    // the upgrade lists and the level selector.
    void showReport(const ColumnReport (&columns)[2], const LevelSelector& levels);
    // Before the report of "Auswerten": the lists filled anew for the units
    // now named, with the ticks of `before` where they offer those upgrades,
    // and the level `level` where their selector offers the same one as
    // `levelsBefore`; the report then reads them as chosen.
    void keepChoices(const CheckList (&before)[2], const LevelSelector& levelsBefore, int level);
    // Fills a column's "Herkunft" page from the last evaluation, when that
    // page is the one on show.
    void fillHerkunft(int column);
    Herkunft herkunft_[2];
    // The lines the Herkunft pages show, read once for the data in place
    // where they stay the same (edited bytes, an unchanged single file).
    std::shared_ptr<const HerkunftSource> herkunftSource_;
    void buildComparison();
    // Fills the comparison table from the reports the panes show.
    void showComparison(const ColumnReport (&columns)[2]);

    // ---- the search and the name edits (form1_search.cpp) ----
public:
    // Fill ListBox with the hits for the text of Edit; the help tour calls
    // them too.
    void ObjectSuchen(QLineEdit* Edit, QListWidget* ListBox);
    void EinheitSuchen(QLineEdit* Edit, QListWidget* ListBox);
    void HordeSuchen(QLineEdit* Edit, QListWidget* ListBox);
    void ObjecteAnzeigen(QLineEdit* Edit, QListWidget* ListBox, const search::NameList& Names);
    void EditAutocomplete(QLineEdit* Edit, const search::NameList& Names);

private:
    // A name edit with its category box, its list box and its completion flag.
    struct NameEdit {
        QLineEdit* edit;
        QComboBox* category;
        QListWidget* list;
        int index;  // of its completion switch in `state`
    };
    NameEdit nameEdit(int number) const;
    // The names of a category of the data in place.
    const search::NameList& nameList(const std::string& category);
    std::map<std::string, std::unique_ptr<const search::NameList>> nameLists_;
    void nameEditChange(const NameEdit& n);
    void nameEditKeyPress(const NameEdit& n, QChar Key);
    void nameListClick(const NameEdit& n);
    // A search that found nothing says so at the foot of the window.
    void searchStatus(const QString& text, bool found);

    // ---- the tour (form1_tour.cpp) ----
private:
    // The tour's messages and actions, up to where the user ends it.
    void tourSteps();
    // Opens the forum address of the settings, if it is a web address;
    // otherwise says why not.
    void offerForum();

    // ---- load notes (form1_notes.cpp) ----
public:
    // "Hinweise (n)" above "Laden Optimieren"; disabled while there are none.
    QPushButton* notesButton = nullptr;
    // Made when the notes are first shown.
    TNotesWindow* NotesWindow = nullptr;
    void notesButtonClick();
    // The notes of the load that has just been put in place.
    void notesLoaded(std::shared_ptr<const LoadNotes> notes);
    const LoadNotes* loadNotes() const { return loadedData()->notes.get(); }

private:
    void buildNotesButton();

    // ---- export (form1_export.cpp) ----
public:
    QPushButton* exportButton = nullptr;  // "Exportieren"
    void exportButtonClick();
    // Writes the values of every unit, horde and hero as CSV to `path`, with
    // the level, the stance and the upgrades checked in firstUpgrades; the
    // same rows as "--export". Returns what it wrote.
    ExportTable Exportieren(const QString& path);

private:
    void buildExport();

    // ---- the table of all units (form1_unit_table.cpp) ----
public:
    QPushButton* unitTableButton = nullptr;  // "Alle Einheiten"
    // Made when the table is first opened.
    TUnitTableWindow* UnitTable = nullptr;
    void unitTableButtonClick();
    // A load replaced `Data`: an open table computes its rows again.
    void unitTableDataReplaced();
    // A row of the table into unit 1 (or 2): a unit into the unit edit, a
    // horde into the horde edit with its unit; then "Auswerten".
    void unitChosen(const QString& name, const QString& unit, bool horde, bool secondUnit);

private:
    void buildUnitTable();

    // ---- what-if edits (form1_edits.cpp) ----
public:
    // What a step's line of a Herkunft page keeps for its edit: the file's
    // absolute path, the line in it, and whether it is a #define.
    static constexpr int kStepFileRole = Qt::UserRole + 1;
    static constexpr int kStepLineRole = Qt::UserRole + 2;
    static constexpr int kStepDefineRole = Qt::UserRole + 3;
    // "Änderungen (n)": the list of the edits; disabled while there are none.
    QPushButton* changesButton = nullptr;
    // Made when the list is first opened.
    TChangesWindow* ChangesWindow = nullptr;
    void changesButtonClick();
    // The value that line `row` of a Herkunft page (column 0 or 1) can
    // change, as it reads now; empty, with the reason in `why`, when the
    // line names no such value or its file cannot be edited.
    QString herkunftValue(int column, int row, QString* why = nullptr);
    // Puts `newText` in place of that value and loads the data again with
    // the edited lines, on the worker; every view follows once that load
    // has ended. A text the loader cannot read as that value is refused:
    // the user is told why and nothing changes. True when an edit was made.
    bool herkunftEdit(int column, int row, const QString& newText);
    // Takes back one edit (in the order made), or the last one (Ctrl+Z).
    void undoEdit(int index);
    void undoLastEdit();
    // Makes the edit taken back last again (Ctrl+Y, Ctrl+Shift+Z).
    void redoEdit();
    // "Als Patch speichern" and "In die Dateien schreiben".
    void savePatchClick();
    void writeEditsClick();
    const EditList& editList() const;
    // Edits neither saved as a patch nor written since their last change.
    bool hasUnsavedEdits() const;

signals:
    // The data with the latest edits (or without any, after the last one
    // was undone) are in place and every view of the main window shows
    // them; the table of all units follows on its own worker.
    void editsShown();

private:
    friend class HerkunftValueDelegate;
    void buildEdits();
    // "Änderungen (n)" and the list's table as the edits stand.
    void showEditList();
    void refreshChangesWindow();
    // Asks before edits that are neither saved nor written are dropped:
    // saved as a patch first, dropped, or kept by not going on. True when
    // the caller may go on (there were none, they are saved, or dropped).
    bool mayDropEdits(const QString& question);
    // The patch save with its file dialog; true when a patch was written.
    bool savePatch();
    // The views after the data with the edits (or as loaded) are in place.
    void editedDataShown(const LoadSummary& summary);
    // What is odd about the value of the last edit, said once it shows.
    QString editWarning_;
    // Drops a comparison of the objects that a later change outdated.
    std::uint64_t objectsRound_ = 0;
};
