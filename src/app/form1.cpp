#include "app/form1.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QProxyStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "app/check_list.h"
#include "app/guard.h"
#include "model/registries.h"

namespace {

// The application's style with less padding beside a tab's caption.
class NarrowTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? value * 2 / 3 : value;
    }
};

// The window's normal size; it opens maximized.
constexpr int kWindowWidth = 1677;
constexpr int kWindowHeight = 866;
// The evaluate and help buttons stand taller than the others: they are
// the two a newcomer looks for first.
constexpr int kBigButtonHeight = 37;
// How long the first load waits for the window's first paint; a window that
// is never painted (started minimized) must not keep the load waiting.
constexpr qint64 kMaxWaitForScreenMs = 3000;
// The upgrade lists share the middle column with the categories; it is made
// wide enough for upgrade names of this many characters, so that they are
// read without scrolling sideways.
constexpr int kUpgradeNameChars = 32;
// What the check-list boxes add to the widest name for the check mark
// (see CheckListBoxScroll), and the frames of the list and its page.
constexpr int kCheckMarkRoom = 50;
constexpr int kListFrames = 10;

const QStringList kCategories = {
    QStringLiteral("Alle"),      QStringLiteral("Ohne Eggs"), QStringLiteral("Gebäude"),
    QStringLiteral("Einheiten"), QStringLiteral("Horden"),    QStringLiteral("Helden"),
    QStringLiteral("Eggs"),      QStringLiteral("Sonstige"),
};

// A drop-down list without free text, as wide as its longest item.
QComboBox* makeChoice(const QStringList& items, int selected) {
    auto* box = new QComboBox;
    box->setEditable(false);
    box->addItems(items);
    box->setCurrentIndex(selected);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

QPlainTextEdit* makeMemo(bool readOnly) {
    auto* memo = new QPlainTextEdit;
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setReadOnly(readOnly);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The report's height is shared by its splitters, never by Qt's
    // default wish of 192 pixels per pane.
    memo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    memo->setMinimumHeight(memo->minimumSizeHint().height());
    return memo;
}

// A tab page that holds one memo filling it.
QWidget* addMemoPage(QTabWidget* pages, const QString& caption, QPlainTextEdit* memo) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo);
    pages->addTab(page, caption);
    return page;
}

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

QSplitter* makeSplitter(Qt::Orientation orientation) {
    auto* splitter = new QSplitter(orientation);
    // A pane pushed to nothing would look like a lost report.
    splitter->setChildrenCollapsible(false);
    return splitter;
}

ReportRow buildReportRow(const QString& hiddenTabCaption) {
    ReportRow row{};
    row.left = makeMemo(true);
    row.middle = makeMemo(true);
    row.pages = new QTabWidget;
    const QString captions[4] = {QStringLiteral("Armor"), QStringLiteral("Weapon"),
                                 QStringLiteral("Fähigkeiten Set"), hiddenTabCaption};
    for (int i = 0; i < 4; ++i) {
        // Only the weapon text is read-only; the others may be annotated.
        row.memo[i] = makeMemo(i == 1);
        row.sheet[i] = addMemoPage(row.pages, captions[i], row.memo[i]);
    }
    row.pages->setTabVisible(3, false);
    row.herkunft = new QListWidget;
    // A step names its line as written and its list: long. It wraps at the
    // page's width instead of hiding behind a sideways scroll bar.
    row.herkunft->setWordWrap(true);
    row.herkunft->setTextElideMode(Qt::ElideNone);
    // Shaded in turns, a wrapped step still reads as one.
    row.herkunft->setAlternatingRowColors(true);
    row.herkunft->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row.herkunft->setResizeMode(QListView::Adjust);
    row.herkunft->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    row.herkunft->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(row.herkunft);
        row.pages->addTab(page, QStringLiteral("Herkunft"));
    }
    row.pages->setCurrentIndex(0);
    // On a narrow screen the tab captions shorten instead of scrolling out
    // of sight: every page stays one click away.
    row.pages->setUsesScrollButtons(false);
    row.pages->setElideMode(Qt::ElideRight);
    // A little less room beside each caption than the style gives: the four
    // captions then stand whole at 1280 pixels as well.
    auto* narrowTabs = new NarrowTabStyle;
    narrowTabs->setParent(row.pages->tabBar());
    row.pages->tabBar()->setStyle(narrowTabs);
    for (int i = 0; i < row.pages->count(); ++i) row.pages->setTabToolTip(i, row.pages->tabText(i));

    row.values = makeSplitter(Qt::Vertical);
    row.values->addWidget(row.left);
    row.values->addWidget(row.middle);
    row.row = makeSplitter(Qt::Horizontal);
    row.row->addWidget(row.values);
    row.row->addWidget(row.pages);
    return row;
}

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

UnitPage buildUnitPage(QWidget* page) {
    UnitPage p{};
    p.unitCaption = new QLabel(QStringLiteral("Objectname der Einheit"));
    p.unitFilter = makeChoice(kCategories, 0);
    p.unitSearch = new QPushButton(QStringLiteral("Einheit Suchen"));
    p.unitEdit = new QLineEdit;
    p.unitObjectSearch = new QPushButton(QStringLiteral("Object suchen"));
    p.unitList = new QListWidget;
    p.hordeCaption = new QLabel(QStringLiteral("Objectname der Horde"));
    p.hordeSwitch = new QCheckBox(QStringLiteral("Horde"));
    p.hordeFilter = makeChoice(kCategories, 0);
    p.hordeSearch = new QPushButton(QStringLiteral("Horde Suchen"));
    p.hordeEdit = new QLineEdit;
    p.hordeEdit->setEnabled(false);
    p.hordeObjectSearch = new QPushButton(QStringLiteral("Object suchen"));
    p.hordeList = new QListWidget;

    // Caption, filter and lookup above the edit with its search, then the
    // list. The horde's switch stands between its edit and its search,
    // under the horde's filter: beside the caption it would make the column
    // wider than a laptop screen can spare.
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->addWidget(p.unitCaption, 0, 0);
    grid->addWidget(p.unitFilter, 0, 1);
    grid->addWidget(p.unitSearch, 0, 2);
    grid->addWidget(p.unitEdit, 1, 0, 1, 2);
    grid->addWidget(p.unitObjectSearch, 1, 2);
    grid->addWidget(p.unitList, 2, 0, 1, 3);
    grid->addWidget(p.hordeCaption, 3, 0);
    grid->addWidget(p.hordeFilter, 3, 1);
    grid->addWidget(p.hordeSearch, 3, 2);
    grid->addWidget(p.hordeEdit, 4, 0);
    grid->addWidget(p.hordeSwitch, 4, 1);
    grid->addWidget(p.hordeObjectSearch, 4, 2);
    grid->addWidget(p.hordeList, 5, 0, 1, 3);
    grid->setRowStretch(2, 1);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(0, 1);
    // The edits are as wide as a long object name and take what else the
    // column leaves; their own wish would take width from the reports.
    const int editWidth = page->fontMetrics().averageCharWidth() * 24;
    for (QLineEdit* edit : {p.unitEdit, p.hordeEdit}) {
        edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        edit->setMinimumWidth(editWidth);
    }
    return p;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    buildWindow();
    buildControllers();
    connectHandlers();
    FormCreate();
    // The first load runs from the event loop, once the window is on screen.
    startTimer->start();
}

// ---------------------------------------------------------------------------
// Construction

void TForm1::buildWindow() {
    setWindowTitle(QStringLiteral("Brumlok Searcher"));
    // Not maximized, the window fits a smaller screen.
    QSize normal(kWindowWidth, kWindowHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        normal = normal.boundedTo(screen->availableGeometry().size());
    resize(normal);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    central->installEventFilter(this);

    // Left column, with the instructions over it and the middle column.
    introLabel = new QLabel(QStringLiteral("Mit \"Object Suchen\" wird der eingegebene Ingame/Anzeige Name gesucht.\n"
                                       "Mit \"Einheit Suchen\" oder \"Horde Suchen\" wird durch das eine "
                                       "eingegebene Object, das jeweils fehlende Object gesucht.\n"
                                       "Mit Klick auf \"Auswerten\", werden die gewünschten Attribute der "
                                       "Einheit angezeigt."));
    // Wrapped where a narrow window leaves less than a line's width.
    introLabel->setWordWrap(true);
    evaluateButton = new QPushButton(QStringLiteral("Auswerten"));
    evaluateButton->setEnabled(false);
    evaluateButton->setMinimumHeight(kBigButtonHeight);
    helpButton = new QPushButton(QStringLiteral("Hilfe"));
    helpButton->setMinimumHeight(kBigButtonHeight);
    fileButton = new QPushButton(QStringLiteral("Andere Datei auswählen"));
    folderButton = new QPushButton(QStringLiteral("Ordner auswählen"));
    folderButton->setToolTip(QStringLiteral("Einen Mod-Ordner laden: seinen Ordner data/ini mit allen INI-Dateien, "
                                        "#include-Dateien und String-Tabellen"));
    twoUnitsBox = new QCheckBox(QStringLiteral("2 Einheiten anzeigen"));
    dataPathLabel = new QLabel;
    // The path is shortened to 400 pixels: the label keeps that width
    // whatever it shows, so that a longer path or the copy's line does not
    // move the columns beside it.
    dataPathLabel->setFixedWidth(400 + dataPathLabel->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    buildUnitPages();

    // Middle column.
    optimizeButton = new QPushButton(QStringLiteral("Laden Optimieren"));
    // The copy is of the loaded file: nothing to copy before a load.
    optimizeButton->setEnabled(false);
    buildNotesButton();
    stanceChoice = makeChoice({QStringLiteral("Stance: Offensiv"), QStringLiteral("Stance: Normal"),
                            QStringLiteral("Stance: Deffensiv")},
                           1);
    stanceChoice->setMaxVisibleItems(3);
    levelChoice = makeChoice({QStringLiteral("Level 1")}, 0);
    levelChoice->setMaxVisibleItems(10);
    upgradesButton = new QPushButton(QStringLiteral("Upgrades"));
    upgradesButton->setEnabled(false);
    buildCategories();
    buildUpgradePages();
    buildExport();
    buildUnitTable();

    // The progress of a load or copy, at the foot where it covers nothing.
    progressBar = new QProgressBar;
    progressBar->setRange(0, 1000);
    progressBar->setValue(0);
    progressBar->setMaximumWidth(progressBar->fontMetrics().averageCharWidth() * 50);
    statusBar()->addPermanentWidget(progressBar);
    statusBar()->setSizeGripEnabled(false);

    // A check list that never gets an item: it stands for "no upgrade owned".
    noUpgradesList = new QListWidget(central);
    makeCheckList(noUpgradesList);
    noUpgradesList->hide();

    startTimer = new QTimer(this);
    startTimer->setInterval(1);
    startTimer->setSingleShot(true);

    QLayout* reports = buildReports();
    buildEdits();

    // ---- the arrangement ----
    auto* actions = new QHBoxLayout;
    actions->addWidget(evaluateButton, 1);
    actions->addWidget(helpButton);
    // The two ways to choose the data, one above the other: the row keeps
    // its width.
    auto* choose = new QVBoxLayout;
    choose->setSpacing(2);
    choose->addWidget(folderButton);
    choose->addWidget(fileButton);
    actions->addLayout(choose);

    // The file's path may take up to 400 pixels: it shares the width of the
    // middle column.
    auto* file = new QHBoxLayout;
    file->addWidget(twoUnitsBox, 0, Qt::AlignTop);
    file->addSpacing(12);
    file->addWidget(dataPathLabel, 1, Qt::AlignTop);

    auto* loadButtons = new QVBoxLayout;
    loadButtons->addWidget(notesButton);
    loadButtons->addWidget(optimizeButton);

    // The upgrade pages lie exactly over the categories; upgradesButton switches.
    auto* categories = new QGridLayout;
    categories->addWidget(categoryGroup, 0, 0);
    categories->addWidget(upgradePages, 0, 0);
    auto* options = new QVBoxLayout;
    options->addWidget(stanceChoice);
    options->addWidget(levelChoice);
    options->addWidget(upgradesButton);
    options->addLayout(categories);
    options->addWidget(exportButton);
    options->addWidget(unitTableButton);
    options->addWidget(changesButton);
    options->addStretch(1);

    auto* window = new QGridLayout(central);
    window->setContentsMargins(6, 6, 6, 6);
    window->addWidget(introLabel, 0, 0, 1, 2);
    window->addLayout(actions, 1, 0);
    window->addLayout(loadButtons, 1, 1);
    window->addLayout(file, 2, 0, 1, 2);
    window->addWidget(unitPages, 3, 0);
    window->addLayout(options, 3, 1);
    window->addLayout(reports, 0, 2, 4, 1);
    window->setRowStretch(3, 1);
    // Only the reports grow with the window.
    window->setColumnStretch(2, 1);
    const QFontMetrics metrics(font());
    window->setColumnMinimumWidth(1, metrics.averageCharWidth() * kUpgradeNameChars + kCheckMarkRoom + kListFrames);

    nameControls();
}

void TForm1::buildCategories() {
    categoryGroup = new QGroupBox(QStringLiteral("Kategorien"));
    auto* column = new QVBoxLayout(categoryGroup);
    auto add = [&](const QString& caption) {
        auto* box = new QCheckBox(caption, categoryGroup);
        column->addWidget(box);
        return box;
    };
    allCategoriesBox = add(QStringLiteral("Alle Aktivieren"));
    costBox = add(QStringLiteral("Kosten"));
    buildTimeBox = add(QStringLiteral("Ausbildungszeit"));
    commandPointsBox = add(QStringLiteral("Kommandeurspunkte"));
    healthBox = add(QStringLiteral("Leben"));
    armorBox = add(QStringLiteral("Rüstung"));
    speedBox = add(QStringLiteral("Geschwindigkeit"));
    damageBox = add(QStringLiteral("Schaden"));
    damageTypeBox = add(QStringLiteral("Schadensart"));
    attackDurationBox = add(QStringLiteral("Angriffsdauer"));
    attackRangeBox = add(QStringLiteral("Angriffsreichweite"));
    crushBox = add(QStringLiteral("Überreitschaden"));
    column->addStretch();
    // The damage type is printed with the damage; the box only shows that.
    damageTypeBox->setEnabled(false);
}

void TForm1::buildUpgradePages() {
    upgradePages = new QTabWidget;
    // As wide as the middle column, whatever the names in the lists.
    upgradePages->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Covers the categories while shown, tab row included.
    upgradePages->setAutoFillBackground(true);
    auto addPage = [&](QListWidget*& list) {
        list = new QListWidget;
        makeCheckList(list);
        addCheckItem(list, QStringLiteral("Upgrades"));
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(list);
        upgradePages->addTab(page, QStringLiteral("Einheit 1"));
        return page;
    };
    firstUpgradePage = addPage(firstUpgrades);
    secondUpgradePage = addPage(secondUpgrades);
    upgradePages->setTabText(1, QStringLiteral("Einheit 2"));
    upgradePages->setTabVisible(1, false);
    upgradePages->setCurrentIndex(0);
    upgradePages->hide();
}

QLayout* TForm1::buildReports() {
    ReportRow first = buildReportRow(QStringLiteral("..."));
    firstUnitValues = first.left;
    firstUnitBonuses = first.middle;
    firstUnitPages = first.pages;
    firstArmorPage = first.sheet[0];
    firstWeaponPage = first.sheet[1];
    firstAbilitiesPage = first.sheet[2];
    firstSparePage = first.sheet[3];
    firstUnitArmor = first.memo[0];
    firstUnitWeapon = first.memo[1];
    firstUnitAbilities = first.memo[2];
    firstUnitSpare = first.memo[3];
    firstHerkunft = first.herkunft;

    ReportRow second = buildReportRow(QStringLiteral("TabSheet4"));
    secondUnitValues = second.left;
    secondUnitBonuses = second.middle;
    secondUnitPages = second.pages;
    secondArmorPage = second.sheet[0];
    secondWeaponPage = second.sheet[1];
    secondAbilitiesPage = second.sheet[2];
    secondSparePage = second.sheet[3];
    secondUnitArmor = second.memo[0];
    secondUnitWeapon = second.memo[1];
    secondUnitAbilities = second.memo[2];
    secondUnitSpare = second.memo[3];
    secondHerkunft = second.herkunft;
    for (int column = 0; column < 2; ++column)
        connect(column == 0 ? firstUnitPages : secondUnitPages, &QTabWidget::currentChanged, this,
                [this, column] { runGuarded([this, column] { fillHerkunft(column); }); });
    for (QListWidget* list : {firstHerkunft, secondHerkunft})
        connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
            const QString place = item->data(Qt::UserRole).toString();
            if (place.isEmpty()) return;
            QGuiApplication::clipboard()->setText(place);
            showStatus(QStringLiteral("In die Zwischenablage kopiert: ") + place);
        });
    secondUnitValues->hide();
    secondUnitBonuses->hide();
    secondUnitPages->hide();

    Spaltenteiler1 = first.row;
    Spaltenteiler2 = second.row;
    Werteteiler1 = first.values;
    Werteteiler2 = second.values;

    // The second unit below the first, the comparison below both; a hidden
    // report takes no room.
    Berichtsteiler = makeSplitter(Qt::Vertical);
    Berichtsteiler->addWidget(Spaltenteiler1);
    Berichtsteiler->addWidget(Spaltenteiler2);
    Spaltenteiler2->hide();
    buildComparison();
    buildSplitters();
    auto* reports = new QVBoxLayout;
    reports->addWidget(Berichtsteiler);
    return reports;
}

void TForm1::buildUnitPages() {
    unitPages = new QTabWidget;
    firstUnitPage = new QWidget;
    secondUnitPage = new QWidget;
    unitPages->addTab(firstUnitPage, QStringLiteral("Einheit 1"));
    unitPages->addTab(secondUnitPage, QStringLiteral("Einheit 2"));

    const UnitPage one = buildUnitPage(firstUnitPage);
    firstUnitCaption = one.unitCaption;
    firstUnitFilter = one.unitFilter;
    firstUnitOfHordeButton = one.unitSearch;
    firstUnitEdit = one.unitEdit;
    firstUnitTextButton = one.unitObjectSearch;
    firstUnitList = one.unitList;
    firstHordeCaption = one.hordeCaption;
    firstHordeBox = one.hordeSwitch;
    firstHordeFilter = one.hordeFilter;
    firstHordeOfUnitButton = one.hordeSearch;
    firstHordeEdit = one.hordeEdit;
    firstHordeTextButton = one.hordeObjectSearch;
    firstHordeList = one.hordeList;

    const UnitPage two = buildUnitPage(secondUnitPage);
    secondUnitCaption = two.unitCaption;
    secondUnitFilter = two.unitFilter;
    secondUnitOfHordeButton = two.unitSearch;
    secondUnitEdit = two.unitEdit;
    secondUnitTextButton = two.unitObjectSearch;
    secondUnitList = two.unitList;
    secondHordeCaption = two.hordeCaption;
    secondHordeBox = two.hordeSwitch;
    secondHordeFilter = two.hordeFilter;
    secondHordeOfUnitButton = two.hordeSearch;
    secondHordeEdit = two.hordeEdit;
    secondHordeTextButton = two.hordeObjectSearch;
    secondHordeList = two.hordeList;

    unitPages->setTabVisible(1, false);
    unitPages->setCurrentIndex(0);
}

void TForm1::nameControls() {
    // Every control carries the name that tests, style sheets, saved
    // layouts and accessibility tools know it by; the members say its role.
    const std::pair<QObject*, const char*> names[] = {
        {introLabel, "Label3"},
        {evaluateButton, "Button1"},
        {helpButton, "Button13"},
        {fileButton, "Button4"},
        {folderButton, "Button16"},
        {twoUnitsBox, "CheckBox14"},
        {dataPathLabel, "Label4"},
        {optimizeButton, "Button12"},
        {stanceChoice, "ComboBox6"},
        {levelChoice, "ComboBox1"},
        {upgradesButton, "Button7"},
        {progressBar, "ProgressBar1"},
        {noUpgradesList, "CheckListBox3"},
        {startTimer, "Timer1"},
        {categoryGroup, "CheckGroup1"},
        {allCategoriesBox, "CheckBox12"},
        {costBox, "CheckBox1"},
        {buildTimeBox, "CheckBox2"},
        {commandPointsBox, "CheckBox13"},
        {healthBox, "CheckBox3"},
        {armorBox, "CheckBox4"},
        {speedBox, "CheckBox5"},
        {damageBox, "CheckBox6"},
        {damageTypeBox, "CheckBox7"},
        {attackDurationBox, "CheckBox8"},
        {attackRangeBox, "CheckBox9"},
        {crushBox, "CheckBox10"},
        {upgradePages, "PageControl4"},
        {firstUpgradePage, "TabSheet11"},
        {secondUpgradePage, "TabSheet12"},
        {firstUpgrades, "CheckListBox1"},
        {secondUpgrades, "CheckListBox2"},
        {firstUnitValues, "Memo1"},
        {firstUnitBonuses, "Memo2"},
        {firstUnitPages, "PageControl1"},
        {firstArmorPage, "TabSheet1"},
        {firstWeaponPage, "TabSheet2"},
        {firstAbilitiesPage, "TabSheet3"},
        {firstSparePage, "TabSheet4"},
        {firstUnitArmor, "Memo3"},
        {firstUnitWeapon, "Memo4"},
        {firstUnitAbilities, "Memo5"},
        {firstUnitSpare, "Memo6"},
        {secondUnitValues, "Memo11"},
        {secondUnitBonuses, "Memo12"},
        {secondUnitPages, "PageControl2"},
        {secondArmorPage, "TabSheet5"},
        {secondWeaponPage, "TabSheet6"},
        {secondAbilitiesPage, "TabSheet7"},
        {secondSparePage, "TabSheet8"},
        {secondUnitArmor, "Memo7"},
        {secondUnitWeapon, "Memo8"},
        {secondUnitAbilities, "Memo9"},
        {secondUnitSpare, "Memo10"},
        {firstHerkunft, "HerkunftList1"},
        {secondHerkunft, "HerkunftList2"},
        {unitPages, "PageControl3"},
        {firstUnitPage, "TabSheet9"},
        {secondUnitPage, "TabSheet10"},
        {firstUnitCaption, "Label1"},
        {firstUnitFilter, "ComboBox2"},
        {firstUnitOfHordeButton, "Button5"},
        {firstUnitEdit, "Edit1"},
        {firstUnitTextButton, "Button2"},
        {firstUnitList, "ListBox1"},
        {firstHordeCaption, "Label2"},
        {firstHordeBox, "CheckBox11"},
        {firstHordeFilter, "ComboBox3"},
        {firstHordeOfUnitButton, "Button6"},
        {firstHordeEdit, "Edit2"},
        {firstHordeTextButton, "Button3"},
        {firstHordeList, "ListBox2"},
        {secondUnitCaption, "Label5"},
        {secondUnitFilter, "ComboBox4"},
        {secondUnitOfHordeButton, "Button8"},
        {secondUnitEdit, "Edit3"},
        {secondUnitTextButton, "Button9"},
        {secondUnitList, "ListBox3"},
        {secondHordeCaption, "Label6"},
        {secondHordeBox, "CheckBox15"},
        {secondHordeFilter, "ComboBox5"},
        {secondHordeOfUnitButton, "Button11"},
        {secondHordeEdit, "Edit4"},
        {secondHordeTextButton, "Button10"},
        {secondHordeList, "ListBox4"},
        {notesButton, "Button14"},
        {exportButton, "Button15"},
        {unitTableButton, "Button17"},
        {changesButton, "Button18"},
    };
    for (const auto& [control, name] : names) control->setObjectName(QLatin1String(name));
}

void TForm1::connectHandlers() {
    connect(startTimer, &QTimer::timeout, this, &TForm1::startTimerTimeout);

    const std::pair<QPushButton*, void (TForm1::*)()> buttons[] = {
        {evaluateButton, &TForm1::evaluateButtonClick},   {firstUnitTextButton, &TForm1::firstUnitTextButtonClick},
        {firstHordeTextButton, &TForm1::firstHordeTextButtonClick},   {fileButton, &TForm1::fileButtonClick},
        {firstUnitOfHordeButton, &TForm1::firstUnitOfHordeButtonClick},   {firstHordeOfUnitButton, &TForm1::firstHordeOfUnitButtonClick},
        {upgradesButton, &TForm1::upgradesButtonClick},   {secondUnitOfHordeButton, &TForm1::secondUnitOfHordeButtonClick},
        {secondUnitTextButton, &TForm1::secondUnitTextButtonClick},   {secondHordeTextButton, &TForm1::secondHordeTextButtonClick},
        {secondHordeOfUnitButton, &TForm1::secondHordeOfUnitButtonClick}, {optimizeButton, &TForm1::optimizeButtonClick},
        {helpButton, &TForm1::helpButtonClick}, {folderButton, &TForm1::folderButtonClick},
    };
    for (const auto& [button, handler] : buttons) connect(button, &QPushButton::clicked, this, handler);

    // Check boxes react to changes from code as well: switching all
    // categories and letting "Schadensart" follow "Schaden" rely on it.
    connect(firstHordeBox, &QCheckBox::toggled, this, &TForm1::firstHordeBoxChange);
    connect(allCategoriesBox, &QCheckBox::toggled, this, &TForm1::allCategoriesBoxChange);
    connect(twoUnitsBox, &QCheckBox::toggled, this, &TForm1::twoUnitsBoxChange);
    // A hidden second report leaves its height to the first.
    connect(twoUnitsBox, &QCheckBox::toggled, Spaltenteiler2, &QWidget::setVisible);
    connect(secondHordeBox, &QCheckBox::toggled, this, &TForm1::secondHordeBoxChange);
    for (QCheckBox* box : {costBox, buildTimeBox, healthBox, armorBox, speedBox, damageBox, damageTypeBox, attackDurationBox,
                           attackRangeBox, crushBox, commandPointsBox})
        connect(box, &QCheckBox::toggled, this, &TForm1::costBoxChange);

    // The level and stance lists and the upgrade lists are rewritten by the
    // report itself; only the user's choice may trigger a refresh.
    connect(levelChoice, &QComboBox::activated, this, &TForm1::levelChoiceChange);
    connect(stanceChoice, &QComboBox::activated, this, &TForm1::firstUpgradesClickCheck);
    for (QListWidget* list : {firstUpgrades, secondUpgrades})
        connect(static_cast<CheckListDelegate*>(list->itemDelegate()), &CheckListDelegate::checkToggled, this,
                &TForm1::firstUpgradesClickCheck);

    // Name edits: text changes from code count like typing.
    connect(firstUnitEdit, &QLineEdit::textChanged, this, &TForm1::firstUnitEditChange);
    connect(firstHordeEdit, &QLineEdit::textChanged, this, &TForm1::firstHordeEditChange);
    connect(secondUnitEdit, &QLineEdit::textChanged, this, &TForm1::secondUnitEditChange);
    connect(secondHordeEdit, &QLineEdit::textChanged, this, &TForm1::secondHordeEditChange);
    for (QLineEdit* edit : {firstUnitEdit, firstHordeEdit, secondUnitEdit, secondHordeEdit}) edit->installEventFilter(this);

    // A line picked by the user: a mouse click, or moving through the list
    // with the keyboard. Rows changed by code (clearing, filling) are not picks.
    const std::pair<QListWidget*, void (TForm1::*)()> lists[] = {
        {firstUnitList, &TForm1::firstUnitListClick},
        {firstHordeList, &TForm1::firstHordeListClick},
        {secondUnitList, &TForm1::secondUnitListClick},
        {secondHordeList, &TForm1::secondHordeListClick},
    };
    for (const auto& [list, handler] : lists) {
        connect(list, &QListWidget::itemClicked, this, handler);
        connect(list, &QListWidget::currentRowChanged, this, [this, list = list, handler = handler](int row) {
            if (row >= 0 && list->hasFocus() && QGuiApplication::mouseButtons() == Qt::NoButton) (this->*handler)();
        });
    }
}

bool TForm1::editKeyFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys without a character of their own (Delete, Tab, arrows) are
        // not key presses of the name edits.
        const bool typed = !text.isEmpty() && text != QStringLiteral("\x7f") && text != QStringLiteral("\t");
        // Delete removes a completed tail as Backspace does, and like it, it
        // leaves the text uncompleted: the name edit takes it as a backspace.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            for (int number = 1; number <= 4; ++number)
                if (watched == nameEdit(number).edit) nameEditKeyPress(nameEdit(number), QChar(8));
        }
        if (typed) {
            void (TForm1::*handler)(QChar) = nullptr;
            if (watched == firstUnitEdit) handler = &TForm1::firstUnitEditKeyPress;
            else if (watched == firstHordeEdit) handler = &TForm1::firstHordeEditKeyPress;
            else if (watched == secondUnitEdit) handler = &TForm1::secondUnitEditKeyPress;
            else if (watched == secondHordeEdit) handler = &TForm1::secondHordeEditKeyPress;
            if (handler)
                for (QChar key : text) (this->*handler)(key);
        }
    }
    // The edit then handles the key as usual.
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Start-up

void TForm1::FormCreate() {
    runGuarded([this] {
        state.reportShown = false;
        state.fromButton = false;
        state.firstIsHorde = false;
        state.secondIsHorde = false;
        state.twoUnits = false;
        // Switches all categories on and names the next action on the box.
        allCategoriesBox->setChecked(true);
    });
}

void TForm1::waitUntilPainted() {
    // The load blocks the event loop; a window that has not been painted
    // before it starts stays blank until it ends. Input waits meanwhile.
    QElapsedTimer waited;
    waited.start();
    while (isVisible() && !painted_ && waited.elapsed() < kMaxWaitForScreenMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!painted_) QThread::msleep(5);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Paint) painted_ = true;
    if (watched == Berichtsteiler && event->type() == QEvent::Resize) shareReportHeight();
    return editKeyFilter(watched, event);
}

void TForm1::hideProgressAfterError() {
    progressBar->hide();
}

// ---------------------------------------------------------------------------
// Buttons

void TForm1::upgradesButtonClick() {
    runGuarded([this] { upgradePages->setVisible(upgradePages->isHidden()); });
}

// ---------------------------------------------------------------------------
// Options

void TForm1::refreshReport() {
    if (state.reportShown) Auswerten();
}

void TForm1::twoUnitsBoxChange() {
    runGuarded([this] {
        const bool on = twoUnitsBox->isChecked();
        state.twoUnits = on;
        unitPages->setTabVisible(unitPages->indexOf(secondUnitPage), on);
        upgradePages->setTabVisible(upgradePages->indexOf(secondUpgradePage), on);
        secondUnitValues->setVisible(on);
        secondUnitBonuses->setVisible(on);
        secondUnitPages->setVisible(on);
    });
}

void TForm1::firstHordeBoxChange() {
    runGuarded([this] {
        firstHordeEdit->setEnabled(firstHordeBox->isChecked());
        state.firstIsHorde = firstHordeBox->isChecked();
    });
}

void TForm1::secondHordeBoxChange() {
    runGuarded([this] {
        secondHordeEdit->setEnabled(secondHordeBox->isChecked());
        state.secondIsHorde = secondHordeBox->isChecked();
    });
}

void TForm1::allCategoriesBoxChange() {
    runGuarded([this] {
        // The boxes switched below must not refresh the report one by one.
        const bool reportShown = state.reportShown;
        state.reportShown = false;
        const bool on = allCategoriesBox->isChecked();
        // The caption names what the next click does.
        allCategoriesBox->setText(on ? QStringLiteral("Alle deaktivieren") : QStringLiteral("Alle aktivieren"));
        for (QCheckBox* box : {costBox, buildTimeBox, healthBox, armorBox, speedBox, damageBox, damageTypeBox,
                               attackDurationBox, attackRangeBox, crushBox, commandPointsBox})
            box->setChecked(on);
        state.reportShown = reportShown;
        if (state.reportShown) Auswerten();
    });
}

void TForm1::costBoxChange() {
    runGuarded([this] {
        {
            // "Schadensart" follows "Schaden" without a refresh of its own:
            // one click, one report.
            const QSignalBlocker quiet(damageTypeBox);
            damageTypeBox->setChecked(damageBox->isChecked());
        }
        refreshReport();
    });
}

void TForm1::firstUpgradesClickCheck() {
    runGuarded([this] { refreshReport(); });
}

void TForm1::levelChoiceChange() {
    runGuarded([this] {
        if (!state.reportShown) return;
        state.level = levelChoice->currentIndex();
        Auswerten();
    });
}
