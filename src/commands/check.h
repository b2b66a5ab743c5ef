#pragma once
// "brumlok-searcher --pruefen DATEI": loads a data file without a window,
// with the Variablen folder of the working directory, and prints the notes
// of the load, so that modders can check a mod in their build scripts and
// in the CI of the repository that holds it.

#include <iosfwd>
#include <string>

#include "loader/data_source.h"
#include "loader/notes.h"

enum class CheckFormat {
    Text,    // the heading, then one line per note, as the notes file
    Json,    // one document for scripts, with a format version
    Github,  // one GitHub workflow annotation per note and per load error
};

struct CheckOptions {
    // The language folder of a mod's string tables; empty: the default.
    std::string language;
    // Files read from memory (what-if edits) instead of the disk.
    const FileBytes* edited = nullptr;
    CheckFormat format = CheckFormat::Text;
    // The notes printed and counted; the notes file keeps all of them.
    NoteFilter filter;
    // The data as the user named them (the annotations' paths start there);
    // empty: the data file as loaded.
    std::string shownPath;
    // Written into the JSON document.
    std::string programVersion;
};

// Runs the check: the notes go to `out`, a failure to `err` (and, for JSON
// and GitHub, into `out` as well). The result is the exit code: 0 without
// notes, 1 with notes (those the filter lets through), 2 when the file
// cannot be loaded.
int Pruefen(const std::string& dataFile, std::ostream& out, std::ostream& err, const CheckOptions& options = {});

// The JSON document's format: raised when a field changes its meaning or
// goes away, not when one is added.
inline constexpr int kCheckFormatVersion = 1;
