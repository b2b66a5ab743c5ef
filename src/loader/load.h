#pragma once
// One whole load of the data file without the window: read, scan, resolve,
// write the list files. The result is a complete new set of registries;
// the caller puts it in place only when the load has completed.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "loader/data_file.h"
#include "loader/notes.h"
#include "model/registries.h"

// The data file (or its copy) could not be read. The window shows its own
// message before the error itself.
class DataFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline const char* const kDataFileUnreadableMessage =
    "Die Datei konnte nicht geladen werden.\r\nBitte Schlie\xC3\x9F" "en Sie die Datei, falls diese im Moment ge\xC3\xB6" "ffnet ist.";

struct CategoryLists;

// Called with the new position (1 to 1000) at most 1000 times per load.
using ProgressFn = std::function<void(int)>;

struct LoadOptions {
    std::string dataFile;            // Datei
    std::string variablen = kVariablen;  // folder of NuggetList.txt, the list files and Kopien/
    bool writeListFiles = true;
    // Whether an optimized copy at the copy path stands in for the file.
    bool useCopy = true;
    // Collects the notes of the load and, with the list files, writes them
    // to "Hinweise.txt"; none are collected without it.
    LoadNotes* notes = nullptr;
    // When set, receives the category lists of this load (the content of
    // the list files), whether or not they are written.
    CategoryLists* categoryLists = nullptr;
};

struct LoadResult {
    std::unique_ptr<Registries> data;
    // Empty when every list file was written. Otherwise the message for the
    // user: the folder, the files not written, why, and what it means. The
    // data are complete all the same: the lists only serve the completion
    // of object names.
    std::string listFilesProblem;
};

// Throws DataFileError when the file cannot be read, FileError when
// NuggetList.txt cannot be read, std::runtime_error for errors in the data.
// List files that cannot be written are reported in the result.
LoadResult loadDataWithReport(const LoadOptions& options, const ProgressFn& progress = {});

// The same for callers without a user to tell: a list file that cannot be
// written throws FileError with the message.
std::unique_ptr<Registries> loadData(const LoadOptions& options, const ProgressFn& progress = {});
