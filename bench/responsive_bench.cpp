// brumlok-responsive-bench <Art> <Datendatei> [Läufe=3]
//
// How the window stays responsive while it loads, and what the worker
// thread costs the load. Each process starts with a fresh heap, as the
// program does; the first load of a process is the one a start makes, the
// later ones those of "Andere Datei auswählen". bench/responsive runs the
// three kinds in turns and takes the medians.
//
//   fenster   the real window (offscreen) loads the file as at start: a
//             timer ticking every millisecond records the longest wait of
//             the event loop from the start of the load until the new data
//             are in place and the old ones destroyed, and the longest time
//             the window's thread itself worked between two ticks (on a
//             busy machine a wait also holds the time the thread waited for
//             a processor); timed from the start to the new data in place.
//   arbeiter  the load alone on the window's worker thread, as the window
//             runs it (one kept thread of its own), timed from handing it
//             over to its result.
//   haupt     the load alone on the main thread, as the window ran it before.
//   eigen     as "arbeiter", but the worker allocates from a heap of its
//             own, as threads do unless the program shares the main heap
//             (shareOneHeapAmongThreads).
//
// Each run collects the notes, as the window does; the list files are
// written into a fresh working folder. As in the window, the data of the
// run before stay in use while a load runs: a later load finds a heap
// that holds them, and replaces them only once it has ended.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLabel>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/form1.h"
#include "loader/heap.h"
#include "loader/load.h"
#include "loader/notes.h"
#include "model/registries.h"
#include "working_folder.h"

namespace {

class NoBoxes : public Dialogs {
public:
    void message(const QString& text) override { throw std::runtime_error("Meldung: " + text.toStdString()); }
    void error(const QString& text) override { throw std::runtime_error("Fehler: " + text.toStdString()); }
};

struct Run {
    double seconds = 0;
    double longestWaitMs = 0;
    std::size_t objects = 0;
};

// Processor time of the whole process (all threads, system time included)
// and its page faults: on a shared machine they say more than the clock.
struct Usage {
    double cpu = 0;
    long faults = 0;
    static Usage now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_minflt + usage.ru_majflt};
    }
};

LoadResult loadAsTheWindowDoes(const std::string& file, const ProgressFn& progress) {
    LoadNotes notes;
    LoadOptions options;
    options.dataFile = file;
    options.notes = &notes;
    return loadDataWithReport(options, progress);
}

// The data in use stay while a load runs, as in the window, and are
// replaced by the new ones once it has ended (outside the timed span).
std::shared_ptr<LoadResult> inUse;

Run onTheMainThread(const std::string& file) {
    QElapsedTimer clock;
    clock.start();
    auto loaded = std::make_shared<LoadResult>(loadAsTheWindowDoes(file, [](int) {}));
    Run run{clock.nsecsElapsed() / 1e9, 0, loaded->data->ObjectList.size()};
    // Destroyed where the window destroyed replaced data before.
    inUse = std::move(loaded);
    return run;
}

// The window's arrangement: one pool thread that is kept, the progress
// through a QPromise.
Run onTheWorker(QThreadPool& thread, const std::string& file) {
    QElapsedTimer clock;
    clock.start();
    std::shared_ptr<LoadResult> result = std::make_shared<LoadResult>();
    QFuture<void> future = QtConcurrent::run(&thread, [file, result](QPromise<void>& promise) {
        promise.setProgressRange(0, 1000);
        *result = loadAsTheWindowDoes(file, [&promise](int position) { promise.setProgressValue(position); });
    });
    future.waitForFinished();
    Run run{clock.nsecsElapsed() / 1e9, 0, result->data->ObjectList.size()};
    // Destroyed where the window destroys replaced data.
    std::swap(inUse, result);
    QtConcurrent::run(&thread, [replaced = std::move(result)]() mutable { replaced.reset(); }).waitForFinished();
    return run;
}

// Processor time of the calling thread: what the user-interface thread
// itself worked between two ticks, as against the time it waited for a
// processor on a busy machine.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

Run inTheWindow(TForm1& form, const std::string& file, double& longestWork) {
    QElapsedTimer sinceTick;
    double longest = 0;
    double cpuAtTick = threadCpuMs();
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
        const double cpu = threadCpuMs();
        longestWork = std::max(longestWork, cpu - cpuAtTick);
        cpuAtTick = cpu;
    });
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    cpuAtTick = threadCpuMs();
    ticker.start();
    form.loadDataSource(file);
    if (!form.waitForWork(600000)) throw std::runtime_error("Die Ladung endet nicht.");
    const double seconds = clock.nsecsElapsed() / 1e9;
    // The replaced data are destroyed on the worker meanwhile; the window
    // keeps answering through that too.
    QEventLoop after;
    QTimer::singleShot(300, &after, &QEventLoop::quit);
    after.exec();
    ticker.stop();
    return {seconds, longest, form.data().ObjectList.size()};
}

double peakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

int usage() {
    std::fprintf(stderr, "Aufruf: brumlok-responsive-bench fenster|arbeiter|eigen|haupt <Datendatei> [Läufe=3]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) return usage();
    const std::string kind = argv[1];
    if (kind != "fenster" && kind != "arbeiter" && kind != "haupt" && kind != "eigen") return usage();
    // As the program does it, before any thread is started.
    if (kind != "eigen") shareOneHeapAmongThreads();
    const std::string file = std::filesystem::absolute(argv[2]).string();
    const int runs = argc == 4 ? std::max(1, std::atoi(argv[3])) : 3;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    try {
        WorkingFolder folder;
        QApplication app(argc, argv);
        NoBoxes boxes;
        setDialogs(&boxes);
        std::unique_ptr<TForm1> form;
        QThreadPool thread;
        thread.setMaxThreadCount(1);
        thread.setExpiryTimeout(-1);
        // The program on a desktop has threads besides its own (Qt's, for
        // the display): once there are several, every heap operation locks.
        // The loads on the main thread are measured so as well.
        if (!qEnvironmentVariableIsSet("BRUMLOK_EIN_THREAD")) QtConcurrent::run(&thread, [] {}).waitForFinished();
        if (kind == "fenster") {
            form = std::make_unique<TForm1>();
            form->startTimer->stop();
            form->show();
            QApplication::processEvents();
        }
        for (int i = 0; i < runs; ++i) {
            const Usage before = Usage::now();
            double longestWork = 0;
            const Run run = kind == "haupt"     ? onTheMainThread(file)
                            : kind == "fenster" ? inTheWindow(*form, file, longestWork)
                                                : onTheWorker(thread, file);
            const Usage after = Usage::now();
            // One line per run for the script: kind run seconds longest-wait-ms objects
            // processor-seconds page-faults longest-work-of-the-window-between-ticks-ms
            std::printf("ERGEBNIS\t%s\t%d\t%.4f\t%.1f\t%zu\t%.4f\t%ld\t%.1f\n", kind.c_str(), i + 1, run.seconds,
                        run.longestWaitMs, run.objects, after.cpu - before.cpu, after.faults - before.faults,
                        longestWork);
        }
        std::printf("SPITZE\t%s\t%.1f\n", kind.c_str(), peakResidentMb());
        inUse.reset();
        form.reset();
        setDialogs(nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
