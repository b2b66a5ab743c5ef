#pragma once
// The commands that run without the window (and without a display):
//
//   brumlok-searcher --export DATEI [Optionen]
//   brumlok-searcher --vergleich ALT NEU [Optionen]
//
// main() offers its arguments here before it creates the application.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <QFileDevice>

class QString;

// Exit codes of the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;     // wrong arguments, output not written
inline constexpr int kExitLoadFailed = 2;  // a data file could not be loaded

// The exit code of the command that `args` (without the program name)
// names; nothing when they name none of these commands.
std::optional<int> runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::optional<int> runCommandLine(int argc, char* argv[]);

// Writes `bytes` to `path` whole or not at all: an existing file of that
// name stays as it was when writing fails. Throws FileError.
void saveWholeFile(const QString& path, const std::string& bytes);

// The SHA-256 of a file's bytes in lower-case hex. Throws FileError.
std::string sha256OfFile(const std::string& path);

// Why Qt could not read or write a file, in German.
std::string fileErrorText(QFileDevice::FileError error);

// The version written into the JSON export.
inline constexpr const char* kProgramVersion = "1.0.0";
