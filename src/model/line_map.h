#pragma once
// Where a line of a load stands. A load numbers the lines it scans one
// after the other across every file it reads (a mod folder's files, the
// files an #include brings in); records and notes keep that number, and
// this map turns it back into the file and the line in that file that a
// modder edits.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct LinePlace {
    std::size_t file = 0;  // index into LineMap::Files
    std::size_t line = 0;  // 1-based line in that file; 0 for none
};

struct LineMap {
    // The files as a note names them: relative to the folder, with "/";
    // the first is the data file itself when a single file was read.
    std::vector<std::string> Files;
    // The absolute paths of the same files, for an editor.
    std::vector<std::string> Absolute;
    // The absolute paths of the string tables read, which no line names.
    std::vector<std::string> Tables;
    // Index 0 of Files names no file in texts: a single data file keeps
    // naming its lines as "Zeile N" alone.
    bool FirstIsOwnFile = false;

    // A run of consecutive lines of one file: scanned line `First` is line
    // `FileLine` of file `File`.
    struct Span {
        std::size_t First;
        std::size_t File;
        std::size_t FileLine;
    };
    std::vector<Span> Spans;  // by First, ascending
    // The language of the string tables read, for reading them again.
    std::string Language;

    LinePlace at(std::size_t line) const {
        if (line == 0 || Spans.empty()) return {0, line};
        auto after = std::upper_bound(Spans.begin(), Spans.end(), line,
                                      [](std::size_t l, const Span& s) { return l < s.First; });
        if (after == Spans.begin()) return {0, line};
        const Span& s = *(after - 1);
        return {s.File, s.FileLine + (line - s.First)};
    }
    // The file of a scanned line as texts name it; empty for the data
    // file's own lines.
    const std::string& fileOf(const LinePlace& place) const {
        static const std::string none;
        if (place.file >= Files.size() || (place.file == 0 && FirstIsOwnFile)) return none;
        return Files[place.file];
    }
};

// "Zeile 12" for a line of the data file itself, "data/ini/a.ini:12" for
// any other file; the line of a load without a map stands for itself.
inline std::string lineText(const LineMap* map, std::size_t line) {
    if (!map) return "Zeile " + std::to_string(line);
    const LinePlace place = map->at(line);
    const std::string& file = map->fileOf(place);
    return file.empty() ? "Zeile " + std::to_string(place.line) : file + ":" + std::to_string(place.line);
}
