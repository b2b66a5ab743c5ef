#pragma once
// The comparison of two versions of a data file as a command: both loaded
// on their own, exported with the same options and compared.
//
//     const Comparison changes = compareDataFiles(alt, neu, kDefaultCategory, ExportOptions{});

#include <string_view>

#include "commands/export_file.h"
#include "report/compare.h"

// Loads and exports both files with the same options: the old one is
// exported while the new one loads, and the two loads never run at once,
// so that the two sets of registries never both reach a load's peak. The
// registries go to `keep` when given. Throws LoadFailure naming the file
// that failed.
Comparison compareDataFiles(const LoadOptions& alt, const LoadOptions& neu, std::string_view category,
                            const ExportOptions& options, KeptRegistries* keep = nullptr);
