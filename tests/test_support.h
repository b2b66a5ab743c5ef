#pragma once
// Helpers shared by the tests: a temporary working directory with the
// program's Variablen folder, and small file utilities.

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

// Joins lines with CR LF after each.
std::string crlf(const std::vector<std::string>& lines);
