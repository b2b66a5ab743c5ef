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

namespace {

// How long the first load waits for the window's first paint; a window that
// is never painted (started minimized) must not keep the load waiting.
constexpr qint64 kMaxWaitForScreenMs = 3000;

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    buildWindow();
    buildControllers();
    connectHandlers();
    FormCreate();
    // The first load runs from the event loop, once the window is on screen.
    startTimer->start();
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
