// The loads and the optimized copy run on one worker thread while the
// window keeps painting and answering; what they make is put in place on
// the user-interface thread, and only when they succeeded.
#include "app/load_controller.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <utility>

#include "app/guard.h"
#include "commands/herkunft_file.h"
#include "loader/loaded_files.h"
#include "loader/optimize.h"

namespace {

// Thrown by the worker's progress step once the work is to stop.
struct WorkCancelled {};

// What the worker hands back. Written by the worker only, read on the
// user-interface thread only after the worker has finished.
struct Outcome {
    std::exception_ptr error;
    bool dataFileUnreadable = false;
    SharedData data;
    std::string copyNotice;
    std::string listFilesProblem;
    std::string copyMessage;
};

}  // namespace

struct LoadController::Worker {
    // One thread that stays: every load and copy runs on it, and the data
    // a load replaces are destroyed there too, in order, before the next
    // load starts.
    QThreadPool thread;
    QFutureWatcher<void> watcher;
    std::shared_ptr<Outcome> outcome;

    Worker() {
        thread.setMaxThreadCount(1);
        thread.setExpiryTimeout(-1);
    }

    // `checkpoint` throws once the work is to stop: a job calls it before
    // it writes anything.
    using Job = std::function<void(const ProgressFn&, const std::function<void()>& checkpoint, Outcome&)>;
    void start(Job job) {
        outcome = std::make_shared<Outcome>();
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

LoadController::LoadController(QObject* parent)
    : QObject(parent), worker_(std::make_unique<Worker>()), data_(std::make_shared<const LoadedData>()) {
    connect(&worker_->watcher, &QFutureWatcher<void>::progressValueChanged, this, &LoadController::progressChanged);
    connect(&worker_->watcher, &QFutureWatcher<void>::finished, this, [this] {
        // The steps reach the bar at most 25 times a second; the last one
        // may not have come yet.
        emit progressChanged(worker_->watcher.progressValue());
        // A handler waiting in a box may hold on to the data in use: the new
        // ones take their place only once it has returned.
        whenNoHandlerRuns(this, [this] { finished(); });
    });
}

LoadController::~LoadController() {
    // Nothing the worker hands back after this may reach anyone.
    worker_->watcher.disconnect();
    worker_->watcher.cancel();
    worker_->thread.waitForDone();
}

bool LoadController::load(LoadRequest request) {
    if (busy() || closing_) return false;
    request_ = std::move(request);
    running_ = request_.forEdits ? Work::EditLoad : Work::Load;
    clock_.start();
    emit workStarted(running_);
    LoadOptions options;
    options.dataFile = request_.source;
    options.language = request_.language;
    // The files on disk after an edit are read again, never the optimized
    // copy, which they outdate.
    options.useCopy = !request_.forEdits;
    worker_->start([options, request = request_](const ProgressFn& progress, const std::function<void()>& checkpoint,
                                                  Outcome& outcome) mutable {
        auto notes = std::make_shared<LoadNotes>();
        options.notes = notes.get();
        if (request.edited) options.editedFiles = request.edited.get();
        LoadResult loaded = loadDataWithReport(options, progress);
        auto data = std::make_shared<LoadedData>();
        data->registries = std::move(*loaded.data);
        data->lists = std::move(loaded.lists);
        data->notes = std::move(notes);
        data->source = request.source;
        outcome.copyNotice = std::move(loaded.copyNotice);
        if (request.forEdits) {
            if (request.edited && !request.edited->empty()) data->editedFiles = request.edited;
            // The lines the edited data came from: the bytes are at hand here.
            data->herkunftLines = readHerkunftSource(data->registries, request.edited.get());
        } else {
            // The name lists and the notes file are written here, not by the
            // load: a load stopped meanwhile writes nothing.
            checkpoint();
            outcome.listFilesProblem =
                writeLoadFiles(options.variablen, data->lists, data->notes.get(),
                               filesOfLoad(data->registries, loaded.fileRead));
        }
        outcome.data = std::move(data);
    });
    return true;
}

bool LoadController::writeCopy(std::string dataFile) {
    if (busy() || closing_) return false;
    running_ = Work::Copy;
    clock_.start();
    emit workStarted(running_);
    OptimizeOptions options;
    options.dataFile = std::move(dataFile);
    worker_->start([options](const ProgressFn& progress, const std::function<void()>&, Outcome& outcome) {
        outcome.copyMessage = writeOptimizedCopy(options, progress).message;
    });
    return true;
}

void LoadController::restore(SharedData data, std::uint64_t tag) {
    replace(std::move(data));
    LoadSummary summary;
    summary.forEdits = true;
    summary.restored = true;
    summary.tag = tag;
    emit dataReplaced(data_, summary);
}

void LoadController::putInPlace(SharedData data) {
    replace(std::move(data));
    emit dataReplaced(data_, LoadSummary{});
}

void LoadController::replace(SharedData data) {
    worker_->dispose(std::exchange(data_, std::move(data)));
}

void LoadController::finished() {
    const std::shared_ptr<Outcome> outcome = std::move(worker_->outcome);
    const Work work = std::exchange(running_, Work::None);
    if (closing_) {
        // Nothing of it is kept.
        worker_->dispose(std::move(outcome));
        emit workEnded();
        return;
    }
    if (work == Work::Copy) {
        emit copyWritten(QString::fromStdString(outcome->copyMessage), outcome->error);
    } else if (outcome->error || !outcome->data) {
        emit loadFailed(outcome->error, outcome->dataFileUnreadable, work == Work::EditLoad, request_.tag);
    } else {
        replace(std::move(outcome->data));
        LoadSummary summary;
        summary.forEdits = work == Work::EditLoad;
        summary.tag = request_.tag;
        summary.elapsedMs = clock_.elapsed();
        summary.copyNotice = std::move(outcome->copyNotice);
        summary.listFilesProblem = std::move(outcome->listFilesProblem);
        emit dataReplaced(data_, summary);
    }
    emit workEnded();
}

void LoadController::cancel() {
    closing_ = true;
    worker_->watcher.cancel();
}

bool LoadController::waitForWork(int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    // Work that follows the end of other work (the edits' next load) is
    // waited for too.
    while (busy() && waited.elapsed() < timeoutMs) {
        QEventLoop loop;
        connect(this, &LoadController::workEnded, &loop, &QEventLoop::quit);
        QTimer::singleShot(static_cast<int>(timeoutMs - waited.elapsed()), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return !busy();
}
