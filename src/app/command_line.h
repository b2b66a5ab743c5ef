#pragma once
// The commands that run without the window (and without a display):
//
//   brumlok-searcher --export DATEI [Optionen]
//   brumlok-searcher --vergleich ALT NEU [Optionen]
//   brumlok-searcher --vergleich DATEI --setze NAME=WERT [--patch DATEI]
//   brumlok-searcher --herkunft OBJECT DATEI [Optionen] [--horde HORDE]
//   brumlok-searcher --pruefen DATEI [--format text|json|github] [--nur ART] [--ohne ORDNER]
//   brumlok-searcher --help | -h | --version
//
// main() offers its arguments here before it creates the application.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <QFileDevice>

#include "model/records.h"
#include "model/registries.h"

class QString;

// Exit codes, the same in every mode.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFindings = 1;      // success with findings: the check's notes
inline constexpr int kExitUsage = 2;         // a wrong call
inline constexpr int kExitLoadFailed = 2;    // a data file could not be loaded
inline constexpr int kExitOutputFailed = 2;  // the output could not be written

// The exit code of the command that `args` (without the program name)
// names; nothing when there are no arguments (the window). Every other call
// is a command or a wrong call: a wrong call writes a German message and a
// hint to --help to `err`, and nothing to `out`. Once the call is found
// right, the file names are made absolute and `chooseFolder`, when given,
// may change the working directory: it says whether it did, and then the
// commands use the absolute names.
std::optional<int> runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                  const std::function<bool()>& chooseFolder = {});

// When the window cannot open for lack of a display (on Linux: none of
// DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM set), the German message
// that says so; nothing otherwise.
std::optional<std::string> missingDisplay();

// Throws FileError when `path` names one of the files the data in use
// (`data`) were read from, or the optimized copy that stood in for them: a
// save of the window never replaces the modder's data.
void refuseDataInUse(const Registries& data, const QString& path);

// The SHA-256 of a file's bytes in lower-case hex. Throws FileError.
std::string sha256OfFile(const std::string& path);

// Why Qt could not read or write a file, in German.
std::string fileErrorText(QFileDevice::FileError error);

// The version written into the JSON export.
inline constexpr const char* kProgramVersion = "1.0.0";
