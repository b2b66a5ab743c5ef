#include "loader/load.h"

#include <filesystem>
#include <utility>

#include "loader/data_file.h"
#include "loader/heap.h"
#include "loader/resolve.h"
#include "loader/scanner.h"
#include "loader/text_file.h"

namespace {

// Writes every list file it can; a file that cannot be written must not
// keep the others from being written. Returns the message for the user, or
// an empty text when all were written.
std::string writeListFiles(const std::string& folder, const CategoryLists& lists) {
    const std::pair<const char*, const StringList*> files[] = {
        {"Test.txt", &lists.Test},           {"Alle.txt", &lists.ObjectText},  {"Eggs.txt", &lists.Eggs},
        {"Geb\xC3\xA4" "ude.txt", &lists.Structure}, {"Einheiten.txt", &lists.Einheiten},
        {"Horden.txt", &lists.Horden},       {"Helden.txt", &lists.Helden},     {"Sonstige.txt", &lists.Sonstiges},
        {"Ohne Eggs.txt", &lists.OhneEggs},
    };
    std::string failed;
    std::string firstReason;
    for (const auto& [name, list] : files) {
        try {
            writeTextLines(folder + name, *list);
        } catch (const FileError& e) {
            failed += failed.empty() ? "" : ", ";
            failed += name;
            if (firstReason.empty()) firstReason = e.what();
        }
    }
    if (failed.empty()) return {};
    std::error_code ignored;
    std::string shownFolder = std::filesystem::absolute(folder.empty() ? "." : folder, ignored).lexically_normal().string();
    if (shownFolder.empty()) shownFolder = folder;
    if (shownFolder.size() > 1 && shownFolder.back() == '/') shownFolder.pop_back();
    return "Die Namenslisten konnten im Ordner \"" + shownFolder + "\" nicht gespeichert werden.\r\n"
           "Nicht gespeichert: " + failed + "\r\n" + firstReason + "\r\n\r\n"
           "Die Daten sind vollst\xC3\xA4ndig geladen; Suche und Auswertung sind m\xC3\xB6glich. "
           "Die Namenslisten f\xC3\xBCr die Vervollst\xC3\xA4ndigung der Objektnamen sind aber nicht verf\xC3\xBCgbar "
           "oder stammen noch von einer fr\xC3\xBCheren Ladung.";
}

}  // namespace

LoadResult loadDataWithReport(const LoadOptions& options, const ProgressFn& progress) {
    StringList nuggetList;
    for (auto& keyword : readTextLines(options.variablen + "NuggetList.txt"))
        if (!keyword.empty()) nuggetList.push_back(std::move(keyword));

    const std::string copy = copyPathIn(options.variablen, options.dataFile);
    const bool readingCopy = options.useCopy && fileExists(copy);
    const std::string& source = readingCopy ? copy : options.dataFile;
    FileBuffer file;
    try {
        if (source.empty()) throw FileError("Es ist keine Datei ausgew\xC3\xA4hlt.");
        file = FileBuffer::read(source);
    } catch (const FileError& e) {
        throw DataFileError(e.what());
    }

    prepareHeapForLoad(2 * file.view().size());
    auto data = std::make_unique<Registries>();
    data->Source = stampOf(source);
    data->Source.Copy = readingCopy;
    CategoryLists lists;
    {
        Scanner scanner(*data, lists, nuggetList);
        if (options.notes) options.notes->expectLines(file.lineCount());
        scanner.collectNotes(options.notes);
        // A copy begins with the first macro of the data file, so its first
        // line is data, not the line a data file opens with.
        scanner.scan(file.view(), file.lineCount(), progress, readingCopy ? 0 : 1);
    }
    // The lines are no longer needed; free them before the links are made.
    file.release();
    const RegistryIndex index(*data);
    resolveReferences(*data, index);
    if (options.notes) options.notes->finish(*data, index, options.dataFile, source);
    LoadResult result;
    if (options.writeListFiles) {
        result.listFilesProblem = writeListFiles(options.variablen, lists);
        // Like the name lists, a notes file that cannot be written costs the
        // file, not the data or the notes in the window.
        if (options.notes) {
            try {
                writeNotesFile(options.variablen + "Hinweise.txt", *options.notes);
            } catch (const FileError& e) {
                if (!result.listFilesProblem.empty()) result.listFilesProblem += "\r\n\r\n";
                result.listFilesProblem += std::string("Die Hinweise konnten nicht gespeichert werden.\r\n") + e.what();
            }
        }
    }
    if (options.categoryLists) *options.categoryLists = std::move(lists);
    result.data = std::move(data);
    return result;
}

std::unique_ptr<Registries> loadData(const LoadOptions& options, const ProgressFn& progress) {
    LoadResult result = loadDataWithReport(options, progress);
    if (!result.listFilesProblem.empty()) throw FileError(result.listFilesProblem);
    return std::move(result.data);
}
