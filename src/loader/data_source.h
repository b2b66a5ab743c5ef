#pragma once
// Where the lines of a load come from: one data file, or a mod's folder of
// INI files, each with the files its #include lines bring in. The result is
// one text of every line in the order the game reads them, the map from
// those lines back to the files, and what could not be read. It reads and
// writes nothing else; the load turns it into registries and notes.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "loader/text_file.h"
#include "model/line_map.h"
#include "model/registries.h"

// An #include that brought no lines: its scanned line and what to tell.
struct SourceProblem {
    std::size_t line = 0;
    std::string name;  // the path as written
    std::string text;
    // A string table's fault has no line: its file, relative to the folder.
    std::string file = {};
    // A folder or file of the walk that is left out (a link back into a
    // folder above it, a file that is no text), named by `file`.
    bool folderProblem = false;
};

struct SourceText {
    std::string_view view() const { return joined_.empty() ? buffer_.view() : std::string_view(joined_); }
    std::size_t lineCount = 0;
    // Null for a single file without #include: its lines are its own.
    std::shared_ptr<const LineMap> map;
    // The 0-based scanned lines at which the files of a folder begin: no
    // block or label reaches from one into the next, and each is read from
    // its own first line. Empty for a single file.
    std::vector<std::size_t> fileStarts;
    std::vector<SourceProblem> problems;
    // The entries of the folder's string tables (".str", then ".csf").
    std::vector<TStringEntry> strings;
    // The data file; for a folder or a file with #include lines, the sum of
    // the sizes and the latest modification of every file read.
    SourceStamp stamp;
    // Frees the lines; view() is empty afterwards.
    void release();

    FileBuffer buffer_;
    std::string joined_;
};

// Files whose bytes a load takes from memory instead of the disk, by the
// absolute path of sourceFileKey (as LineMap::Absolute names them): the
// load of edited lines is then exactly the load of files with those bytes.
using FileBytes = std::map<std::string, std::string>;

// The absolute path by which FileBytes and LineMap::Absolute name a file.
std::string sourceFileKey(const std::string& path);

// A folder stands for a mod: its "data/ini" folder, or the folder itself
// when it has none.
bool isDataFolder(const std::string& path);

// Whether a line of the text begins with "#include".
bool hasIncludeLine(std::string_view text);

// Throws FileError when the file or folder cannot be read, names neither a
// file nor a folder (a FIFO, a device), a folder or subfolder of its INI
// files cannot be read, a folder holds no INI file, or the #include lines
// nest too deep or multiply the data beyond any mod's (a file included
// twice by the next, and so on). A symbolic link is followed; each real
// folder is read once, and a link back into a folder above it is a note. `path` as given names the data in texts. `language`
// picks the folder under "data/lang" whose string tables are read; empty:
// german, else english, else the first. A file named in `replaced` is read
// from there; the stamps stay those of the files on disk.
// The languages a mod folder's string tables come in: the folders in its
// "lang" folders (in "data" beside "ini", or beside "data"), sorted with
// case ignored, as readDataSource chooses among them. Empty for a file and
// for a folder without "data/ini".
std::vector<std::string> dataLanguages(const std::string& path);

SourceText readDataSource(const std::string& path, const std::string& language = {},
                          const FileBytes* replaced = nullptr);
