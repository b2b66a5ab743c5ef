#pragma once
// One whole load of the data without the window: the data source (a file,
// its optimized copy or a mod folder) gives the lines, the load turns them
// into registries and notes and writes nothing; the callers write the list
// files and the notes file (writeLoadFiles). The result is a complete new
// set of registries; the caller puts it in place only when the load has
// completed.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "loader/data_file.h"
#include "loader/data_source.h"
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

    // The list of a list file's name without ".txt" ("Alle", "Einheiten",
    // ...), as a name edit's category names it; null for any other name.
    const StringList* named(std::string_view listName) const;
    // Each list with the name of its file, in the order they are written.
    std::vector<std::pair<std::string_view, const StringList*>> files() const;
};

// Called with the new position (1 to 1000) at most 1000 times per load.
using ProgressFn = std::function<void(int)>;

struct LoadOptions {
    std::string dataFile;            // Datei
    std::string variablen = kVariablen;  // folder of NuggetList.txt, the list files and Kopien/
    // For loadData: write the list files (and with notes "Hinweise.txt")
    // after the load. loadDataWithReport never writes.
    bool writeListFiles = true;
    // Whether an optimized copy at the copy path stands in for the file. Only
    // a copy whose record matches the file does; any other is passed over.
    bool useCopy = true;
    // Collects the notes of the load; none are collected without it.
    LoadNotes* notes = nullptr;
    // The language folder of a mod's string tables; empty: the default.
    std::string language = {};
    // When set, receives the category lists of this load (the content of
    // the list files), whether or not they are written.
    CategoryLists* categoryLists = nullptr;
    // Files read from memory instead of the disk (edited lines); with any,
    // no optimized copy stands in for the data.
    const FileBytes* editedFiles = nullptr;
};

struct LoadResult {
    std::unique_ptr<Registries> data;
    // The name lists of this load, for writeLoadFiles.
    CategoryLists lists;
    // Set by the caller that wrote the list files: empty when every one was
    // written, else what writeLoadFiles said.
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
// Writes nothing.
LoadResult loadDataWithReport(const LoadOptions& options, const ProgressFn& progress = {});

// Writes the name lists into `variablen` and, with notes, "Hinweise.txt".
// Every file it can: one that cannot be written must not keep the others
// from being written. Returns the message for the user (the folder, the
// files not written, why, and what it means; the data are complete all the
// same, the lists only serve the completion of object names), or an empty
// text when all were written. A file among `loaded` (filesOfLoad: a data
// file kept in that folder under a list's name) is not written. `line`,
// when given, gets the same in one line (the files not written and why the
// first was not), or an empty text.
std::string writeLoadFiles(const std::string& variablen, const CategoryLists& lists, const LoadNotes* notes,
                           const std::vector<std::string>& loaded = {}, std::string* line = nullptr);

// The load and, with `writeListFiles`, the files, for callers without a user
// to tell: a file that cannot be written throws FileError with the message.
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
    // How the lines of a folder or of #include files lie; empty for the
    // lines of one file.
    std::shared_ptr<const LineMap> map;
    std::vector<std::size_t> fileStarts;
    std::vector<SourceProblem> problems;
    std::vector<TStringEntry> strings;  // of the string-table files, after the data's own
    // The stamp of what was read; unset (empty path), the data file's now.
    SourceStamp stamp;
};
// The source of one file's own lines, or of its optimized copy.
inline LoadSource fileSource(std::string dataFile, std::string copy = {}) {
    LoadSource source;
    source.dataFile = std::move(dataFile);
    source.copy = std::move(copy);
    return source;
}
std::unique_ptr<Registries> loadText(std::string_view text, std::size_t lineCount, const StringList& nuggetList,
                                     const LoadSource& source, CategoryLists& lists, LoadNotes* notes = nullptr,
                                     const ProgressFn& progress = {}, const std::function<void()>& textDone = {});
