#pragma once
// The optimized copy of the data file: the stretch from the first "#define"
// line to before the first "function" line, trimmed and without comments,
// stored under the copy path so that later loads read it instead of the
// whole file.
//
// A copy is written only when loading it gives exactly the data that
// loading the file gives; where lines outside the stretch hold data, the
// copy keeps them. Its first line records the data file it was made from
// (path, size, modification time); a load reads a copy only while that
// record matches the file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "loader/copy_record.h"
#include "loader/data_file.h"
#include "loader/load.h"

// A data file line as the copy keeps it: codes 0 to 32 trimmed at both
// ends, then cut before the first ";", then before the first "//". Blanks
// in front of a cut comment stay.
std::string_view processedLine(std::string_view raw);

enum class CopyExtent {
    Stretch,  // from the first "#define" to before the first "function"
    Whole,    // every line the load reads
};

// The text of the copy, without its record line, for the whole text of a
// data file of `lineCount` lines, CR LF after every kept line. The first
// line of the data file is left out: the record line stands in its place
// (where line 1 holds data, the copy loads to other data and is not kept). Lines before the stretch become empty lines,
// so that line N of the copy (record line included) is line N of the file;
// nothing follows the stretch. The bytes of a line are not converted.
// Progress reports positions 1 to 1000, at most one per line.
std::string optimizedText(std::string_view text, std::size_t lineCount, const ProgressFn& progress = {},
                          CopyExtent extent = CopyExtent::Stretch);

struct OptimizeOptions {
    std::string dataFile;                // Datei
    std::string variablen = kVariablen;  // folder of Optimieren.txt, NuggetList.txt and Kopien/
};

struct CopyOutcome {
    std::string path;      // the copy path
    bool written = false;  // false: no copy is there, later loads read the file
    CopyExtent extent = CopyExtent::Stretch;
    std::string message;   // what the user is told, German
};

// Reads Optimieren.txt and the data file, makes the copy, loads it and the
// file and writes it only when both give the same data: a copy is either
// complete and right or not there. Kopien/ is created when missing. Throws
// FileError (German text) when a file cannot be read or the copy cannot be
// written, LoadError when the data file itself does not load; an earlier
// copy of the same name then stays as it was.
CopyOutcome writeOptimizedCopy(const OptimizeOptions& options, const ProgressFn& progress = {});
