// Loading the data file and writing its optimized copy. Both run on a
// worker thread while the window keeps painting and answering; what they
// produce is put in place here, on the user-interface thread, and only when
// they succeeded.
#include "app/form1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QFontMetrics>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <utility>

#include "app/dialogs.h"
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

namespace {

// Thrown by the worker's progress step once the window has asked it to stop.
struct WorkCancelled {};

}  // namespace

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

// What the worker hands back. Written by the worker only, read on the
// user-interface thread only after the worker has finished.
struct WorkOutcome {
    std::exception_ptr error;
    bool dataFileUnreadable = false;
    LoadResult loaded;
    std::shared_ptr<LoadNotes> notes;
    std::string copyMessage;  // what "Laden Optimieren" tells the user
    // The lines of the edited data for the Herkunft pages, read beside the load.
    std::shared_ptr<const HerkunftSource> herkunftSource;
};

struct TForm1::Work {
    // One thread that stays: every load and copy runs on it, and the
    // registries a load replaces are destroyed there too, in order, before
    // the next load starts.
    QThreadPool thread;
    QFutureWatcher<void> watcher;
    std::shared_ptr<WorkOutcome> outcome;
    bool running = false;
    bool load = false;
    // A load of the edited lines: the views follow, nothing is cleared.
    bool editLoad = false;
    bool closing = false;
    bool button1Before = false;
    QElapsedTimer clock;

    Work() {
        thread.setMaxThreadCount(1);
        thread.setExpiryTimeout(-1);
    }

    // `checkpoint` throws once the window has asked the work to stop: a
    // job calls it before it writes anything.
    using Job = std::function<void(const ProgressFn&, const std::function<void()>& checkpoint, WorkOutcome&)>;
    void start(Job job) {
        outcome = std::make_shared<WorkOutcome>();
        clock.start();
        running = true;
        watcher.setFuture(QtConcurrent::run(&thread, [job = std::move(job), outcome = outcome](QPromise<void>& promise) {
            promise.setProgressRange(0, 1000);
            // The window closes at the next step of the bar, however long the
            // rest of the work would take.
            const std::function<void()> checkpoint = [&promise] {
                if (promise.isCanceled()) throw WorkCancelled();
            };
            const ProgressFn progress = [&promise, &checkpoint](int position) {
                checkpoint();
                promise.setProgressValue(position);
            };
            try {
                job(progress, checkpoint, *outcome);
            } catch (const WorkCancelled&) {
            } catch (const DataFileError&) {
                outcome->dataFileUnreadable = true;
                outcome->error = std::current_exception();
            } catch (...) {
                outcome->error = std::current_exception();
            }
        }));
    }

    // Destroys `garbage` on the worker thread, after the work queued so far.
    template <class T>
    void dispose(std::shared_ptr<T> garbage) {
        if (!garbage) return;
        thread.start([garbage = std::move(garbage)]() mutable { garbage.reset(); });
    }
};

void TForm1::buildWorker() {
    work_ = std::make_shared<Work>();
    connect(&work_->watcher, &QFutureWatcher<void>::progressValueChanged, ProgressBar1, &QProgressBar::setValue);
    connect(&work_->watcher, &QFutureWatcher<void>::finished, this, [this] {
        // The steps reach the bar at most 25 times a second; the last one
        // may not have come yet.
        ProgressBar1->setValue(work_->watcher.progressValue());
        // A handler waiting in a box may hold on to the data in use: the new
        // ones take their place only once it has returned.
        whenNoHandlerRuns(this, [this] {
            if (work_->closing) {
                // Nothing of it is kept.
                work_->running = false;
                work_->dispose(std::move(work_->outcome));
            } else if (work_->editLoad) {
                editLoadEnded();
            } else if (work_->load) {
                loadEnded();
            } else {
                copyEnded();
            }
            emit workEnded();
        });
    });
}

TForm1::~TForm1() {
    // Nothing the worker hands back after this may reach the window.
    work_->watcher.disconnect();
    work_->watcher.cancel();
    work_->thread.waitForDone();
}

// ---------------------------------------------------------------------------
// Start-up and the data file

void TForm1::Timer1Timer() {
    runGuarded(
        [this] {
            // Once per run, however long the load keeps the worker busy.
            Timer1->stop();
            waitUntilPainted();
            Dateipfad();
            Analysieren();
        },
        [this] { hideProgressAfterError(); });
}

void TForm1::Button4Click() {
    runGuarded(
        [this] {
            ProgressBar1->setValue(0);
            ProgressBar1->show();
            // A cancel loads the file in use again; the choice, the label and
            // the settings change only once a new file has loaded.
            chosenFile_ = askForDataFile();
            Analysieren();
        },
        [this] { hideProgressAfterError(); });
}

void TForm1::Button16Click() {
    runGuarded(
        [this] {
            // Opened where the data in use lie; a cancel keeps them.
            const QString chosen = dialogs().openFolderName(placeOfDataInUse());
            if (chosen.isEmpty()) return;
            ProgressBar1->setValue(0);
            ProgressBar1->show();
            // Like a file, a folder counts once it has loaded.
            chosenFile_ = chosen.toStdString();
            Analysieren();
        },
        [this] { hideProgressAfterError(); });
}

// Where a dialog opens: the file in use, the folder that holds the mod
// folder in use, or before any, the installed sample.
QString TForm1::placeOfDataInUse() const {
    const QString inUse = QString::fromStdString(Datei);
    if (!inUse.isEmpty() && isDataFolder(Datei)) return QFileInfo(inUse).absolutePath();
    if (!inUse.isEmpty() && fileExists(Datei)) return inUse;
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
        Datei = remembered;
        showDataFile();
    } else {
        chosenFile_ = askForDataFile();
    }
}

void TForm1::showDataFile() {
    const QFontMetrics metrics(Label4->font());
    QString caption = QString::fromStdString(shortenPath(Datei, 400, [&](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text));
    }));
    // Only a copy that fits the file as it is now stands in for it.
    if (!isDataFolder(Datei) && findCopy(kVariablen, Datei).state == FoundCopy::State::Current) caption += QStringLiteral("\r\n(Optimierte Kopie)");
    Label4->setText(caption);
}

void TForm1::Analysieren() {
    if (work_->running) return;
    // A load from disk replaces the edited data.
    if (!mayDropEdits(QStringLiteral("Neu laden und die Änderungen verwerfen?"))) {
        ProgressBar1->hide();
        chosenFile_.clear();
        return;
    }
    LoadOptions options;
    options.dataFile = chosenFile_.empty() ? Datei : chosenFile_;
    if (options.dataFile.empty()) {
        // Nothing chosen, nothing to load: one plain word instead of a
        // failed load's two boxes.
        ProgressBar1->hide();
        dialogs().message(QStringLiteral("Es ist keine Datendatei ausgewählt. Mit \"Andere Datei auswählen\" "
                                         "können Sie eine auswählen."));
        return;
    }
    try {
        options.language = settingsLanguage(readSettings());
    } catch (const FileError&) {
        // Dateipfad has told the user already; the default language serves.
    }
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    workStarted(true);
    work_->start([options](const ProgressFn& progress, const std::function<void()>& checkpoint,
                           WorkOutcome& outcome) mutable {
        outcome.notes = std::make_shared<LoadNotes>();
        options.notes = outcome.notes.get();
        // The name lists and the notes file are written here, not by the
        // load: a load the window has stopped meanwhile writes nothing.
        outcome.loaded = loadDataWithReport(options, progress);
        checkpoint();
        outcome.loaded.listFilesProblem =
            writeLoadFiles(options.variablen, outcome.loaded.lists, options.notes,
                           filesOfLoad(*outcome.loaded.data, outcome.loaded.fileRead));
    });
}

void TForm1::loadEnded() {
    const std::shared_ptr<WorkOutcome> outcome = std::move(work_->outcome);
    const qint64 elapsed = work_->clock.elapsed();
    const bool succeeded = !outcome->error && outcome->loaded.data;
    runGuarded(
        [&] {
            const std::string chosen = std::exchange(chosenFile_, std::string());
            if (!succeeded) {
                workFinished();
                // The bar must not stand behind the box as if the load went on.
                ProgressBar1->hide();
                if (outcome->dataFileUnreadable) dialogs().message(QString::fromUtf8(kDataFileUnreadableMessage));
                if (outcome->error) std::rethrow_exception(outcome->error);
                return;
            }
            // The data in use go to the worker to be destroyed; with millions
            // of lines that alone would hold the window for a moment.
            replaceData(std::move(*outcome->loaded.data));

            // A new choice counts from its first good load on.
            if (!chosen.empty()) Datei = chosen;
            showDataFile();

            // The reports, their Herkunft, the comparison and the lists
            // belonged to the data just replaced.
            editsDropped();
            for (QPlainTextEdit* memo :
                 {Memo1, Memo2, Memo3, Memo4, Memo5, Memo6, Memo7, Memo8, Memo9, Memo10, Memo11, Memo12})
                memo->clear();
            for (QListWidget* list : {ListBox1, ListBox2, ListBox3, ListBox4, HerkunftList1, HerkunftList2})
                list->clear();
            herkunft_[0] = herkunft_[1] = Herkunft{};
            // Empty, with the column captions of no unit, not those of the old data.
            showComparison({ColumnReport{}, ColumnReport{}});
            notesLoaded(outcome->notes);
            unitTableDataReplaced();
            ProgressBar1->hide();
            PageControl3->setCurrentIndex(0);
            Edit1->setFocus();
            workFinished();
            Button1->setEnabled(true);

            QString status = QStringLiteral("Fertig geladen in ") + elapsedText(elapsed);
            if (const std::size_t notes = outcome->notes ? outcome->notes->total() : 0)
                status += QStringLiteral(" (") + notesText(notes) + QStringLiteral(")");
            // A copy that no longer fits its file was passed over: said where
            // the load's result stands.
            if (!outcome->loaded.copyNotice.empty())
                status += QStringLiteral(" \u2013 ") + QString::fromStdString(outcome->loaded.copyNotice);
            showStatus(status);
            if (!chosen.empty() && chosen != settingsPath(readSettings())) writeSettingsPath(chosen);
            // Name lists that could not be written cost the completion, not
            // the data; the user is told all the same.
            if (!outcome->loaded.listFilesProblem.empty())
                dialogs().message(QString::fromStdString(outcome->loaded.listFilesProblem));
        },
        [this] { hideProgressAfterError(); });
}

// ---------------------------------------------------------------------------
// The edited lines

void TForm1::loadEditedLines(std::shared_ptr<const FileBytes> edited) {
    LoadOptions options;
    options.dataFile = Datei;
    // The string tables of the language the data in place were read with.
    if (Data.Lines) options.language = Data.Lines->Language;
    // Without edited files (after they were written) the files on disk
    // are read again; never the optimized copy, which they outdate.
    options.useCopy = false;
    work_->load = false;
    work_->editLoad = true;
    statusBar()->clearMessage();
    // Another load or a copy waits for this one; the data in use stay in
    // use meanwhile, so the rest of the window goes on working.
    for (QPushButton* button : {Button4, Button16, Button12}) button->setEnabled(false);
    work_->start([options, edited](const ProgressFn& progress, const std::function<void()>&,
                                   WorkOutcome& outcome) mutable {
        outcome.notes = std::make_shared<LoadNotes>();
        options.notes = outcome.notes.get();
        options.editedFiles = edited.get();
        outcome.loaded = loadDataWithReport(options, progress);
        outcome.herkunftSource = readHerkunftSource(*outcome.loaded.data, edited.get());
    });
}

void TForm1::takeEditLoad(std::unique_ptr<Registries>& data, std::shared_ptr<const LoadNotes>& notes,
                          CategoryLists& lists, std::shared_ptr<const HerkunftSource>& lines) {
    std::shared_ptr<WorkOutcome> outcome = std::move(work_->outcome);
    work_->running = false;
    work_->editLoad = false;
    for (QPushButton* button : {Button4, Button16}) button->setEnabled(true);
    Button12->setEnabled(!Data.ObjectList.empty());
    if (outcome->error) std::rethrow_exception(outcome->error);
    data = std::move(outcome->loaded.data);
    notes = outcome->notes;
    lists = std::move(outcome->loaded.lists);
    lines = std::move(outcome->herkunftSource);
}

void TForm1::replaceData(Registries&& data) {
    // As after a load, the data replaced are destroyed on the worker.
    auto replaced = std::make_shared<Registries>(std::move(Data));
    Data = std::move(data);
    work_->dispose(std::move(replaced));
    // The lines of the data replaced: a large file's bytes, freed there too.
    work_->dispose(std::exchange(herkunftSource_, nullptr));
}

// ---------------------------------------------------------------------------
// The optimized copy

void TForm1::Button12Click() {
    runGuarded([this] { Optimieren(); }, [this] { hideProgressAfterError(); });
}

void TForm1::Optimieren() {
    if (work_->running) return;
    // The copy is of the file whose data are loaded: the button waits for
    // a load.
    if (Data.ObjectList.empty() || Datei.empty()) return;
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    OptimizeOptions options;
    options.dataFile = Datei;
    workStarted(false);
    // The loaded data stay as they are: the copy is read by the next load.
    work_->start([options](const ProgressFn& progress, const std::function<void()>&, WorkOutcome& outcome) {
        outcome.copyMessage = writeOptimizedCopy(options, progress).message;
    });
}

void TForm1::copyEnded() {
    const std::shared_ptr<WorkOutcome> outcome = std::move(work_->outcome);
    runGuarded(
        [&] {
            workFinished();
            // The bar must not stand at its last step while the box waits.
            ProgressBar1->hide();
            if (outcome->error) std::rethrow_exception(outcome->error);
            dialogs().message(QString::fromStdString(outcome->copyMessage));
        },
        [this] { hideProgressAfterError(); });
}

// ---------------------------------------------------------------------------
// The worker

bool TForm1::workRunning() const {
    return work_->running;
}

bool TForm1::editLoadRunning() const {
    return work_->running && work_->editLoad;
}

bool TForm1::loadRunning() const {
    return work_->running && work_->load;
}

bool TForm1::waitForWork(int timeoutMs) {
    if (!work_->running) return true;
    QEventLoop loop;
    connect(this, &TForm1::workEnded, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return !work_->running;
}

void TForm1::workStarted(bool load) {
    work_->load = load;
    work_->editLoad = false;
    statusBar()->clearMessage();
    // Another load or copy must wait for this one; the export shares the bar.
    for (QPushButton* button : {Button4, Button12, Button15}) button->setEnabled(false);
    if (!load) return;
    // Searching, evaluating, exporting and the tour need the data, which are
    // being replaced.
    work_->button1Before = Button1->isEnabled();
    for (QPushButton* button :
         {Button1, Button2, Button3, Button5, Button6, Button8, Button9, Button10, Button11, Button13})
        button->setEnabled(false);
}

void TForm1::workFinished() {
    work_->running = false;
    for (QPushButton* button : {Button4, Button15}) button->setEnabled(true);
    Button12->setEnabled(!Data.ObjectList.empty());
    if (!work_->load) return;
    for (QPushButton* button : {Button2, Button3, Button5, Button6, Button8, Button9, Button10, Button11, Button13})
        button->setEnabled(true);
    Button1->setEnabled(work_->button1Before);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!mayDropEdits(QStringLiteral("Trotzdem schließen und die Änderungen verwerfen?"))) {
        event->ignore();
        return;
    }
    // The worker stops at its next step; nothing it made is put in place.
    work_->closing = true;
    work_->watcher.cancel();
    QMainWindow::closeEvent(event);
}

void TForm1::showStatus(const QString& text) {
    statusBar()->showMessage(text);
}
