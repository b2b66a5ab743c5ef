// Mod folders a careless or hostile user can give the loader: include
// circles, links back into the folder, a folder that cannot be read, a FIFO,
// files that include the next one twice, a file of NUL bytes. Each load ends
// at once, with its note or error and the objects that can be read.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "loader/load.h"
#include "loader/notes.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    std::vector<std::string> objects;
    std::vector<std::string> notes;  // noteLine of each
    std::string error;
};

Outcome load(const std::string& path) {
    Outcome outcome;
    LoadNotes notes;
    LoadOptions options{path};
    options.notes = &notes;
    options.writeListFiles = false;
    try {
        const auto data = loadData(options);
        for (const auto& object : data->ObjectList) outcome.objects.push_back(object->Name);
        for (const LoadNote& note : notes.notes()) outcome.notes.push_back(noteLine(note));
    } catch (const std::exception& e) {
        outcome.error = e.what();
    }
    return outcome;
}

std::string object(const std::string& name) { return "Object " + name + "\r\n  BuildCost = 100\r\nEnd\r\n"; }

// Files bomb0.ini .. bombN.ini, each including the next one twice.
void writeBomb(const TempWorkDir& dir, int depth) {
    for (int i = 0; i < depth; ++i) {
        const std::string next = "#include \"bomb" + std::to_string(i + 1) + ".inc\"\r\n";
        dir.write("mod/data/ini/" + std::string(i == 0 ? "bomb0.ini" : "bomb" + std::to_string(i) + ".inc"),
                  "; Stufe " + std::to_string(i) + "\r\n" + next + next);
    }
    dir.write("mod/data/ini/bomb" + std::to_string(depth) + ".inc", "; Ende\r\n");
}

bool contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

TEST(HostileFolders, EachEndsWithItsNoteOrErrorAndWhatCanBeRead) {
    struct Case {
        const char* name;
        std::function<void(const TempWorkDir&)> make;
        std::string path;  // what is loaded
        std::vector<std::string> objects;
        std::string note;   // part of one note line
        std::string error;  // part of the error; empty: the load succeeds
        bool needsNoRoot = false;
    };
    const std::vector<Case> cases = {
        {"include circle",
         [](const TempWorkDir& dir) {
             dir.write("mod/data/ini/a.ini", object("A") + "#include \"b.ini\"\r\n");
             dir.write("mod/data/ini/b.ini", object("B") + "#include \"A.INI\"\r\n");
             dir.write("mod/data/ini/c.ini", object("C"));
         },
         "mod", {"A", "B", "C"},
         "data/ini/b.ini:4\t#include nicht gelesen\tA.INI\t#include \"A.INI\": Die Dateien schlie\xC3\x9F" "en sich "
         "im Kreis ein (data/ini/a.ini \xE2\x86\x92 data/ini/b.ini \xE2\x86\x92 data/ini/a.ini); data/ini/a.ini wird "
         "hier nicht noch einmal gelesen.",
         ""},
        {"two links to the folder itself",
         [](const TempWorkDir& dir) {
             dir.write("mod/data/ini/a.ini", object("A"));
             fs::create_directory_symlink(".", "mod/data/ini/hier");
             fs::create_directory_symlink(".", "mod/data/ini/nochmal");
         },
         "mod", {"A"},
         "data/ini/hier\tDatei oder Ordner \xC3\xBC" "bersprungen\tdata/ini/hier\tDer Ordner \"data/ini/hier\" "
         "f\xC3\xBChrt \xC3\xBC" "ber eine Verkn\xC3\xBCpfung zur\xC3\xBC" "ck",
         ""},
        {"a link to the folder above and one to a sibling",
         [](const TempWorkDir& dir) {
             dir.write("mod/data/ini/a/a.ini", object("A"));
             dir.write("mod/data/ini/b/b.ini", object("B"));
             fs::create_directory_symlink("..", "mod/data/ini/a/hoch");
             fs::create_directory_symlink("../a", "mod/data/ini/b/zu_a");
         },
         "mod", {"A", "B"}, "Der Ordner \"data/ini/a/hoch\" f\xC3\xBChrt", ""},
        {"an unreadable subfolder",
         [](const TempWorkDir& dir) {
             dir.write("mod/data/ini/a.ini", object("A"));
             dir.write("mod/data/ini/zu/b.ini", object("B"));
             fs::permissions("mod/data/ini/zu", fs::perms::none);
         },
         "mod", {}, "", "Der Ordner \"data/ini/zu\" kann nicht gelesen werden: keine Berechtigung.", true},
        {"a FIFO as the data file",
         [](const TempWorkDir&) { ASSERT_EQ(mkfifo("rohr.ini", 0600), 0); },
         "rohr.ini", {}, "",
         "\"rohr.ini\" ist weder eine Datei noch ein Ordner (etwa eine Pipe oder ein Ger\xC3\xA4t)"},
        {"a FIFO in the folder and included",
         [](const TempWorkDir& dir) {
             dir.write("mod/data/ini/a.ini", object("A") + "#include \"rohr.ini\"\r\n");
             ASSERT_EQ(mkfifo("mod/data/ini/rohr.ini", 0600), 0);
         },
         "mod", {"A"}, "#include \"rohr.ini\": Diese Datei gibt es nicht", ""},
        {"files that include the next one twice",
         [](const TempWorkDir& dir) {
             dir.write("mod/data/ini/a.ini", object("A"));
             writeBomb(dir, 30);
         },
         "mod", {}, "",
         "mehr als das 16-Fache aller gelesenen Dateien zusammen (sie schlie\xC3\x9F" "en Dateien immer wieder mehrfach "
         "ein); das Laden wird abgebrochen. Kette der #include-Zeilen: data/ini/bomb0.ini \xE2\x86\x92 "
         "data/ini/bomb1.inc \xE2\x86\x92 data/ini/bomb2.inc"},
        {"a file of NUL bytes included",
         [](const TempWorkDir& dir) {
             dir.write("mod/data/ini/a.ini", object("A") + "#include \"nullen.inc\"\r\n" + object("B"));
             dir.write("mod/data/ini/nullen.inc", std::string(1 << 20, '\0'));
         },
         "mod", {"A", "B"},
         "data/ini/a.ini:4\t#include nicht gelesen\tnullen.inc\t#include \"nullen.inc\": Die Datei enth\xC3\xA4lt "
         "Null-Bytes und ist damit kein Text; sie wird nicht gelesen.",
         ""},
        {"a file of the folder with a NUL byte",
         [](const TempWorkDir& dir) {
             dir.write("mod/data/ini/a.ini", object("A"));
             dir.write("mod/data/ini/b.ini", object("B") + std::string(1, '\0'));
         },
         "mod", {"A"}, "data/ini/b.ini\tDatei oder Ordner \xC3\xBC" "bersprungen\tdata/ini/b.ini\tDie Datei enth", ""},
        {"includes nested too deep",
         [](const TempWorkDir& dir) {
             for (int i = 0; i < 70; ++i) {
                 const std::string name = i ? std::string("t").append(std::to_string(i)).append(".inc") : "t0.ini";
                 std::string line = "#include \"t";
                 line.append(std::to_string(i + 1)).append(".inc\"\r\n");
                 dir.write("mod/data/ini/" + name, line);
             }
         },
         "mod", {}, "", "Die #include-Zeilen sind tiefer als 64 Stufen verschachtelt; das Laden wird abgebrochen. "
                        "Kette der #include-Zeilen: data/ini/t0.ini \xE2\x86\x92 data/ini/t1.inc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Root reads every folder whatever its permissions say.
        if (c.needsNoRoot && geteuid() == 0) continue;
        TempWorkDir dir;
        c.make(dir);
        const Outcome outcome = load(c.path);
        if (c.needsNoRoot) fs::permissions("mod/data/ini/zu", fs::perms::owner_all);
        if (c.error.empty()) {
            EXPECT_EQ(outcome.error, "");
            EXPECT_EQ(outcome.objects, c.objects);
            EXPECT_TRUE(contains(outcome.notes, c.note)) << ::testing::PrintToString(outcome.notes);
        } else {
            EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
        }
    }
}

}  // namespace
