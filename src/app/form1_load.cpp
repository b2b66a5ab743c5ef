// The window's side of a load and of the optimized copy: it asks the load
// controller for them and follows its signal with every view.
#include "app/form1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <exception>
#include <memory>
#include <utility>

#include "app/dialogs.h"
#include "app/edit_controller.h"
#include "app/load_controller.h"
#include "app/guard.h"
#include "app/settings.h"
#include "app/working_folder.h"
#include "commands/herkunft_file.h"
#include "loader/data_file.h"
#include "loader/load.h"
#include "loader/loaded_files.h"
#include "loader/optimize.h"
#include "loader/text_file.h"
#include "model/registries.h"

// "0,3 s", "12,4 s", "1 min 05 s", "1 h 02 min 05 s": a load of a moment
// must not read as no time at all ("unter 0,1 s").
QString elapsedText(qint64 milliseconds) {
    if (milliseconds < 50) return QStringLiteral("unter 0,1 s");
    if (milliseconds < 59950) {
        const qint64 tenths = (milliseconds + 50) / 100;
        return QStringLiteral("%1,%2 s").arg(tenths / 10).arg(tenths % 10);
    }
    const qint64 seconds = (milliseconds + 500) / 1000;
    const QString minutes = QStringLiteral("%1 min %2 s").arg(seconds / 60 % 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (seconds < 3600) return minutes;
    return QStringLiteral("%1 h %2 min %3 s")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

namespace {

QString notesText(std::size_t count) {
    return count == 1 ? QStringLiteral("1 Hinweis") : QStringLiteral("%1 Hinweise").arg(count);
}

}  // namespace

void TForm1::buildControllers() {
    loads_ = new LoadController(this);
    // Made before the window follows the loads: the edits' state is current
    // when the views follow new data.
    edits_ = new EditController(*loads_, this);
    connect(loads_, &LoadController::progressChanged, progressBar, &QProgressBar::setValue);
    connect(loads_, &LoadController::dataReplaced, this, &TForm1::dataReplaced);
    connect(loads_, &LoadController::loadFailed, this,
            [this](std::exception_ptr error, bool unreadable, bool forEdits, std::uint64_t) {
                if (!forEdits) loadFailed(error, unreadable);
                else workFinished(false);
            });
    connect(loads_, &LoadController::copyWritten, this, &TForm1::copyEnded);
    connect(loads_, &LoadController::workStarted, this, [this](LoadController::Work work) {
        if (work != LoadController::Work::EditLoad) return;
        statusBar()->clearMessage();
        // Another load or a copy waits for this one; the data in use stay in
        // use meanwhile, so the rest of the window goes on working.
        for (QPushButton* button : {fileButton, folderButton, optimizeButton}) button->setEnabled(false);
    });
    connect(loads_, &LoadController::workEnded, this, &TForm1::workEnded);
    connect(edits_, &EditController::listChanged, this, &TForm1::showEditList);
    connect(edits_, &EditController::editLoadFailed, this, [](const QString& text) { dialogs().error(text); });
}

TForm1::~TForm1() = default;

const SharedData& TForm1::loadedData() const { return loads_->data(); }

const Registries& TForm1::data() const { return loads_->data()->registries; }

// ---------------------------------------------------------------------------
// Start-up and the data file

void TForm1::startTimerTimeout() {
    runGuarded(
        [this] {
            // Once per run, however long the load keeps the worker busy.
            startTimer->stop();
            waitUntilPainted();
            Dateipfad();
            Analysieren();
        },
        [this] { hideProgressAfterError(); });
}

void TForm1::fileButtonClick() {
    runGuarded(
        [this] {
            progressBar->setValue(0);
            progressBar->show();
            // A cancel loads the file in use again; the choice, the label and
            // the settings change only once a new file has loaded.
            chosenFile_ = askForDataFile();
            Analysieren();
        },
        [this] { hideProgressAfterError(); });
}

void TForm1::folderButtonClick() {
    runGuarded(
        [this] {
            // Opened where the data in use lie; a cancel keeps them.
            const QString chosen = dialogs().openFolderName(placeOfDataInUse());
            if (chosen.isEmpty()) return;
            progressBar->setValue(0);
            progressBar->show();
            // Like a file, a folder counts once it has loaded.
            chosenFile_ = chosen.toStdString();
            Analysieren();
        },
        [this] { hideProgressAfterError(); });
}

// Where a dialog opens: the file in use, the folder that holds the mod
// folder in use, or before any, the installed sample.
QString TForm1::placeOfDataInUse() const {
    const QString inUse = QString::fromStdString(dataSource_);
    if (!inUse.isEmpty() && isDataFolder(dataSource_)) return QFileInfo(inUse).absolutePath();
    if (!inUse.isEmpty() && fileExists(dataSource_)) return inUse;
    const QString sample = installedSampleData(QCoreApplication::applicationDirPath());
    return QFileInfo::exists(sample) ? sample : QFileInfo(inUse).absolutePath();
}

std::string TForm1::askForDataFile() {
    QString proposed = placeOfDataInUse();
    for (;;) {
        dialogs().message(QStringLiteral("Bitte wählen Sie die gewünschte Datei aus"));
        const QString chosen = dialogs().openFileName(proposed);
        if (chosen.isEmpty()) return {};
        if (fileExists(chosen.toStdString())) return chosen.toStdString();
        proposed = chosen;
    }
}

void TForm1::Dateipfad() {
    // The remembered file is the one in use; a file chosen instead of a
    // vanished one is taken (and remembered) once it has loaded.
    chosenFile_.clear();
    const std::string remembered = settingsPath(readSettings());
    if (fileExists(remembered) || isDataFolder(remembered)) {
        dataSource_ = remembered;
        showDataFile();
    } else {
        chosenFile_ = askForDataFile();
    }
}

void TForm1::showDataFile() {
    const QFontMetrics metrics(dataPathLabel->font());
    QString caption = QString::fromStdString(shortenPath(dataSource_, 400, [&](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text));
    }));
    // Only a copy that fits the file as it is now stands in for it.
    if (!isDataFolder(dataSource_) && findCopy(kVariablen, dataSource_).state == FoundCopy::State::Current) caption += QStringLiteral("\r\n(Optimierte Kopie)");
    dataPathLabel->setText(caption);
}

void TForm1::loadDataSource(const std::string& source) {
    chosenFile_ = source;
    Analysieren();
}

void TForm1::Analysieren() {
    if (loads_->busy()) return;
    // A load from disk replaces the edited data.
    if (!mayDropEdits(QStringLiteral("Vor dem Laden als Patch speichern oder verwerfen?"))) {
        progressBar->hide();
        chosenFile_.clear();
        return;
    }
    struct {
        std::string dataFile;
        std::string language;
    } options;
    options.dataFile = chosenFile_.empty() ? dataSource_ : chosenFile_;
    if (options.dataFile.empty()) {
        // Nothing chosen, nothing to load: one plain word instead of a
        // failed load's two boxes.
        progressBar->hide();
        dialogs().message(QStringLiteral("Es ist keine Datendatei ausgewählt. Mit \"Andere dataSource_ auswählen\" "
                                         "können Sie eine auswählen."));
        return;
    }
    try {
        options.language = settingsLanguage(readSettings());
    } catch (const FileError&) {
        // Dateipfad has told the user already; the default language serves.
    }
    progressBar->setValue(0);
    progressBar->show();
    workStarted(true);
    LoadRequest request;
    request.source = options.dataFile;
    request.language = options.language;
    loads_->load(std::move(request));
}

void TForm1::dataReplaced(const SharedData&, const LoadSummary& summary) {
    nameLists_.clear();
    if (summary.forEdits) {
        workFinished(false);
        editedDataShown(summary);
    } else {
        loadEnded(summary);
    }
}

void TForm1::loadEnded(const LoadSummary& summary) {
    runGuarded(
        [&] {
            const std::string chosen = std::exchange(chosenFile_, std::string());
            // A new choice counts from its first good load on.
            if (!chosen.empty()) dataSource_ = chosen;
            showDataFile();

            // The reports, their Herkunft, the comparison and the lists
            // belonged to the data just replaced.
            showEditList();
            refreshChangesWindow();
            for (QPlainTextEdit* memo :
                 {firstUnitValues, firstUnitBonuses, firstUnitArmor, firstUnitWeapon, firstUnitAbilities, firstUnitSpare,
                  secondUnitArmor, secondUnitWeapon, secondUnitAbilities, secondUnitSpare, secondUnitValues,
                  secondUnitBonuses})
                memo->clear();
            for (QListWidget* list :
                 {firstUnitList, firstHordeList, secondUnitList, secondHordeList, firstHerkunft, secondHerkunft})
                list->clear();
            herkunft_[0] = herkunft_[1] = Herkunft{};
            herkunftSource_.reset();
            // Empty, with the column captions of no unit, not those of the old data.
            showComparison({ColumnReport{}, ColumnReport{}});
            notesLoaded(loadedData()->notes);
            unitTableDataReplaced();
            progressBar->hide();
            unitPages->setCurrentIndex(0);
            firstUnitEdit->setFocus();
            workFinished(true);
            evaluateButton->setEnabled(true);

            QString status = QStringLiteral("Fertig geladen in ") + elapsedText(summary.elapsedMs);
            if (const std::size_t notes = loadedData()->notes->total())
                status += QStringLiteral(" (") + notesText(notes) + QStringLiteral(")");
            // A copy that no longer fits its file was passed over: said where
            // the load's result stands.
            if (!summary.copyNotice.empty())
                status += QStringLiteral(" \u2013 ") + QString::fromStdString(summary.copyNotice);
            showStatus(status);
            if (!chosen.empty() && chosen != settingsPath(readSettings())) writeSettingsPath(chosen);
            // Name lists that could not be written cost nothing of the data;
            // the user is told all the same.
            if (!summary.listFilesProblem.empty())
                dialogs().message(QString::fromStdString(summary.listFilesProblem));
        },
        [this] { hideProgressAfterError(); });
}

void TForm1::loadFailed(std::exception_ptr error, bool unreadable) {
    chosenFile_.clear();
    runGuarded(
        [&] {
            workFinished(true);
            // The bar must not stand behind the box as if the load went on.
            progressBar->hide();
            if (unreadable) dialogs().message(QString::fromUtf8(kDataFileUnreadableMessage));
            if (error) std::rethrow_exception(error);
        },
        [this] { hideProgressAfterError(); });
}

// ---------------------------------------------------------------------------
// The optimized copy

void TForm1::optimizeButtonClick() {
    runGuarded([this] { Optimieren(); }, [this] { hideProgressAfterError(); });
}

void TForm1::Optimieren() {
    if (loads_->busy()) return;
    // The copy is of the file whose data are loaded: the button waits for
    // a load.
    if (data().ObjectList.empty() || dataSource_.empty()) return;
    progressBar->setValue(0);
    progressBar->show();
    workStarted(false);
    // The loaded data stay as they are: the copy is read by the next load.
    loads_->writeCopy(dataSource_);
}

void TForm1::copyEnded(const QString& message, std::exception_ptr error) {
    runGuarded(
        [&] {
            workFinished(false);
            // The bar must not stand at its last step while the box waits.
            progressBar->hide();
            if (error) std::rethrow_exception(error);
            dialogs().message(message);
        },
        [this] { hideProgressAfterError(); });
}

// ---------------------------------------------------------------------------
// The worker

bool TForm1::workRunning() const {
    return loads_->busy();
}

bool TForm1::editLoadRunning() const {
    return loads_->running() == LoadController::Work::EditLoad;
}

bool TForm1::loadRunning() const {
    return loads_->running() == LoadController::Work::Load;
}

bool TForm1::waitForWork(int timeoutMs) {
    return loads_->waitForWork(timeoutMs);
}

void TForm1::workStarted(bool load) {
    statusBar()->clearMessage();
    // Another load or copy must wait for this one; the export shares the bar.
    for (QPushButton* button : {fileButton, optimizeButton, exportButton}) button->setEnabled(false);
    if (!load) return;
    // Searching, evaluating, exporting and the tour need the data, which are
    // being replaced.
    buttonOneBefore_ = evaluateButton->isEnabled();
    for (QPushButton* button :
         {evaluateButton, firstUnitTextButton, firstHordeTextButton, firstUnitOfHordeButton, firstHordeOfUnitButton,
          secondUnitOfHordeButton, secondUnitTextButton, secondHordeTextButton, secondHordeOfUnitButton, helpButton})
        button->setEnabled(false);
}

void TForm1::workFinished(bool load) {
    for (QPushButton* button : {fileButton, folderButton, exportButton}) button->setEnabled(true);
    optimizeButton->setEnabled(!data().ObjectList.empty());
    if (!load) return;
    for (QPushButton* button :
         {firstUnitTextButton, firstHordeTextButton, firstUnitOfHordeButton, firstHordeOfUnitButton,
          secondUnitOfHordeButton, secondUnitTextButton, secondHordeTextButton, secondHordeOfUnitButton, helpButton})
        button->setEnabled(true);
    evaluateButton->setEnabled(buttonOneBefore_);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!mayDropEdits(QStringLiteral("Vor dem Schließen als Patch speichern oder verwerfen?"))) {
        event->ignore();
        return;
    }
    // The worker stops at its next step; nothing it made is put in place.
    loads_->cancel();
    QMainWindow::closeEvent(event);
}

void TForm1::showStatus(const QString& text) {
    statusBar()->showMessage(text);
}
