#pragma once
// The export of a data file as a command: load it on its own (not the
// window's load), then tabulate a category of it.
//
//     KeptRegistries kept;
//     const ExportTable table = exportDataFile(load, kDefaultCategory, ExportOptions{}, &kept);

#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "loader/load.h"
#include "model/registries.h"
#include "report/export.h"

// A data file that could not be loaded; the text is the load's error.
class LoadFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loads `load.dataFile` without writing the list files (they belong to the
// window's last load) and gives its category lists. Throws LoadFailure
// whose text begins with the file's name.
std::unique_ptr<Registries> loadForExport(LoadOptions load, CategoryLists& lists);

// Registries a caller takes over instead of having them destroyed: a
// command that ends the process right afterwards lets the system take the
// memory back at once, where destroying a large load record by record takes
// a good part of the load's own time.
using KeptRegistries = std::vector<std::unique_ptr<Registries>>;

// Puts into `options.Target` the name of the object it means in `data`:
// its own name (A to Z case ignored), or the name of the one object that
// shows it as its display text. False, the target unchanged, when it means
// none there; true for no target.
bool nameTarget(ExportOptions& options, const Registries& data);
// nameTarget, or OptionError that the target is unknown, with the nearest
// names of `data`.
void requireTarget(ExportOptions& options, const Registries& data);

// Loads and exports the category. The registries go to `keep` when given,
// else they are gone when it returns. Throws OptionError (see
// requireTarget, checkOptionsFit) before it exports.
ExportTable exportDataFile(const LoadOptions& load, std::string_view category, const ExportOptions& options,
                           KeptRegistries* keep = nullptr);
