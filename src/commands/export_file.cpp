#include "commands/export_file.h"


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

ExportTable exportDataFile(const LoadOptions& load, std::string_view category, const ExportOptions& options,
                           KeptRegistries* keep) {
    CategoryLists lists;
    std::unique_ptr<Registries> data = loadForExport(load, lists);
    checkOptionsFit({data.get()}, options);
    ExportTable table = exportObjects(*data, categoryObjects(lists, category), options);
    if (keep) keep->push_back(std::move(data));
    return table;
}
