#include "loader/load.h"

#include <filesystem>
#include <unordered_set>
#include <utility>

#include "loader/copy_record.h"
#include "loader/data_file.h"
#include "loader/heap.h"
#include "loader/loaded_files.h"
#include "loader/platform.h"
#include "loader/resolve.h"
#include "loader/scanner.h"
#include "loader/text_file.h"

std::vector<std::pair<std::string_view, const StringList*>> CategoryLists::files() const {
    return {
        {"Test", &Test},           {"Alle", &ObjectText},  {"Eggs", &Eggs},
        {"Geb\xC3\xA4" "ude", &Structure}, {"Einheiten", &Einheiten},
        {"Horden", &Horden},       {"Helden", &Helden},     {"Sonstige", &Sonstiges},
        {"Ohne Eggs", &OhneEggs},
    };
}

const StringList* CategoryLists::named(std::string_view listName) const {
    for (const auto& [name, list] : files())
        if (name == listName) return list;
    return nullptr;
}

namespace {

// Writes every list file it can; a file that cannot be written must not
// keep the others from being written. Returns the message for the user, or
// an empty text when all were written; `failed` gets the names of the files
// not written, `firstReason` why the first of them was not. A file among
// `loaded` is not written.
std::string writeListFiles(const std::string& folder, const CategoryLists& lists, const std::vector<std::string>& loaded,
                           std::string& failed, std::string& firstReason) {
    for (const auto& [listName, list] : lists.files()) {
        const std::string name = std::string(listName) + ".txt";
        try {
            refuseLoadedFile(folder + name, loaded);
            writeTextLines(folder + name, *list);
        } catch (const FileError& e) {
            failed += failed.empty() ? "" : ", ";
            failed += name;
            if (firstReason.empty()) firstReason = e.what();
        }
    }
    if (failed.empty()) return {};
    std::error_code ignored;
    std::string shownFolder =
        platform::fromPath(std::filesystem::absolute(platform::toPath(folder.empty() ? "." : folder), ignored).lexically_normal());
    if (shownFolder.empty()) shownFolder = folder;
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    if (shownFolder.size() > 1 && (shownFolder.back() == '/' || shownFolder.back() == separator)) shownFolder.pop_back();
    return "Die Namenslisten konnten im Ordner \"" + shownFolder + "\" nicht gespeichert werden.\r\n"
           "Nicht gespeichert: " + failed + "\r\n" + firstReason + "\r\n\r\n"
           "Die Daten sind vollst\xC3\xA4ndig geladen; Suche und Auswertung sind m\xC3\xB6glich. "
           "Die Namenslisten f\xC3\xBCr die Vervollst\xC3\xA4ndigung der Objektnamen sind aber nicht verf\xC3\xBCgbar "
           "oder stammen noch von einer fr\xC3\xBCheren Ladung.";
}

// "Fehler beim Laden von "daten.ini": " and, for a copy, which copy was read.
std::string errorPrefix(const LoadSource& source) {
    if (source.dataFile.empty()) return "Fehler beim Laden: ";
    std::string text = "Fehler beim Laden von \"" + source.dataFile + "\"";
    if (!source.copy.empty())
        text += " aus der optimierten Kopie \"" + source.copy + "\" (Zeilennummern wie in der Datei)";
    return text + ": ";
}

// Why a text that gave no object is no data file: said as plainly as the
// bytes allow. Runs only after a load found nothing.
std::string noObjectReason(std::string_view text) {
    std::size_t controls = 0;
    bool blank = true;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > ' ') blank = false;
        if (byte == 0 || (byte < ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f')) ++controls;
    }
    if (blank) return "Die Datei ist leer; es wurde kein Object geladen.";
    // Text files hold no control codes besides line breaks and tabs.
    if (controls > 0 && controls * 100 >= text.size())
        return "Die Datei enth\xC3\xA4lt kein einziges Object; sie ist keine Textdatei, sondern enth\xC3\xA4lt "
               "Bin\xC3\xA4rdaten.";
    return "Die Datei enth\xC3\xA4lt kein einziges Object (keine Zeile \"Object Name\"); sie ist wohl keine "
           "Datendatei des Spiels.";
}

// "Zeile 12 (Object X): ..." with the line in the file it stands in.
std::string placed(const LoadSource& source, std::size_t line, std::string_view block, std::string_view lineText_,
                   std::string_view reason) {
    if (!source.map || line == 0) return placeText(line, block, lineText_, reason);
    return lineText(source.map.get(), line) + " " + placeText(0, block, lineText_, reason);
}

// The error at scanned line `line`, with the file and line it stands in.
LoadError errorAt(const LoadSource& source, std::string text, std::size_t line) {
    if (!source.map || line == 0) return LoadError(text, {}, line);
    const LinePlace place = source.map->at(line);
    return LoadError(text, source.map->fileOf(place), place.line);
}

// The header line of the record a resolution error belongs to.
LoadError located(const LoadSource& source, const ResolveError& e, const Registries& data, const BlockLines& blocks) {
    const bool weapon = e.block == ResolveError::Block::Weapon;
    const std::vector<std::size_t>& lines = weapon ? blocks.weapons : blocks.levels;
    const std::size_t line = e.index < lines.size() ? lines[e.index] : 0;
    const std::string block = recordText(data, weapon ? NoteOwner::Weapon : NoteOwner::ExperienceLevel, e.index);
    return errorAt(source, errorPrefix(source) + placed(source, line, block, {}, e.what()), line);
}

}  // namespace

StringList readNuggetList(const std::string& variablen) {
    StringList nuggetList;
    for (auto& keyword : readTextLines(variablen + "NuggetList.txt"))
        if (!keyword.empty()) nuggetList.push_back(std::move(keyword));
    return nuggetList;
}

std::unique_ptr<Registries> loadText(std::string_view text, std::size_t lineCount, const StringList& nuggetList,
                                     const LoadSource& source, CategoryLists& lists, LoadNotes* notes,
                                     const ProgressFn& progress, const std::function<void()>& textDone) {
    // The notes' memory is part of the load's: left out, it would take the
    // room of the records and push them onto pages that fault one by one.
    prepareHeapForLoad(2 * text.size() + (notes ? LoadNotes::expectedBytes(lineCount) : 0));
    auto data = std::make_unique<Registries>();
    // The lines recorded below count in the data file, also when its
    // optimized copy was read (the copy keeps the file's numbering); a trace
    // shown later checks that the file is still the same.
    data->Source = source.stamp.Path.empty() ? stampOf(source.dataFile) : source.stamp;
    data->Source.Copy = !source.copy.empty();
    data->Lines = source.map;
    BlockLines blocks;
    {
        Scanner scanner(*data, lists, nuggetList);
        if (notes) {
            notes->expectLines(lineCount);
            for (const SourceProblem& problem : source.problems)
                notes->sourceProblem(problem.line, problem.name, problem.text, problem.file, problem.folderProblem);
        }
        scanner.collectNotes(notes);
        try {
            scanner.scan(text, lineCount, progress, source.fileStarts);
        } catch (const ScanError& e) {
            throw errorAt(source, errorPrefix(source) + placed(source, e.line, e.block, e.lineText, e.reason), e.line);
        }
        blocks = scanner.releaseBlockLines();
    }
    if (!source.strings.empty()) {
        // A label keeps its first entry, so that the search lists it once.
        std::unordered_set<std::string_view> labels;
        for (const TStringEntry& entry : data->StringTableList) labels.insert(entry.Name);
        std::vector<TStringEntry> added;
        for (const TStringEntry& entry : source.strings)
            if (labels.insert(entry.Name).second) added.push_back(entry);
        data->StringTableList.insert(data->StringTableList.end(), added.begin(), added.end());
    }
    if (data->ObjectList.empty()) throw LoadError(errorPrefix(source) + noObjectReason(text));
    // The lines are no longer needed; free them before the links are made.
    if (textDone) textDone();
    const RegistryIndex index(*data);
    try {
        resolveReferences(*data, index);
    } catch (const ResolveError& e) {
        throw located(source, e, *data, blocks);
    } catch (const std::exception& e) {
        throw LoadError(errorPrefix(source) + germanText(e));
    }
    fileCategories(*data, lists);
    if (notes)
        notes->finish(*data, index, blocks, source.dataFile, source.copy.empty() ? source.dataFile : source.copy,
                      source.map.get());
    return data;
}

LoadResult loadDataWithReport(const LoadOptions& options, const ProgressFn& progress) {
    const StringList nuggetList = readNuggetList(options.variablen);

    LoadResult result;
    LoadSource source = fileSource(options.dataFile);
    // A folder has no copy: its files are read as they are.
    const bool edited = options.editedFiles && !options.editedFiles->empty();
    if (options.useCopy && !edited && !options.dataFile.empty() && !isDataFolder(options.dataFile)) {
        const FoundCopy copy = findCopy(options.variablen, options.dataFile);
        if (copy.state == FoundCopy::State::Current) source.copy = copy.path;
        if (copy.state == FoundCopy::State::Outdated)
            result.copyNotice =
                "Die optimierte Kopie \"" + copy.path +
                "\" passt nicht mehr zur Datei: Die Datei wurde seit dem Erstellen der Kopie ge\xC3\xA4ndert, oder die "
                "Kopie stammt von einer fr\xC3\xBC" "heren Version des Programms. Deshalb wurde die Datei selbst gelesen. "
                "Mit \"Laden Optimieren\" l\xC3\xA4sst sich die Kopie neu erstellen.";
    }
    result.fileRead = source.copy.empty() ? source.dataFile : source.copy;
    SourceText file;
    try {
        if (result.fileRead.empty()) throw FileError("Es ist keine Datei ausgew\xC3\xA4hlt.");
        if (source.copy.empty()) {
            file = readDataSource(result.fileRead, options.language, options.editedFiles);
            source.map = file.map;
            source.fileStarts = std::move(file.fileStarts);
            source.problems = std::move(file.problems);
            source.strings = std::move(file.strings);
            source.stamp = file.stamp;
        } else {
            file.buffer_ = FileBuffer::read(result.fileRead);
            file.lineCount = file.buffer_.lineCount();
        }
    } catch (const FileError& e) {
        throw DataFileError(errorPrefix(source) + e.what());
    }

    result.data = loadText(file.view(), file.lineCount, nuggetList, source, result.lists, options.notes, progress,
                           [&file] { file.release(); });
    if (options.categoryLists) *options.categoryLists = result.lists;
    return result;
}

std::string writeLoadFiles(const std::string& variablen, const CategoryLists& lists, const LoadNotes* notes,
                           const std::vector<std::string>& loaded, std::string* line) {
    std::string failed;
    std::string firstReason;
    std::string problem = writeListFiles(variablen, lists, loaded, failed, firstReason);
    // Like the name lists, a notes file that cannot be written costs the
    // file, not the data or the notes in the window.
    if (notes) {
        try {
            refuseLoadedFile(variablen + "Hinweise.txt", loaded);
            writeNotesFile(variablen + "Hinweise.txt", *notes);
        } catch (const FileError& e) {
            if (!problem.empty()) problem += "\r\n\r\n";
            problem += std::string("Die Hinweise konnten nicht gespeichert werden.\r\n") + e.what();
            failed += failed.empty() ? "" : ", ";
            failed += "Hinweise.txt";
            if (firstReason.empty()) firstReason = e.what();
        }
    }
    if (line) *line = failed.empty() ? std::string() : "Nicht gespeichert: " + failed + ". " + firstReason;
    return problem;
}

std::unique_ptr<Registries> loadData(const LoadOptions& options, const ProgressFn& progress) {
    LoadResult result = loadDataWithReport(options, progress);
    if (options.writeListFiles) {
        const std::string problem =
            writeLoadFiles(options.variablen, result.lists, options.notes, filesOfLoad(*result.data, result.fileRead));
        if (!problem.empty()) throw FileError(problem);
    }
    return std::move(result.data);
}
