#include "loader/load.h"

#include "loader/data_file.h"
#include "loader/heap.h"
#include "loader/resolve.h"
#include "loader/scanner.h"
#include "loader/text_file.h"

namespace {

void writeListFiles(const std::string& folder, const CategoryLists& lists) {
    // This order is kept so that a failure leaves the earlier files written.
    writeTextLines(folder + "Test.txt", lists.Test);
    writeTextLines(folder + "Alle.txt", lists.ObjectText);
    writeTextLines(folder + "Eggs.txt", lists.Eggs);
    writeTextLines(folder + "Geb\xC3\xA4" "ude.txt", lists.Structure);
    writeTextLines(folder + "Einheiten.txt", lists.Einheiten);
    writeTextLines(folder + "Horden.txt", lists.Horden);
    writeTextLines(folder + "Helden.txt", lists.Helden);
    writeTextLines(folder + "Sonstige.txt", lists.Sonstiges);
    writeTextLines(folder + "Ohne Eggs.txt", lists.OhneEggs);
}

}  // namespace

std::unique_ptr<Registries> loadData(const LoadOptions& options, const ProgressFn& progress) {
    StringList nuggetList;
    for (auto& keyword : readTextLines(options.variablen + "NuggetList.txt"))
        if (!keyword.empty()) nuggetList.push_back(std::move(keyword));

    const std::string copy = copyPathIn(options.variablen, options.dataFile);
    const bool readingCopy = fileExists(copy);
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
    CategoryLists lists;
    {
        Scanner scanner(*data, lists, nuggetList);
        // A copy begins with the first macro of the data file, so its first
        // line is data, not the line a data file opens with.
        scanner.scan(file.view(), file.lineCount(), progress, readingCopy ? 0 : 1);
    }
    // The lines are no longer needed; free them before the links are made.
    file.release();
    resolveReferences(*data);
    if (options.writeListFiles) writeListFiles(options.variablen, lists);
    if (options.categoryLists) *options.categoryLists = std::move(lists);
    return data;
}
