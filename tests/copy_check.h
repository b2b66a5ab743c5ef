/*
 * Takes two snapshots of one load in a temporary working folder, the first straight from the data
 * file and the second once writeOptimizedCopy has run, and expects the same registry dump and the
 * same list files. The first snapshot has to come before the copy is written, since it is the
 * reference for the second. In between, findCopy must report the copy as current, because
 * otherwise the second load would not test it.
 */
#pragma once
// Checks that loading a data file's optimized copy gives exactly what
// loading the file gives: the registries and every list file.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "loader/data_file.h"
#include "loader/load.h"
#include "loader/optimize.h"
#include "loader/text_file.h"
#include "test_support.h"

namespace {

const char* const kListFiles[] = {"Test.txt", "Alle.txt", "Eggs.txt", "Geb\xC3\xA4ude.txt", "Einheiten.txt",
                                   "Horden.txt", "Helden.txt", "Sonstige.txt", "Ohne Eggs.txt"};

// The files in Variablen/Kopien/, names and contents.
inline std::map<std::string, std::string> copies(const TempWorkDir& dir) {
    std::map<std::string, std::string> found;
    // A missing folder counts as one without copies; directory_iterator would throw on it.
    if (!std::filesystem::is_directory("Variablen/Kopien")) return found;
    for (const auto& entry : std::filesystem::directory_iterator("Variablen/Kopien"))
        found[entry.path().filename().string()] = dir.read("Variablen/Kopien/" + entry.path().filename().string());
    return found;
}

struct Loaded {
    std::string dump;
    std::map<std::string, std::string> lists;
};

inline Loaded loadAndCollect(const TempWorkDir& dir, const std::string& dataFile) {
    Loaded loaded;
    loaded.dump = dumpRegistries(*loadData({dataFile}));
    // Read right after the load, because the next load in this folder writes the same names again.
    for (const char* name : kListFiles) loaded.lists[name] = dir.read(std::string("Variablen/") + name);
    return loaded;
}

inline std::string readSource(const std::string& path) {
    std::string text = readWholeFile(path);
    EXPECT_FALSE(text.empty()) << path;
    return text;
}

// The data file without the first line that begins with `prefix`.
inline std::string withoutLine(const std::string& text, const std::string& prefix) {
    // The line feed in front ties the match to the start of a line, so the very first line of the
    // text cannot be found.
    std::size_t at = text.find("\n" + prefix);
    EXPECT_NE(at, std::string::npos) << prefix;
    std::size_t next = text.find('\n', at + 1);
    // Keeps the line feed before the dropped line and drops the one after it: "a\nbc\nd" without
    // "b" becomes "a\nd".
    return text.substr(0, at + 1) + text.substr(next + 1);
}

inline void expectCopyLoadsLikeTheFile(const std::string& what, const std::string& text) {
    SCOPED_TRACE(what);
    TempWorkDir dir;
    dir.write("Variablen/NuggetList.txt", readSource(std::string(SOURCE_ROOT) + "/data/Variablen/NuggetList.txt"));
    dir.write("daten.ini", text);
    const Loaded fromFile = loadAndCollect(dir, "daten.ini");
    const CopyOutcome outcome = writeOptimizedCopy({"daten.ini"});
    ASSERT_TRUE(outcome.written);
    EXPECT_EQ(outcome.extent, CopyExtent::Stretch);
    ASSERT_EQ(findCopy(kVariablen, "daten.ini").state, FoundCopy::State::Current);  // so the next load reads it
    const Loaded fromCopy = loadAndCollect(dir, "daten.ini");
    EXPECT_EQ(fromCopy.dump, fromFile.dump);
    EXPECT_EQ(fromCopy.lists, fromFile.lists);
}

}  // namespace
