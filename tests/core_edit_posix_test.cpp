// The saved patch as a modder uses it: `patch -p1` and `git apply` take it
// in a copy of the mod and give exactly the edited bytes (Windows-1252
// lines, CR LF, a last line without an end, a folder with a blank), and the
// patched sample data load with the new values.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "edit/edit_files.h"
#include "edit/edit_list.h"
#include "edit/unified_diff.h"
#include "loader/load.h"
#include "loader/text_file.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// Runs a shell command; its output goes to `log`, returned on failure.
int shell(const std::string& command, std::string& log) {
    const int status = std::system(("( " + command + " ) > tool.log 2>&1").c_str());
    log = readWholeFile("tool.log");
    return status;
}

// The tools as a user calls them, undisturbed by the environment of a
// repository the tests may run in.
const std::string kClean = "env -u GIT_DIR -u GIT_WORK_TREE -u GIT_INDEX_FILE ";

void copyTree(const std::string& from, const std::string& to) {
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

std::vector<std::string> filesUnder(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

class Patch : public ::testing::Test {
protected:
    TempWorkDir dir;
    EditList list;

    void load(const std::string& file) { list.addFile(file, readAsLoaded(stampOf(file)), stampOf(file)); }
    void edit(const std::string& file, std::size_t line, const std::string& old, const std::string& now) {
        ASSERT_TRUE(list.add({file, line, EditRequest::npos, 0, old, now})) << file << ":" << line;
    }
};

TEST_F(Patch, PatchAndGitApplyGiveTheEditedBytes) {
    // A mod as modders keep it: Windows-1252 with CR LF, UTF-8 with LF in a
    // folder with a blank, a file ended by CR alone, a file left alone.
    std::string gamedata = "; Spieldaten\r\n#define WALDLAEUFER_LEBEN 200\r\n#define WALDLAEUFER_KOSTEN 120\r\n";
    for (int i = 1; i <= 12; ++i) gamedata += "; F\xFCllzeile " + std::to_string(i) + "\r\n";
    gamedata += "Object Waldl\xE4ufer\r\n  MaxHealth = WALDLAEUFER_LEBEN ; f\xFCr Gr\xF6\xDF" "e\r\n  BuildCost = 90\r\nEnd";
    std::string elben = "; Elben\nObject Elbenw\xC3\xA4" "chter\n  BuildCost = 300\n  BuildTime = 20\n";
    for (int i = 1; i <= 10; ++i) elben += "  ; Zeile " + std::to_string(i) + "\n";
    elben += "  Speed = 40\nEnd\n";
    dir.write("mod/Mein Mod/data/ini/gamedata.ini", gamedata);
    dir.write("mod/Mein Mod/data/ini/Einheiten mit Leer/elben.ini", elben);
    dir.write("mod/Mein Mod/data/ini/mac.ini", "; Mac\rArmor = SLASH 50%\rEnd\r");
    dir.write("mod/Mein Mod/data/ini/unberuehrt.ini", "; nichts\r\n");
    const std::string root = "mod/Mein Mod";
    const std::vector<std::string> files = {"data/ini/gamedata.ini", "data/ini/Einheiten mit Leer/elben.ini",
                                            "data/ini/mac.ini", "data/ini/unberuehrt.ini"};
    for (const std::string& f : files) load(root + "/" + f);
    edit(root + "/" + files[0], 2, "200", "250");
    edit(root + "/" + files[0], 17, "WALDLAEUFER_LEBEN", "#ADD( WALDLAEUFER_LEBEN 10 )");
    edit(root + "/" + files[0], 18, "90", "WALDLAEUFER_KOSTEN");
    edit(root + "/" + files[1], 3, "300", "320");
    edit(root + "/" + files[1], 4, "20", "22");
    edit(root + "/" + files[1], 15, "40", "45");
    edit(root + "/" + files[2], 2, "50%", "40%");
    savePatch(list, root, "aenderung.patch");
    const std::string patchText = readWholeFile("aenderung.patch");
    EXPECT_EQ(patchText.find("unberuehrt"), std::string::npos);
    EXPECT_NE(patchText.find("--- a/data/ini/Einheiten mit Leer/elben.ini\t\n"), std::string::npos);

    std::string log;
    copyTree("mod", "mit-patch");
    ASSERT_EQ(shell("cd 'mit-patch/Mein Mod' && patch -p1 --batch < ../../aenderung.patch", log), 0) << log;
    copyTree("mod", "mit-git");
    ASSERT_EQ(shell(kClean + "sh -c \"cd 'mit-git/Mein Mod' && git apply ../../aenderung.patch\"", log), 0) << log;
    for (const char* copy : {"mit-patch", "mit-git"}) {
        const std::string folder = std::string(copy) + "/Mein Mod";
        // No backup or reject files beside them.
        EXPECT_EQ(filesUnder(folder), filesUnder(root)) << copy;
        for (const std::string& f : files)
            EXPECT_EQ(readWholeFile(folder + "/" + f), list.editedBytes(root + "/" + f)) << copy << ": " << f;
    }
    // The files themselves are untouched: only the patch was written.
    EXPECT_EQ(readWholeFile(root + "/" + files[0]), gamedata);
}

TEST_F(Patch, ThePatchedSampleLoadsWithTheNewValues) {
    fs::copy_file(std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini", "Beispieldaten.ini");
    useInstalledNuggetList();
    load("Beispieldaten.ini");
    edit("Beispieldaten.ini", 47, "200", "250");                    // #define GONDOR_FIGHTER_HEALTH
    edit("Beispieldaten.ini", 679, "GONDOR_FIGHTER_COST", "35");  // GondorFighter's BuildCost
    savePatch(list, folderOf("Beispieldaten.ini"), "beispiel.patch");

    fs::create_directory("kopie");
    fs::copy_file("Beispieldaten.ini", "kopie/Beispieldaten.ini");
    std::string log;
    ASSERT_EQ(shell("cd kopie && patch -p1 --batch < ../beispiel.patch", log), 0) << log;
    LoadOptions options;
    options.dataFile = "kopie/Beispieldaten.ini";
    options.writeListFiles = false;
    options.useCopy = false;
    const auto data = loadData(options);
    const TObjecte* fighter = nullptr;
    for (const auto& o : data->ObjectList)
        if (o->Name == "GondorFighter") fighter = o.get();
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->Health, 250);
    EXPECT_EQ(fighter->BuildCost, 35);
}

TEST_F(Patch, EditsGoThroughASymbolicLinkAndNotIntoAFileOfSeveralNames) {
    // Two mods share one data file through links, one of them through a
    // link to a link; the write must reach the shared file and leave both
    // links in place, with no temporary file left beside either.
    fs::create_directories("geteilt");
    fs::create_directories("mod");
    dir.write("geteilt/daten.ini", "Armor = SLASH 50%\r\n");
    fs::create_symlink("../geteilt/daten.ini", "mod/daten.ini");
    fs::create_symlink("mod/daten.ini", "zweiter.ini");
    load("zweiter.ini");
    edit("zweiter.ini", 1, "50%", "40%");
    EXPECT_EQ(writeEdits(list), std::vector<std::string>{"zweiter.ini"});
    EXPECT_TRUE(fs::is_symlink("zweiter.ini"));
    EXPECT_TRUE(fs::is_symlink("mod/daten.ini"));
    EXPECT_EQ(dir.read("geteilt/daten.ini"), "Armor = SLASH 40%\r\n");
    EXPECT_EQ(filesUnder("geteilt"), std::vector<std::string>{"daten.ini"});
    EXPECT_EQ(std::distance(fs::directory_iterator("mod"), fs::directory_iterator()), 1);

    // A hard link: replacing one name would part it from the other, which
    // would keep the old values; nothing is written.
    fs::create_hard_link("geteilt/daten.ini", "fest.ini");
    EditList hard;
    hard.addFile("fest.ini", readAsLoaded(stampOf("fest.ini")), stampOf("fest.ini"));
    ASSERT_TRUE(hard.add({"fest.ini", 1, EditRequest::npos, 0, "40%", "30%"}));
    try {
        writeEdits(hard);
        ADD_FAILURE() << "written";
    } catch (const EditError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Die Datei \"fest.ini\" hat 2 Namen (feste Verkn\xC3\xBCpfung, Hardlink): Geschrieben w\xC3\xBC"
                  "rde sie von den anderen Namen getrennt, die die alten Werte behielten. Es wurde nichts geschrieben.");
    }
    EXPECT_EQ(dir.read("fest.ini"), "Armor = SLASH 40%\r\n");
    EXPECT_EQ(fs::hard_link_count("fest.ini"), 2u);
}

}  // namespace
