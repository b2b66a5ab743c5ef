// The main window's widgets: made, arranged and named. What they do is
// connected in form1.cpp and the window's other files.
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

#include <utility>

#include "app/check_list.h"
#include "app/guard.h"
#include "app/window_parts.h"

namespace {

// The window's normal size; it opens maximized.
constexpr int kWindowWidth = 1677;
constexpr int kWindowHeight = 866;
// The evaluate and help buttons stand taller than the others: they are
// the two a newcomer looks for first.
constexpr int kBigButtonHeight = 37;
// The upgrade lists share the middle column with the categories; it is made
// wide enough for upgrade names of this many characters, so that they are
// read without scrolling sideways.
constexpr int kUpgradeNameChars = 32;
// What the check-list boxes add to the widest name for the check mark
// (see CheckListBoxScroll), and the frames of the list and its page.
constexpr int kCheckMarkRoom = 50;
constexpr int kListFrames = 10;

}  // namespace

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
