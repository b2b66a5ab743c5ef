#include "commands/export_file.h"

#include "search/name_suggestions.h"


std::unique_ptr<Registries> loadForExport(LoadOptions load, CategoryLists& lists) {
    load.writeListFiles = false;
    // A copy's name tells only when some file was last read, so two data
    // files may meet the same copy; a comparison would then find no change.
    load.useCopy = false;
    load.categoryLists = &lists;
    try {
        return loadData(load);
    } catch (const LoadError& e) {
        throw LoadFailure(e.what());  // names the file and the line
    } catch (const std::exception& e) {
        throw LoadFailure("Fehler beim Laden von \"" + load.dataFile + "\": " + germanText(e));
    }
}

bool nameTarget(ExportOptions& options, const Registries& data) {
    if (options.Target.empty()) return true;
    const search::ObjectLookup found = search::lookUpObject(data, options.Target);
    if (found.Name.empty()) return false;
    options.Target = found.Name;
    return true;
}

void requireTarget(ExportOptions& options, const Registries& data) {
    if (nameTarget(options, data)) return;
    throw OptionError("Das Ziel \"" + options.Target + "\" gibt es in der Datei nicht." +
                      search::notFoundText(search::lookUpObject(data, options.Target), options.Target));
}

ExportTable exportDataFile(const LoadOptions& load, std::string_view category, const ExportOptions& options,
                           KeptRegistries* keep) {
    CategoryLists lists;
    std::unique_ptr<Registries> data = loadForExport(load, lists);
    ExportOptions named = options;
    requireTarget(named, *data);
    checkOptionsFit({data.get()}, named);
    ExportTable table = exportObjects(*data, categoryObjects(lists, category), named);
    if (keep) keep->push_back(std::move(data));
    return table;
}
