#pragma once
// One whole load of the data file without the window: read, scan, resolve,
// write the list files. The result is a complete new set of registries;
// the caller puts it in place only when the load has completed.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "loader/data_file.h"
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
    // When set, receives the category lists of this load (the content of
    // the list files), whether or not they are written.
    CategoryLists* categoryLists = nullptr;
};

// Throws DataFileError when the file cannot be read, FileError for the
// program's own files, std::runtime_error for errors in the data.
std::unique_ptr<Registries> loadData(const LoadOptions& options, const ProgressFn& progress = {});
