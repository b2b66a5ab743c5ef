#pragma once
// "brumlok-searcher --pruefen DATEI": loads a data file without a window,
// with the Variablen folder of the working directory, and prints the notes
// of the load, so that modders can check a mod in their build scripts.

#include <iosfwd>
#include <string>

#include "loader/data_source.h"

// Runs the check: the notes go to `out`, a failure to `err`. The result is
// the exit code: 0 without notes, 1 with notes, 2 when the file cannot be
// loaded. `edited`: files read from memory (what-if edits) instead of the disk.
int Pruefen(const std::string& dataFile, std::ostream& out, std::ostream& err, const std::string& language = {},
            const FileBytes* edited = nullptr);
