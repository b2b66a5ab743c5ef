#pragma once
// Helpers shared by the tests: a temporary working directory with the
// program's Variablen folder, and small file utilities.

#include <cstdint>
#include <string>
#include <vector>

class TempWorkDir {
public:
    // Creates a fresh directory with Variablen/, Variablen/Kopien/, a
    // NuggetList.txt (DamageNugget, ProjectileNugget) and Optimieren.txt,
    // and makes it the working directory until destroyed.
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::string& path() const { return path_; }
    // Writes a file relative to the directory, bytes as given.
    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;

private:
    std::string path_;
    std::string previous_;
};

// Puts the installation's nugget list (data/Variablen/NuggetList.txt) into
// Variablen/ of the working directory, replacing the one there. (The
// standard library's copy_file with overwrite_existing fails on Windows
// when the target exists.)
void useInstalledNuggetList();

// Sets a file's last-access time an hour before its modification time, as
// it is after the file was changed: the next read then moves it.
void lastAccessBeforeModification(const std::string& path);

// A file time as seconds since 1970 (UTC) and nanoseconds.
struct FileTime {
    std::int64_t seconds = 0;
    long nanos = 0;
};
FileTime lastAccessOf(const std::string& path);
// Sets the last-access time and leaves the modification time as it is.
void setLastAccess(const std::string& path, FileTime time);

// Joins lines with CR LF after each.
std::string crlf(const std::vector<std::string>& lines);

#include "loader/scanner.h"

// The registries and lists a scan of `lines` leaves (a comment line is put
// in front, as data files begin: `lines` start at line 2).
struct ScanOutcome {
    Registries data;
    CategoryLists lists;
};
ScanOutcome scanLines(const std::vector<std::string>& lines,
                      const StringList& nuggets = {"DamageNugget", "ProjectileNugget"});

// A canonical text dump of every registry, one record per line, for golden tests.
std::string dumpRegistries(const Registries& data);
