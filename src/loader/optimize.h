#pragma once
// The optimized copy of the data file: the stretch from the first "#define"
// line to before the first "function" line, trimmed and without comments,
// stored under the copy path so that later loads read it instead of the
// whole file.

#include <cstddef>
#include <string>
#include <string_view>

#include "loader/data_file.h"
#include "loader/load.h"

// A data file line as the copy keeps it: codes 0 to 32 trimmed at both
// ends, then cut before the first ";", then before the first "//". Blanks
// in front of a cut comment stay.
std::string_view processedLine(std::string_view raw);

// The text of the copy for the whole text of a data file of `lineCount`
// lines, CR LF after every kept line. The bytes of a line are not
// converted. Progress reports positions 1 to 1000, at most one per line.
std::string optimizedText(std::string_view text, std::size_t lineCount, const ProgressFn& progress = {});

struct OptimizeOptions {
    std::string dataFile;                // Datei
    std::string variablen = kVariablen;  // folder of Optimieren.txt and Kopien/
};

// Reads Optimieren.txt and the data file and writes the copy in one step:
// a copy is either complete or not there. Kopien/ is created when missing.
// Returns the path of the copy. Throws FileError (German text) on failure;
// an earlier copy of the same name then stays as it was.
std::string writeOptimizedCopy(const OptimizeOptions& options, const ProgressFn& progress = {});
