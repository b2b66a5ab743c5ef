#pragma once
// "brumlok-searcher --pruefen DATEI": loads a data file without a window,
// with the Variablen folder of the working directory, and prints the notes
// of the load, so that modders can check a mod in their build scripts.

#include <iosfwd>

inline constexpr const char* kCheckOption = "--pruefen";

// Whether the command line asks for the check instead of the window.
bool isCheckCommand(int argc, const char* const* argv);

// Runs the check: the notes go to `out`, a failure to `err`. The result is
// the exit code: 0 without notes, 1 with notes, 2 when the file cannot be
// loaded (or the command line is incomplete).
int Pruefen(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
