#pragma once
// Starts the loads of a data source (from disk, or with edited bytes) and
// the optimized copy on one worker thread, cancels them, and says once, with
// one signal, when new data are in place. It knows no window.

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "loader/loaded_data.h"

// What to load.
struct LoadRequest {
    // The data file or mod folder.
    std::string source;
    // The language folder of a mod's string tables; empty: the default.
    std::string language;
    // A reload for the what-if edits: the given bytes stand in for their
    // files (none: the files on disk, after they were written); no optimized
    // copy, no list files.
    bool forEdits = false;
    std::shared_ptr<const FileBytes> edited;
    // Comes back with the result, so that a caller can tell its loads apart.
    std::uint64_t tag = 0;
};

// What the window tells of a load beside its data.
struct LoadSummary {
    bool forEdits = false;
    // Data put back without a load (every edit undone).
    bool restored = false;
    std::uint64_t tag = 0;
    qint64 elapsedMs = 0;
    // A copy that no longer fits its file was passed over.
    std::string copyNotice;
    // What writeLoadFiles said; empty when every list file was written.
    std::string listFilesProblem;
};

class LoadController : public QObject {
    Q_OBJECT
public:
    enum class Work { None, Load, EditLoad, Copy };

    explicit LoadController(QObject* parent = nullptr);
    ~LoadController() override;

    // The data in place: never null (empty data before the first load).
    const SharedData& data() const { return data_; }
    Work running() const { return running_; }
    bool busy() const { return running_ != Work::None; }

    // Starts a load; false when other work runs (one at a time: the caller
    // asks again once `workEnded` has come).
    bool load(LoadRequest request);
    // Writes the optimized copy of `dataFile` (the data stay as they are).
    bool writeCopy(std::string dataFile);
    // Puts data made before in place without a load, as one would have.
    void restore(SharedData data, std::uint64_t tag);
    // Puts data made elsewhere in place, as a load from disk would have:
    // for tests and tools that build their data themselves.
    void putInPlace(SharedData data);
    // Stops the running work at its next step; nothing it made is kept and
    // no signal comes for it. Used when the window closes.
    void cancel();
    // Runs the event loop until the work has ended; false on timeout.
    bool waitForWork(int timeoutMs);

signals:
    // Work has started on the worker.
    void workStarted(Work work);
    void progressChanged(int position);
    // New data are in place: the one signal every view follows.
    void dataReplaced(const SharedData& data, const LoadSummary& summary);
    // A load failed; the data in place stay. `unreadable`: the data file
    // itself could not be read.
    void loadFailed(std::exception_ptr error, bool unreadable, bool forEdits, std::uint64_t tag);
    // The copy is written (message for the user) or failed (error).
    void copyWritten(const QString& message, std::exception_ptr error);
    // Any work has ended and its result is handled.
    void workEnded();

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
    SharedData data_;
    Work running_ = Work::None;
    bool closing_ = false;
    QElapsedTimer clock_;
    LoadRequest request_;
    void finished();
    // Hands the data replaced to the worker to be destroyed: with millions
    // of lines that alone would hold the window for a moment.
    void replace(SharedData data);
};
