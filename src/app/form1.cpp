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
    buildWorker();
    connectHandlers();
    FormCreate();
    // The first load runs from the event loop, once the window is on screen.
    Timer1->start();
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
    Label3 = new QLabel(QStringLiteral("Mit \"Object Suchen\" wird der eingegebene Ingame/Anzeige Name gesucht.\n"
                                       "Mit \"Einheit Suchen\" oder \"Horde Suchen\" wird durch das eine "
                                       "eingegebene Object, das jeweils fehlende Object gesucht.\n"
                                       "Mit Klick auf \"Auswerten\", werden die gewünschten Attribute der "
                                       "Einheit angezeigt."));
    // Wrapped where a narrow window leaves less than a line's width.
    Label3->setWordWrap(true);
    Button1 = new QPushButton(QStringLiteral("Auswerten"));
    Button1->setEnabled(false);
    Button1->setMinimumHeight(kBigButtonHeight);
    Button13 = new QPushButton(QStringLiteral("Hilfe"));
    Button13->setMinimumHeight(kBigButtonHeight);
    Button4 = new QPushButton(QStringLiteral("Andere Datei auswählen"));
    Button16 = new QPushButton(QStringLiteral("Ordner auswählen"));
    Button16->setToolTip(QStringLiteral("Einen Mod-Ordner laden: seinen Ordner data/ini mit allen INI-Dateien, "
                                        "#include-Dateien und String-Tabellen"));
    CheckBox14 = new QCheckBox(QStringLiteral("2 Einheiten anzeigen"));
    Label4 = new QLabel;
    // The path is shortened to 400 pixels: the label keeps that width
    // whatever it shows, so that a longer path or the copy's line does not
    // move the columns beside it.
    Label4->setFixedWidth(400 + Label4->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    buildUnitPages();

    // Middle column.
    Button12 = new QPushButton(QStringLiteral("Laden Optimieren"));
    // The copy is of the loaded file: nothing to copy before a load.
    Button12->setEnabled(false);
    buildNotesButton();
    ComboBox6 = makeChoice({QStringLiteral("Stance: Offensiv"), QStringLiteral("Stance: Normal"),
                            QStringLiteral("Stance: Deffensiv")},
                           1);
    ComboBox6->setMaxVisibleItems(3);
    ComboBox1 = makeChoice({QStringLiteral("Level 1")}, 0);
    ComboBox1->setMaxVisibleItems(10);
    Button7 = new QPushButton(QStringLiteral("Upgrades"));
    Button7->setEnabled(false);
    buildCategories();
    buildUpgradePages();
    buildExport();
    buildUnitTable();

    // The progress of a load or copy, at the foot where it covers nothing.
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setValue(0);
    ProgressBar1->setMaximumWidth(ProgressBar1->fontMetrics().averageCharWidth() * 50);
    statusBar()->addPermanentWidget(ProgressBar1);
    statusBar()->setSizeGripEnabled(false);

    // A check list that never gets an item: it stands for "no upgrade owned".
    CheckListBox3 = new QListWidget(central);
    makeCheckList(CheckListBox3);
    CheckListBox3->hide();

    Timer1 = new QTimer(this);
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);

    QLayout* reports = buildReports();
    buildEdits();

    // ---- the arrangement ----
    auto* actions = new QHBoxLayout;
    actions->addWidget(Button1, 1);
    actions->addWidget(Button13);
    // The two ways to choose the data, one above the other: the row keeps
    // its width.
    auto* choose = new QVBoxLayout;
    choose->setSpacing(2);
    choose->addWidget(Button16);
    choose->addWidget(Button4);
    actions->addLayout(choose);

    // The file's path may take up to 400 pixels: it shares the width of the
    // middle column.
    auto* file = new QHBoxLayout;
    file->addWidget(CheckBox14, 0, Qt::AlignTop);
    file->addSpacing(12);
    file->addWidget(Label4, 1, Qt::AlignTop);

    auto* loadButtons = new QVBoxLayout;
    loadButtons->addWidget(Button14);
    loadButtons->addWidget(Button12);

    // The upgrade pages lie exactly over the categories; Button7 switches.
    auto* categories = new QGridLayout;
    categories->addWidget(CheckGroup1, 0, 0);
    categories->addWidget(PageControl4, 0, 0);
    auto* options = new QVBoxLayout;
    options->addWidget(ComboBox6);
    options->addWidget(ComboBox1);
    options->addWidget(Button7);
    options->addLayout(categories);
    options->addWidget(Button15);
    options->addWidget(Button17);
    options->addWidget(Button18);
    options->addStretch(1);

    auto* window = new QGridLayout(central);
    window->setContentsMargins(6, 6, 6, 6);
    window->addWidget(Label3, 0, 0, 1, 2);
    window->addLayout(actions, 1, 0);
    window->addLayout(loadButtons, 1, 1);
    window->addLayout(file, 2, 0, 1, 2);
    window->addWidget(PageControl3, 3, 0);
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
    CheckGroup1 = new QGroupBox(QStringLiteral("Kategorien"));
    auto* column = new QVBoxLayout(CheckGroup1);
    auto add = [&](const QString& caption) {
        auto* box = new QCheckBox(caption, CheckGroup1);
        column->addWidget(box);
        return box;
    };
    CheckBox12 = add(QStringLiteral("Alle Aktivieren"));
    CheckBox1 = add(QStringLiteral("Kosten"));
    CheckBox2 = add(QStringLiteral("Ausbildungszeit"));
    CheckBox13 = add(QStringLiteral("Kommandeurspunkte"));
    CheckBox3 = add(QStringLiteral("Leben"));
    CheckBox4 = add(QStringLiteral("Rüstung"));
    CheckBox5 = add(QStringLiteral("Geschwindigkeit"));
    CheckBox6 = add(QStringLiteral("Schaden"));
    CheckBox7 = add(QStringLiteral("Schadensart"));
    CheckBox8 = add(QStringLiteral("Angriffsdauer"));
    CheckBox9 = add(QStringLiteral("Angriffsreichweite"));
    CheckBox10 = add(QStringLiteral("Überreitschaden"));
    column->addStretch();
    // The damage type is printed with the damage; the box only shows that.
    CheckBox7->setEnabled(false);
}

void TForm1::buildUpgradePages() {
    PageControl4 = new QTabWidget;
    // As wide as the middle column, whatever the names in the lists.
    PageControl4->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Covers the categories while shown, tab row included.
    PageControl4->setAutoFillBackground(true);
    auto addPage = [&](QListWidget*& list) {
        list = new QListWidget;
        makeCheckList(list);
        addCheckItem(list, QStringLiteral("Upgrades"));
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(list);
        PageControl4->addTab(page, QStringLiteral("Einheit 1"));
        return page;
    };
    TabSheet11 = addPage(CheckListBox1);
    TabSheet12 = addPage(CheckListBox2);
    PageControl4->setTabText(1, QStringLiteral("Einheit 2"));
    PageControl4->setTabVisible(1, false);
    PageControl4->setCurrentIndex(0);
    PageControl4->hide();
}

QLayout* TForm1::buildReports() {
    ReportRow first = buildReportRow(QStringLiteral("..."));
    Memo1 = first.left;
    Memo2 = first.middle;
    PageControl1 = first.pages;
    TabSheet1 = first.sheet[0];
    TabSheet2 = first.sheet[1];
    TabSheet3 = first.sheet[2];
    TabSheet4 = first.sheet[3];
    Memo3 = first.memo[0];
    Memo4 = first.memo[1];
    Memo5 = first.memo[2];
    Memo6 = first.memo[3];
    HerkunftList1 = first.herkunft;

    ReportRow second = buildReportRow(QStringLiteral("TabSheet4"));
    Memo11 = second.left;
    Memo12 = second.middle;
    PageControl2 = second.pages;
    TabSheet5 = second.sheet[0];
    TabSheet6 = second.sheet[1];
    TabSheet7 = second.sheet[2];
    TabSheet8 = second.sheet[3];
    Memo7 = second.memo[0];
    Memo8 = second.memo[1];
    Memo9 = second.memo[2];
    Memo10 = second.memo[3];
    HerkunftList2 = second.herkunft;
    for (int column = 0; column < 2; ++column)
        connect(column == 0 ? PageControl1 : PageControl2, &QTabWidget::currentChanged, this,
                [this, column] { runGuarded([this, column] { fillHerkunft(column); }); });
    for (QListWidget* list : {HerkunftList1, HerkunftList2})
        connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
            const QString place = item->data(Qt::UserRole).toString();
            if (place.isEmpty()) return;
            QGuiApplication::clipboard()->setText(place);
            showStatus(QStringLiteral("In die Zwischenablage kopiert: ") + place);
        });
    Memo11->hide();
    Memo12->hide();
    PageControl2->hide();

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
    PageControl3 = new QTabWidget;
    TabSheet9 = new QWidget;
    TabSheet10 = new QWidget;
    PageControl3->addTab(TabSheet9, QStringLiteral("Einheit 1"));
    PageControl3->addTab(TabSheet10, QStringLiteral("Einheit 2"));

    const UnitPage one = buildUnitPage(TabSheet9);
    Label1 = one.unitCaption;
    ComboBox2 = one.unitFilter;
    Button5 = one.unitSearch;
    Edit1 = one.unitEdit;
    Button2 = one.unitObjectSearch;
    ListBox1 = one.unitList;
    Label2 = one.hordeCaption;
    CheckBox11 = one.hordeSwitch;
    ComboBox3 = one.hordeFilter;
    Button6 = one.hordeSearch;
    Edit2 = one.hordeEdit;
    Button3 = one.hordeObjectSearch;
    ListBox2 = one.hordeList;

    const UnitPage two = buildUnitPage(TabSheet10);
    Label5 = two.unitCaption;
    ComboBox4 = two.unitFilter;
    Button8 = two.unitSearch;
    Edit3 = two.unitEdit;
    Button9 = two.unitObjectSearch;
    ListBox3 = two.unitList;
    Label6 = two.hordeCaption;
    CheckBox15 = two.hordeSwitch;
    ComboBox5 = two.hordeFilter;
    Button11 = two.hordeSearch;
    Edit4 = two.hordeEdit;
    Button10 = two.hordeObjectSearch;
    ListBox4 = two.hordeList;

    PageControl3->setTabVisible(1, false);
    PageControl3->setCurrentIndex(0);
}

void TForm1::nameControls() {
    // Every control carries its name, so that tests, style sheets and
    // accessibility tools find it as the program calls it.
#define BRUMLOK_NAME(control) control->setObjectName(QStringLiteral(#control))
    BRUMLOK_NAME(Label1); BRUMLOK_NAME(Label2); BRUMLOK_NAME(Label3); BRUMLOK_NAME(Label4);
    BRUMLOK_NAME(Label5); BRUMLOK_NAME(Label6);
    BRUMLOK_NAME(Button1); BRUMLOK_NAME(Button2); BRUMLOK_NAME(Button3); BRUMLOK_NAME(Button4); BRUMLOK_NAME(Button16);
    BRUMLOK_NAME(Button5); BRUMLOK_NAME(Button6); BRUMLOK_NAME(Button7); BRUMLOK_NAME(Button8);
    BRUMLOK_NAME(Button9); BRUMLOK_NAME(Button10); BRUMLOK_NAME(Button11); BRUMLOK_NAME(Button12);
    BRUMLOK_NAME(Button13); BRUMLOK_NAME(Button14); BRUMLOK_NAME(Button15); BRUMLOK_NAME(Button17); BRUMLOK_NAME(Button18);
    BRUMLOK_NAME(CheckBox1); BRUMLOK_NAME(CheckBox2); BRUMLOK_NAME(CheckBox3); BRUMLOK_NAME(CheckBox4);
    BRUMLOK_NAME(CheckBox5); BRUMLOK_NAME(CheckBox6); BRUMLOK_NAME(CheckBox7); BRUMLOK_NAME(CheckBox8);
    BRUMLOK_NAME(CheckBox9); BRUMLOK_NAME(CheckBox10); BRUMLOK_NAME(CheckBox11); BRUMLOK_NAME(CheckBox12);
    BRUMLOK_NAME(CheckBox13); BRUMLOK_NAME(CheckBox14); BRUMLOK_NAME(CheckBox15);
    BRUMLOK_NAME(ComboBox1); BRUMLOK_NAME(ComboBox2); BRUMLOK_NAME(ComboBox3); BRUMLOK_NAME(ComboBox4);
    BRUMLOK_NAME(ComboBox5); BRUMLOK_NAME(ComboBox6);
    BRUMLOK_NAME(Edit1); BRUMLOK_NAME(Edit2); BRUMLOK_NAME(Edit3); BRUMLOK_NAME(Edit4);
    BRUMLOK_NAME(ListBox1); BRUMLOK_NAME(ListBox2); BRUMLOK_NAME(ListBox3); BRUMLOK_NAME(ListBox4);
    BRUMLOK_NAME(CheckListBox1); BRUMLOK_NAME(CheckListBox2); BRUMLOK_NAME(CheckListBox3);
    BRUMLOK_NAME(Memo1); BRUMLOK_NAME(Memo2); BRUMLOK_NAME(Memo3); BRUMLOK_NAME(Memo4); BRUMLOK_NAME(Memo5);
    BRUMLOK_NAME(Memo6); BRUMLOK_NAME(Memo7); BRUMLOK_NAME(Memo8); BRUMLOK_NAME(Memo9); BRUMLOK_NAME(Memo10);
    BRUMLOK_NAME(HerkunftList1); BRUMLOK_NAME(HerkunftList2);
    BRUMLOK_NAME(Memo11); BRUMLOK_NAME(Memo12);
    BRUMLOK_NAME(PageControl1); BRUMLOK_NAME(PageControl2); BRUMLOK_NAME(PageControl3); BRUMLOK_NAME(PageControl4);
    BRUMLOK_NAME(TabSheet1); BRUMLOK_NAME(TabSheet2); BRUMLOK_NAME(TabSheet3); BRUMLOK_NAME(TabSheet4);
    BRUMLOK_NAME(TabSheet5); BRUMLOK_NAME(TabSheet6); BRUMLOK_NAME(TabSheet7); BRUMLOK_NAME(TabSheet8);
    BRUMLOK_NAME(TabSheet9); BRUMLOK_NAME(TabSheet10); BRUMLOK_NAME(TabSheet11); BRUMLOK_NAME(TabSheet12);
    BRUMLOK_NAME(CheckGroup1); BRUMLOK_NAME(ProgressBar1); BRUMLOK_NAME(Timer1);
#undef BRUMLOK_NAME
}

void TForm1::connectHandlers() {
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    const std::pair<QPushButton*, void (TForm1::*)()> buttons[] = {
        {Button1, &TForm1::Button1Click},   {Button2, &TForm1::Button2Click},
        {Button3, &TForm1::Button3Click},   {Button4, &TForm1::Button4Click},
        {Button5, &TForm1::Button5Click},   {Button6, &TForm1::Button6Click},
        {Button7, &TForm1::Button7Click},   {Button8, &TForm1::Button8Click},
        {Button9, &TForm1::Button9Click},   {Button10, &TForm1::Button10Click},
        {Button11, &TForm1::Button11Click}, {Button12, &TForm1::Button12Click},
        {Button13, &TForm1::Button13Click}, {Button16, &TForm1::Button16Click},
    };
    for (const auto& [button, handler] : buttons) connect(button, &QPushButton::clicked, this, handler);

    // Check boxes react to changes from code as well: switching all
    // categories and letting "Schadensart" follow "Schaden" rely on it.
    connect(CheckBox11, &QCheckBox::toggled, this, &TForm1::CheckBox11Change);
    connect(CheckBox12, &QCheckBox::toggled, this, &TForm1::CheckBox12Change);
    connect(CheckBox14, &QCheckBox::toggled, this, &TForm1::CheckBox14Change);
    // A hidden second report leaves its height to the first.
    connect(CheckBox14, &QCheckBox::toggled, Spaltenteiler2, &QWidget::setVisible);
    connect(CheckBox15, &QCheckBox::toggled, this, &TForm1::CheckBox15Change);
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8,
                           CheckBox9, CheckBox10, CheckBox13})
        connect(box, &QCheckBox::toggled, this, &TForm1::CheckBox1Change);

    // The level and stance lists and the upgrade lists are rewritten by the
    // report itself; only the user's choice may trigger a refresh.
    connect(ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Change);
    connect(ComboBox6, &QComboBox::activated, this, &TForm1::CheckListBox1ClickCheck);
    for (QListWidget* list : {CheckListBox1, CheckListBox2})
        connect(static_cast<CheckListDelegate*>(list->itemDelegate()), &CheckListDelegate::checkToggled, this,
                &TForm1::CheckListBox1ClickCheck);

    // Name edits: text changes from code count like typing.
    connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
    connect(Edit2, &QLineEdit::textChanged, this, &TForm1::Edit2Change);
    connect(Edit3, &QLineEdit::textChanged, this, &TForm1::Edit3Change);
    connect(Edit4, &QLineEdit::textChanged, this, &TForm1::Edit4Change);
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4}) edit->installEventFilter(this);

    // A line picked by the user: a mouse click, or moving through the list
    // with the keyboard. Rows changed by code (clearing, filling) are not picks.
    const std::pair<QListWidget*, void (TForm1::*)()> lists[] = {
        {ListBox1, &TForm1::ListBox1Click},
        {ListBox2, &TForm1::ListBox2Click},
        {ListBox3, &TForm1::ListBox3Click},
        {ListBox4, &TForm1::ListBox4Click},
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
            if (watched == Edit1) handler = &TForm1::Edit1KeyPress;
            else if (watched == Edit2) handler = &TForm1::Edit2KeyPress;
            else if (watched == Edit3) handler = &TForm1::Edit3KeyPress;
            else if (watched == Edit4) handler = &TForm1::Edit4KeyPress;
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
        Analyse = false;
        Button = false;
        Horde1 = false;
        Horde2 = false;
        Einheit2 = false;
        // Switches all categories on and names the next action on the box.
        CheckBox12->setChecked(true);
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
    ProgressBar1->hide();
}

// ---------------------------------------------------------------------------
// Buttons

void TForm1::Button7Click() {
    runGuarded([this] { PageControl4->setVisible(PageControl4->isHidden()); });
}

// ---------------------------------------------------------------------------
// Options

void TForm1::refreshReport() {
    if (Analyse) Auswerten();
}

void TForm1::CheckBox14Change() {
    runGuarded([this] {
        const bool on = CheckBox14->isChecked();
        Einheit2 = on;
        PageControl3->setTabVisible(PageControl3->indexOf(TabSheet10), on);
        PageControl4->setTabVisible(PageControl4->indexOf(TabSheet12), on);
        Memo11->setVisible(on);
        Memo12->setVisible(on);
        PageControl2->setVisible(on);
    });
}

void TForm1::CheckBox11Change() {
    runGuarded([this] {
        Edit2->setEnabled(CheckBox11->isChecked());
        Horde1 = CheckBox11->isChecked();
    });
}

void TForm1::CheckBox15Change() {
    runGuarded([this] {
        Edit4->setEnabled(CheckBox15->isChecked());
        Horde2 = CheckBox15->isChecked();
    });
}

void TForm1::CheckBox12Change() {
    runGuarded([this] {
        // The boxes switched below must not refresh the report one by one.
        const bool reportShown = Analyse;
        Analyse = false;
        const bool on = CheckBox12->isChecked();
        // The caption names what the next click does.
        CheckBox12->setText(on ? QStringLiteral("Alle deaktivieren") : QStringLiteral("Alle aktivieren"));
        for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7,
                               CheckBox8, CheckBox9, CheckBox10, CheckBox13})
            box->setChecked(on);
        Analyse = reportShown;
        if (Analyse) Auswerten();
    });
}

void TForm1::CheckBox1Change() {
    runGuarded([this] {
        {
            // "Schadensart" follows "Schaden" without a refresh of its own:
            // one click, one report.
            const QSignalBlocker quiet(CheckBox7);
            CheckBox7->setChecked(CheckBox6->isChecked());
        }
        refreshReport();
    });
}

void TForm1::CheckListBox1ClickCheck() {
    runGuarded([this] { refreshReport(); });
}

void TForm1::ComboBox1Change() {
    runGuarded([this] {
        if (!Analyse) return;
        Level = ComboBox1->currentIndex();
        Auswerten();
    });
}
