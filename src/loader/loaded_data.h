#pragma once
// The data of one load as one value: the registries, the category lists,
// the notes and where they came from. A load or an edit makes a new one;
// every view and worker holds the one it reads for as long as it reads it,
// so a later load never pulls data from under a reader, and nothing is
// copied to keep them steady.

#include <memory>
#include <string>

#include "loader/data_source.h"
#include "loader/load.h"
#include "loader/notes.h"
#include "model/registries.h"

// The lines as written for the Herkunft pages (commands/herkunft_file.h).
struct HerkunftSource;

struct LoadedData {
    Registries registries;
    // The name lists the list files were written from.
    CategoryLists lists;
    // Never null.
    std::shared_ptr<const LoadNotes> notes = std::make_shared<const LoadNotes>();
    // The data file or mod folder as the user chose it; empty before the
    // first load.
    std::string source;
    // The edited bytes these data were read with; null when they are the
    // files on disk.
    std::shared_ptr<const FileBytes> editedFiles;
    // Read beside a load of edited bytes, where they are at hand; otherwise
    // null, and the window reads them when a Herkunft page is first shown.
    std::shared_ptr<const HerkunftSource> herkunftLines;
};

using SharedData = std::shared_ptr<const LoadedData>;
