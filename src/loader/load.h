#pragma once
// One whole load of the data file without the window: read, scan, resolve,
// write the list files. The result is a complete new set of registries;
// the caller puts it in place only when the load has completed.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "loader/data_file.h"
#include "loader/load_error.h"
#include "loader/notes.h"
#include "model/registries.h"

// The data file (or its copy) could not be read. The window shows its own
// message before the error itself.
class DataFileError : public LoadError {
public:
    using LoadError::LoadError;
};

inline const char* const kDataFileUnreadableMessage =
    "Die Datei konnte nicht geladen werden.\r\nBitte Schlie\xC3\x9F" "en Sie die Datei, falls diese im Moment ge\xC3\xB6" "ffnet ist.";

// The name lists written as files at the end of a load.
struct CategoryLists {
    StringList Test;
    StringList ObjectText;
    StringList Eggs;
    StringList OhneEggs;
    StringList Structure;
    StringList Einheiten;
    StringList Horden;
    StringList Helden;
    StringList Sonstiges;
};

// Called with the new position (1 to 1000) at most 1000 times per load.
using ProgressFn = std::function<void(int)>;

struct LoadOptions {
    std::string dataFile;            // Datei
    std::string variablen = kVariablen;  // folder of NuggetList.txt, the list files and Kopien/
    bool writeListFiles = true;
    // Whether an optimized copy at the copy path stands in for the file. Only
    // a copy whose record matches the file does; any other is passed over.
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
    // Not empty when an optimized copy was found that no longer fits the
    // data file: the file itself was read, and this tells the user so.
    std::string copyNotice;
    // The file whose lines were read: the data file or its copy.
    std::string fileRead;
};

// Throws DataFileError when the file cannot be read, FileError when
// NuggetList.txt cannot be read, LoadError for errors in the data (naming
// the file, the line and the block) and for a file without any object.
// List files that cannot be written are reported in the result.
LoadResult loadDataWithReport(const LoadOptions& options, const ProgressFn& progress = {});

// Writes the name lists of a load and, when `options.notes` is set, its
// notes file; returns what LoadResult::listFilesProblem holds. For a caller
// that loads without writing and decides afterwards whether to keep it.
std::string writeLoadFiles(const LoadOptions& options, const CategoryLists& lists);

// The same for callers without a user to tell: a list file that cannot be
// written throws FileError with the message.
std::unique_ptr<Registries> loadData(const LoadOptions& options, const ProgressFn& progress = {});

// The keywords of "NuggetList.txt" in the folder; throws FileError.
StringList readNuggetList(const std::string& variablen);

// The scan and the resolution of the whole text of a data file or of its
// copy, as every load does them. `dataFile` and `copy` (empty when the data
// file itself is read) name the text in errors. `textDone` is called when
// the text is no longer needed. Throws LoadError.
struct LoadSource {
    std::string dataFile;
    std::string copy;
};
std::unique_ptr<Registries> loadText(std::string_view text, std::size_t lineCount, const StringList& nuggetList,
                                     const LoadSource& source, CategoryLists& lists, LoadNotes* notes = nullptr,
                                     const ProgressFn& progress = {}, const std::function<void()>& textDone = {});
