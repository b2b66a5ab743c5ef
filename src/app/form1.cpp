#include "app/form1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QThread>

#include <memory>

#include "app/check_list.h"
#include "app/dialogs.h"
#include "app/guard.h"
#include "loader/data_file.h"
#include "loader/load.h"
#include "loader/text_file.h"
#include "model/registries.h"

namespace {

// Geometry of the window at its normal size; the window opens maximized and
// the controls keep these places.
constexpr int kWindowWidth = 1677;
constexpr int kWindowHeight = 866;
constexpr int kRowHeight = 25;
constexpr int kMiddleX = 552;
constexpr int kMiddleWidth = 184;
constexpr int kListHeight = 246;
// How long the first load waits for the window's first paint; a window that
// is never painted (started minimized) must not keep the load waiting.
constexpr qint64 kMaxWaitForScreenMs = 3000;

const QStringList kCategories = {
    QStringLiteral("Alle"),      QStringLiteral("Ohne Eggs"), QStringLiteral("Gebäude"),
    QStringLiteral("Einheiten"), QStringLiteral("Horden"),    QStringLiteral("Helden"),
    QStringLiteral("Eggs"),      QStringLiteral("Sonstige"),
};

QPushButton* makeButton(QWidget* parent, const QString& caption, int x, int y, int w, int h = kRowHeight) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(x, y, w, h);
    return button;
}

QLabel* makeLabel(QWidget* parent, const QString& caption, int x, int y) {
    auto* label = new QLabel(caption, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// The instruction text must not run under the report beside it; with a wide
// system font it is set a little smaller instead.
void fitLabelWidth(QLabel* label, int maxWidth) {
    QFont font = label->font();
    while (label->sizeHint().width() > maxWidth && font.pointSizeF() > 6.0) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        label->setFont(font);
    }
    label->adjustSize();
}

// A drop-down list without free text.
QComboBox* makeChoice(QWidget* parent, const QStringList& items, int selected, int x, int y, int w) {
    auto* box = new QComboBox(parent);
    box->setEditable(false);
    box->addItems(items);
    box->setCurrentIndex(selected);
    box->setGeometry(x, y, w, kRowHeight);
    return box;
}

QPlainTextEdit* makeMemo(QWidget* parent, bool readOnly) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setReadOnly(readOnly);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return memo;
}

// A tab page that holds one memo filling it.
QWidget* addMemoPage(QTabWidget* pages, const QString& caption, QPlainTextEdit* memo) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    memo->setParent(page);
    layout->addWidget(memo);
    pages->addTab(page, caption);
    return page;
}

// One report row: two memos side by side and the pages "Armor", "Weapon",
// "Fähigkeiten Set" and a fourth page whose tab is never shown.
struct ReportRow {
    QPlainTextEdit* left;
    QPlainTextEdit* middle;
    QTabWidget* pages;
    QWidget* sheet[4];
    QPlainTextEdit* memo[4];
};

ReportRow buildReportRow(QWidget* parent, int top, const QString& hiddenTabCaption) {
    constexpr int kHeight = 376;
    ReportRow row{};
    row.left = makeMemo(parent, true);
    row.left->setGeometry(744, top, 216, kHeight);
    row.middle = makeMemo(parent, true);
    row.middle->setGeometry(960, top, 216, kHeight);
    row.pages = new QTabWidget(parent);
    row.pages->setGeometry(1184, top, 328, kHeight);
    const QString captions[4] = {QStringLiteral("Armor"), QStringLiteral("Weapon"),
                                 QStringLiteral("Fähigkeiten Set"), hiddenTabCaption};
    for (int i = 0; i < 4; ++i) {
        // Only the weapon text is read-only; the others may be annotated.
        row.memo[i] = makeMemo(nullptr, i == 1);
        row.sheet[i] = addMemoPage(row.pages, captions[i], row.memo[i]);
    }
    row.pages->setTabVisible(3, false);
    row.pages->setCurrentIndex(0);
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
    constexpr int kPageWidth = 510;
    constexpr int kFilterX = 222;
    constexpr int kFilterWidth = 130;
    constexpr int kButtonX = 358;
    constexpr int kButtonWidth = 144;
    constexpr int kEditWidth = kFilterX + kFilterWidth - 6;

    UnitPage p{};
    int y = 4;
    p.unitCaption = makeLabel(page, QStringLiteral("Objectname der Einheit"), 6, y + 4);
    p.unitFilter = makeChoice(page, kCategories, 0, kFilterX, y, kFilterWidth);
    p.unitSearch = makeButton(page, QStringLiteral("Einheit Suchen"), kButtonX, y, kButtonWidth);
    y += 28;
    p.unitEdit = new QLineEdit(page);
    p.unitEdit->setGeometry(6, y, kEditWidth, kRowHeight);
    p.unitObjectSearch = makeButton(page, QStringLiteral("Object suchen"), kButtonX, y, kButtonWidth);
    y += 28;
    p.unitList = new QListWidget(page);
    p.unitList->setGeometry(0, y, kPageWidth, kListHeight);
    y += kListHeight + 5;

    p.hordeCaption = makeLabel(page, QStringLiteral("Objectname der Horde"), 6, y + 4);
    p.hordeSwitch = new QCheckBox(QStringLiteral("Horde"), page);
    p.hordeSwitch->setGeometry(152, y, 68, kRowHeight);
    p.hordeFilter = makeChoice(page, kCategories, 0, kFilterX, y, kFilterWidth);
    p.hordeSearch = makeButton(page, QStringLiteral("Horde Suchen"), kButtonX, y, kButtonWidth);
    y += 28;
    p.hordeEdit = new QLineEdit(page);
    p.hordeEdit->setGeometry(6, y, kEditWidth, kRowHeight);
    p.hordeEdit->setEnabled(false);
    p.hordeObjectSearch = makeButton(page, QStringLiteral("Object suchen"), kButtonX, y, kButtonWidth);
    y += 28;
    p.hordeList = new QListWidget(page);
    p.hordeList->setGeometry(0, y, kPageWidth, kListHeight);
    return p;
}

QString elapsedText(qint64 milliseconds) {
    const qint64 seconds = milliseconds / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    buildWindow();
    connectHandlers();
    FormCreate();
    // The first load runs from the event loop, once the window is on screen.
    Timer1->start();
}

TForm1::~TForm1() = default;

// ---------------------------------------------------------------------------
// Construction

void TForm1::buildWindow() {
    setWindowTitle(QStringLiteral("Brumlok Searcher"));
    resize(kWindowWidth, kWindowHeight);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    central->installEventFilter(this);

    // Left column.
    Label3 = makeLabel(central,
                       QStringLiteral("Mit \"Object Suchen\" wird der eingegebene Ingame/Anzeige Name gesucht.\n"
                                      "Mit \"Einheit Suchen\" oder \"Horde Suchen\" wird durch das eine "
                                      "eingegebene Object, das jeweils fehlende Object gesucht.\n"
                                      "Mit Klick auf \"Auswerten\", werden die gewünschten Attribute der "
                                      "Einheit angezeigt."),
                       24, 6);
    fitLabelWidth(Label3, 744 - 24 - 8);
    Button1 = makeButton(central, QStringLiteral("Auswerten"), 24, 56, 232, 37);
    Button1->setEnabled(false);
    Button13 = makeButton(central, QStringLiteral("Hilfe"), 262, 56, 90, 37);
    Button4 = makeButton(central, QStringLiteral("Andere Datei auswählen"), 360, 68, 184, 25);
    CheckBox14 = new QCheckBox(QStringLiteral("2 Einheiten anzeigen"), central);
    CheckBox14->move(24, 101);
    CheckBox14->adjustSize();
    buildUnitPages(central);
    // Above the unit pages, so that a second line ("Optimierte Kopie") is
    // not hidden behind their frame.
    Label4 = makeLabel(central, QString(), 200, 101);

    // Middle column.
    Button12 = makeButton(central, QStringLiteral("Laden Optimieren"), kMiddleX, 67, kMiddleWidth);
    buildNotesButton(central);
    ComboBox6 = makeChoice(central,
                           {QStringLiteral("Stance: Offensiv"), QStringLiteral("Stance: Normal"),
                            QStringLiteral("Stance: Deffensiv")},
                           1, kMiddleX, 96, kMiddleWidth);
    ComboBox6->setMaxVisibleItems(3);
    ComboBox1 = makeChoice(central, {QStringLiteral("Level 1")}, 0, kMiddleX, 125, kMiddleWidth);
    ComboBox1->setMaxVisibleItems(10);
    Button7 = makeButton(central, QStringLiteral("Upgrades"), kMiddleX, 160, kMiddleWidth);
    Button7->setEnabled(false);
    buildCategories(central);
    buildUpgradePages(central);

    buildReports(central);
    buildExport(central);

    // In front of the middle column and the first report while a load runs.
    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setGeometry(kMiddleX, 192, 624, 208);
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setValue(0);
    ProgressBar1->raise();

    // A check list that never gets an item: it stands for "no upgrade owned".
    CheckListBox3 = new QListWidget(central);
    makeCheckList(CheckListBox3);
    CheckListBox3->setGeometry(24, 792, 44, 32);
    CheckListBox3->hide();

    Timer1 = new QTimer(this);
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);
}

void TForm1::buildCategories(QWidget* parent) {
    CheckGroup1 = new QGroupBox(QStringLiteral("Kategorien"), parent);
    CheckGroup1->setGeometry(kMiddleX, 192, kMiddleWidth, 394);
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

void TForm1::buildUpgradePages(QWidget* parent) {
    // Lies exactly over the categories; Button7 switches between them.
    PageControl4 = new QTabWidget(parent);
    PageControl4->setGeometry(CheckGroup1->geometry());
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

void TForm1::buildReports(QWidget* parent) {
    ReportRow first = buildReportRow(parent, 8, QStringLiteral("..."));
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

    ReportRow second = buildReportRow(parent, 400, QStringLiteral("TabSheet4"));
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
    Memo11->hide();
    Memo12->hide();
    PageControl2->hide();
}

void TForm1::buildUnitPages(QWidget* parent) {
    PageControl3 = new QTabWidget(parent);
    PageControl3->setGeometry(24, 125, 516, 645);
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

void TForm1::connectHandlers() {
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    const std::pair<QPushButton*, void (TForm1::*)()> buttons[] = {
        {Button1, &TForm1::Button1Click},   {Button2, &TForm1::Button2Click},
        {Button3, &TForm1::Button3Click},   {Button4, &TForm1::Button4Click},
        {Button5, &TForm1::Button5Click},   {Button6, &TForm1::Button6Click},
        {Button7, &TForm1::Button7Click},   {Button8, &TForm1::Button8Click},
        {Button9, &TForm1::Button9Click},   {Button10, &TForm1::Button10Click},
        {Button11, &TForm1::Button11Click}, {Button12, &TForm1::Button12Click},
        {Button13, &TForm1::Button13Click},
    };
    for (const auto& [button, handler] : buttons) connect(button, &QPushButton::clicked, this, handler);

    // Check boxes react to changes from code as well: switching all
    // categories and letting "Schadensart" follow "Schaden" rely on it.
    connect(CheckBox11, &QCheckBox::toggled, this, &TForm1::CheckBox11Change);
    connect(CheckBox12, &QCheckBox::toggled, this, &TForm1::CheckBox12Change);
    connect(CheckBox14, &QCheckBox::toggled, this, &TForm1::CheckBox14Change);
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
// Start-up and loading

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

void TForm1::Timer1Timer() {
    runGuarded(
        [this] {
            // Once per run, however long the load keeps the loop busy.
            Timer1->stop();
            waitUntilPainted();
            Dateipfad();
            Analysieren();
            Button1->setEnabled(true);
        },
        [this] { hideProgressAfterError(); });
}

void TForm1::Dateipfad() {
    // Ask until the settings name an existing file or the user cancels;
    // a cancel keeps the file in use so far.
    for (;;) {
        const std::string candidate = settingsPath(readSettings());
        if (fileExists(candidate)) {
            Datei = candidate;
            break;
        }
        dialogs().message(QStringLiteral("Bitte wählen Sie die gewünschte Datei aus"));
        const QString chosen = dialogs().openFileName();
        if (chosen.isEmpty()) break;
        writeSettingsPath(chosen.toStdString());
    }

    const std::string copy = copyPath(Datei);
    const QFontMetrics metrics(Label4->font());
    QString caption = QString::fromStdString(shortenPath(Datei, 400, [&](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text));
    }));
    if (fileExists(copy)) caption += QStringLiteral("\r\n(Optimierte Kopie)");
    Label4->setText(caption);
    Label4->adjustSize();
}

void TForm1::Analysieren() {
    QElapsedTimer clock;
    clock.start();
    for (QPlainTextEdit* memo : {Memo1, Memo2, Memo3, Memo4, Memo5, Memo6, Memo7, Memo8, Memo9, Memo10, Memo11, Memo12})
        memo->clear();
    for (QListWidget* list : {ListBox1, ListBox2, ListBox3, ListBox4}) list->clear();

    LoadOptions options;
    options.dataFile = Datei;
    auto notes = std::make_shared<LoadNotes>();
    options.notes = notes.get();
    // The load blocks the event loop; setValue repaints the bar at once
    // whenever its look changes, without running other events. Repainting
    // it at every step as well would cost more than a small load itself.
    const ProgressFn progress = [this](int position) { ProgressBar1->setValue(position); };
    LoadResult loaded;
    try {
        loaded = loadDataWithReport(options, progress);
    } catch (const DataFileError&) {
        dialogs().message(QString::fromUtf8(kDataFileUnreadableMessage));
        throw;
    }
    // Only a complete load replaces the data in use. Name lists that could
    // not be written cost the completion, not the data.
    Data = std::move(*loaded.data);
    notesLoaded(std::move(notes));

    ProgressBar1->hide();
    PageControl3->setCurrentIndex(0);
    Edit1->setFocus();
    const QString elapsed = elapsedText(clock.elapsed());
    if (!loaded.listFilesProblem.empty()) dialogs().message(QString::fromStdString(loaded.listFilesProblem));
    dialogs().message(QStringLiteral("Fertig geladen in ") + elapsed);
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
    return editKeyFilter(watched, event);
}

void TForm1::hideProgressAfterError() {
    ProgressBar1->hide();
}

// ---------------------------------------------------------------------------
// Buttons

void TForm1::Button4Click() {
    runGuarded(
        [this] {
            ProgressBar1->setValue(0);
            ProgressBar1->show();
            writeSettingsPath(std::string());
            Dateipfad();
            Analysieren();
            // After a failed first load this is the way to a usable window.
            Button1->setEnabled(true);
        },
        [this] { hideProgressAfterError(); });
}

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
