// A mod folder as modders keep it: the files in reading order, #include
// lines, blocks that end with their file, and every place named by its
// file and line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "commands/export_file.h"
#include "commands/herkunft_file.h"
#include "loader/data_source.h"
#include "loader/load.h"
#include "loader/loaded_files.h"
#include "loader/optimize.h"
#include "loader/string_tables.h"
#include "report/herkunft.h"
#include "test_support.h"

namespace {

std::vector<std::string> noteLines(const LoadNotes& notes) {
    std::vector<std::string> lines;
    for (const LoadNote& note : notes.notes()) lines.push_back(noteLine(note));
    return lines;
}

// Two levels of folders, a macro file reached with "..", backslashes and
// another case, an included .ini that must not be read on its own, an
// object whose file ends after its "End" followed by another file's lines.
void writeMod(const TempWorkDir& dir) {
    dir.write("mod/data/ini/gamedata.ini", crlf({"; zuerst gelesen", "#define GONDOR_WALL 900"}));
    dir.write("mod/data/ini/inc/Makros.inc", crlf({"#define FIGHTER_COST 300", "#define FIGHTER_TIME 20"}));
    dir.write("mod/data/ini/inc/banner.ini", crlf({"Object SharedBanner", "  MaxHealth = GONDOR_WALL", "End"}));
    dir.write("mod/data/ini/object/gondor/fighter.ini",
              crlf({"#include \"..\\..\\INC\\makros.INC\"", "OBJECT:GondorFighter", "\"Gondor-Soldaten\"",
                    "Object GondorFighter", "  DisplayName = OBJECT:GondorFighter", "  BuildCost = FIGHTER_COST",
                    "  #include \"../../inc/banner_keys.inc\"", "  MaxHealth = LATE_HP", "End"}));
    dir.write("mod/data/ini/inc/banner_keys.inc", crlf({"  BuildTime = FIGHTER_TIME"}));
    dir.write("mod/data/ini/object/gondor/zz_lose.ini",
              crlf({"  BuildCost = 777", "Object GondorBanner", "#include \"../../inc/banner.ini\"", "End"}));
    dir.write("mod/data/ini/weapon/weapons.ini",
              crlf({"#define LATE_HP 250", "#include \"fehlt.inc\"", "#include \"schleife.inc\"", "Weapon GondorSword",
                    "  AttackRange = 25", "End"}));
    dir.write("mod/data/ini/weapon/schleife.inc", crlf({"#include \"SCHLEIFE.inc\""}));
    dir.write("mod/data/ini/readme.txt", "kein INI");
}

// A ".csf" file from a table: label, text (UTF-8, Latin-1 letters at
// most) and a sound name, which makes the string a "WRTS" one.
struct CsfEntry {
    std::string label, text, sound;
};
std::string csf(const std::vector<CsfEntry>& entries) {
    auto int32 = [](std::string& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string out = " FSC";
    for (std::uint32_t v : {3u, static_cast<std::uint32_t>(entries.size()), static_cast<std::uint32_t>(entries.size()), 0u, 3u})
        int32(out, v);
    for (const CsfEntry& e : entries) {
        out += " LBL";
        int32(out, 1);
        int32(out, static_cast<std::uint32_t>(e.label.size()));
        out += e.label;
        out += e.sound.empty() ? " RTS" : "WRTS";
        std::vector<std::uint16_t> units;
        for (std::size_t i = 0; i < e.text.size(); ++i) {
            const auto c = static_cast<unsigned char>(e.text[i]);
            if (c >= 0xC0) units.push_back(static_cast<std::uint16_t>(((c & 0x1F) << 6) | (e.text[++i] & 0x3F)));
            else units.push_back(c);
        }
        int32(out, static_cast<std::uint32_t>(units.size()));
        for (std::uint16_t u : units) {
            out += static_cast<char>(~u & 0xFF);
            out += static_cast<char>((~u >> 8) & 0xFF);
        }
        if (!e.sound.empty()) {
            int32(out, static_cast<std::uint32_t>(e.sound.size()));
            out += e.sound;
        }
    }
    return out;
}

void writeStringTables(const TempWorkDir& dir) {
    dir.write("mod/data/strings.str",
              crlf({"// Texte der Mod", "OBJECT:GondorBanner ; Kommentar", "\"Banner \\\"Gondors\\\"\\nneu\" = Ton",
                    "END", "OBJECT:GondorFighter", "\"Doppelt\"", "End", "CONTROLBAR:Mehr",
                    "\"\xFC" "ber", "zwei Zeilen\"", "end"}));
    dir.write("mod/data/maps/karte/map.str", crlf({"OBJECT:Karte", "\"nicht gelesen\"", "END"}));
    dir.write("mod/data/lang/german/strings.csf",
              csf({{"OBJECT:GondorSword", "Schwert", ""}, {"CONTROLBAR:Ton", "Gr\xC3\xBC\xC3\x9F" "e", "gruss"}}));
    dir.write("mod/data/lang/english/strings.csf", csf({{"OBJECT:GondorSword", "Sword", ""}}));
    const std::string whole = csf({{"OBJECT:Halb", "halb", ""}, {"OBJECT:Rest", "abgeschnitten", ""}});
    dir.write("mod/data/lang/german/kaputt.csf", whole.substr(0, whole.size() - 5));
}

struct FolderLoad {
    std::unique_ptr<Registries> data;
    LoadNotes notes;
};

FolderLoad loadFolder(const std::string& path, const std::string& language = {}) {
    FolderLoad load{nullptr, LoadNotes()};
    LoadOptions options{path};
    options.language = language;
    options.notes = &load.notes;
    options.writeListFiles = false;
    load.data = loadData(options);
    return load;
}

TEST(ModFolder, FilesInOrderWithIncludesAndTheirPlaces) {
    TempWorkDir dir;
    writeMod(dir);
    const auto load = loadFolder("mod");
    const Registries& data = *load.data;
    std::vector<std::string> names;
    for (const auto& object : data.ObjectList) names.push_back(object->Name);
    // The included banner.ini is read where it is included, not on its own.
    EXPECT_EQ(names, (std::vector<std::string>{"GondorFighter", "GondorBanner", "SharedBanner"}));
    const TObjecte& fighter = *data.ObjectList[0];
    EXPECT_EQ(fighter.BuildCost, 300);  // not the 777 of the next file's loose line
    EXPECT_EQ(fighter.BuildTime, 20);   // from a file included inside the block
    EXPECT_EQ(fighter.Health, 0);       // the macro comes in a later file
    EXPECT_EQ(fighter.DisplayName, "OBJECT:GondorFighter");
    ASSERT_EQ(data.StringTableList.size(), 1u);
    EXPECT_EQ(data.StringTableList[0].Wert, "Gondor-Soldaten");
    EXPECT_EQ(data.ObjectList[2]->Health, 900);
    ASSERT_EQ(data.WeaponList.size(), 1u);
    EXPECT_EQ(data.WeaponList[0]->Range, 25);

    const std::vector<std::string> expected = {
        "data/ini/object/gondor/fighter.ini:8\tMakro erst weiter unten\tLATE_HP\tObject GondorFighter: Das Makro "
        "\"LATE_HP\" steht erst in data/ini/weapon/weapons.ini:1; hier ist es noch unbekannt, es z\xC3\xA4hlt als 0.",
        "data/ini/weapon/weapons.ini:2\t#include nicht gelesen\tfehlt.inc\t#include \"fehlt.inc\": Diese Datei gibt es "
        "nicht; ihre Zeilen fehlen.",
        "data/ini/weapon/schleife.inc:1\t#include nicht gelesen\tSCHLEIFE.inc\t#include \"SCHLEIFE.inc\": Die Datei "
        "schlie\xC3\x9Ft sich damit selbst ein; sie wird hier nicht noch einmal gelesen.",
    };
    EXPECT_EQ(noteLines(load.notes), expected);
}

TEST(ModFolder, ExportRowOfTheFolder) {
    TempWorkDir dir;
    writeMod(dir);
    writeStringTables(dir);
    const ExportTable table = exportDataFile({"mod"}, "Alle", ExportOptions{});
    const std::string csv = writeCsv(table, CsvStyle::Script);
    const std::size_t row = csv.find("\r\nGondorFighter,");
    ASSERT_NE(row, std::string::npos) << csv;
    // The data's own text wins over the .str file's "Doppelt"; the health's
    // macro comes in a later file.
    EXPECT_EQ(csv.substr(row + 2, csv.find("\r\n", row + 2) - row - 2), "GondorFighter,Gondor-Soldaten,,,,300,20,0,0,,0,0,0,0,,,,,,0,,,,,")
        << csv.substr(0, csv.find("\r\n"));
}

TEST(ModFolder, HerkunftNamesTheFileOfEachLine) {
    TempWorkDir dir;
    writeMod(dir);
    const auto load = loadFolder("mod");
    HerkunftRequest request;
    request.Object = "GondorFighter";
    Herkunft h = herkunft(*load.data, request);
    addSourceLines(h, *load.data);
    EXPECT_TRUE(h.Warning.empty()) << h.Warning;
    const std::string text = herkunftText(h);
    EXPECT_NE(text.find("Makro FIGHTER_COST (#define in data/ini/inc/Makros.inc:1) = 300"), std::string::npos) << text;
    EXPECT_NE(text.find("data/ini/object/gondor/fighter.ini:6 (GondorFighter): BuildCost = FIGHTER_COST"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("data/ini/inc/banner_keys.inc:1 (GondorFighter): BuildTime = FIGHTER_TIME"), std::string::npos)
        << text;
    // The double-click copies the absolute path of the line's own file.
    const std::string fighter = "/mod/data/ini/object/gondor/fighter.ini";
    bool copied = false;
    for (const HerkunftLine& line : herkunftLines(h)) {
        // Windows names the path with its own separator.
        std::string file = line.File;
        std::replace(file.begin(), file.end(), '\\', '/');
        if (line.Line == 6 && file.size() > fighter.size() &&
            file.compare(file.size() - fighter.size(), fighter.size(), fighter) == 0)
            copied = true;
    }
    EXPECT_TRUE(copied);
    // A changed file is noticed.
    dir.write("mod/data/ini/weapon/weapons.ini", crlf({"#define LATE_HP 260"}));
    Herkunft later = herkunft(*load.data, request);
    addSourceLines(later, *load.data);
    EXPECT_FALSE(later.Warning.empty());
}

TEST(ModFolder, NoOutputLandsOnAFileTheLoadRead) {
    TempWorkDir dir;
    writeMod(dir);
    writeStringTables(dir);
    const auto load = loadFolder("mod");
    const std::vector<std::string> loaded = filesOfLoad(*load.data);
    // Windows names the loaded files with its own separator.
    auto slashes = [](std::string path) {
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    };
    const std::string root = slashes(dir.path()) + "/mod/";
#ifndef _WIN32
    std::filesystem::create_symlink("mod/data/ini/inc/banner_keys.inc", "verweis.inc");
#endif
    const struct {
        std::string output;
        std::string loadedFile;  // empty: may be written
    } cases[] = {
        {"mod/data/ini/gamedata.ini", root + "data/ini/gamedata.ini"},
        {"mod/data/ini/weapon/../inc/Makros.inc", root + "data/ini/inc/Makros.inc"},  // read through an #include
        {"./mod/data/strings.str", root + "data/strings.str"},                       // a string table
        {"mod/data/lang/german/strings.csf", root + "data/lang/german/strings.csf"},
#ifndef _WIN32
        {"verweis.inc", root + "data/ini/inc/banner_keys.inc"},
#endif
        {"mod/data/lang/english/strings.csf", ""},  // another language's table is not read
        {"mod/data/ini/readme.txt", ""},
        {"mod/data/ini/neu.csv", ""},  // not there yet
    };
    for (const auto& c : cases) {
        EXPECT_EQ(slashes(loadedFileAt(c.output, loaded)), c.loadedFile) << c.output;
        if (c.loadedFile.empty()) {
            EXPECT_NO_THROW(refuseLoadedFile(c.output, loaded));
        }
    }
    try {
        refuseLoadedFile("mod/data/ini/weapon/../inc/Makros.inc", loaded);
        ADD_FAILURE() << "not refused";
    } catch (const FileError& e) {
        EXPECT_EQ(slashes(e.what()), "Die Datei \"mod/data/ini/weapon/../inc/Makros.inc\" ist die geladene Datei \"" +
                                             root + "data/ini/inc/Makros.inc\" und wird nicht \xC3\xBC" "berschrieben.");
    }

    // A data file kept under a name list's name: the other lists are
    // written, the data file stays as it was, and the user is told.
    const std::string sample = readWholeFile(std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini");
    dir.write("Variablen/Alle.txt", sample);
    LoadOptions options{"Variablen/Alle.txt"};
    options.useCopy = false;
    try {
        loadData(options);
        ADD_FAILURE() << "no message";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("Nicht gespeichert: Alle.txt\r\nDie Datei \"Variablen/Alle.txt\" wurde geladen"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(dir.read("Variablen/Alle.txt"), sample);
    EXPECT_NE(dir.read("Variablen/Einheiten.txt"), "");
}

TEST(StringTables, StrThenCsfOfOneLanguageEachLabelOnce) {
    TempWorkDir dir;
    writeMod(dir);
    writeStringTables(dir);
    const auto load = loadFolder("mod");
    std::vector<std::string> entries;
    for (const TStringEntry& entry : load.data->StringTableList) entries.push_back(entry.Name + "=" + entry.Wert);
    const std::vector<std::string> expected = {
        "OBJECT:GondorFighter=Gondor-Soldaten",
        "OBJECT:GondorBanner=Banner \"Gondors\"\nneu",
        "CONTROLBAR:Mehr=\xC3\xBC" "ber\nzwei Zeilen",
        "OBJECT:Halb=halb",
        "OBJECT:GondorSword=Schwert",
        "CONTROLBAR:Ton=Gr\xC3\xBC\xC3\x9F" "e",
    };
    EXPECT_EQ(entries, expected);
    ASSERT_FALSE(load.notes.notes().empty());
    const LoadNote& last = load.notes.notes().back();
    EXPECT_EQ(notePlace(last), "data/lang/german/kaputt.csf");
    EXPECT_EQ(last.text, "Ein Text der CSF-Datei ist abgeschnitten (ab Byte 94); die Eintr\xC3\xA4ge danach fehlen.");

    const auto english = loadFolder("mod", "English");
    EXPECT_EQ(english.data->StringTableList.back().Wert, "Sword");
}

TEST(StringTables, ForeignAndTruncatedCsfNameTheirOffset) {
    struct Case {
        std::string bytes;
        std::string problem;
    };
    const std::string good = csf({{"A", "x", "ton"}});
    const Case cases[] = {
        {"", "Keine CSF-Datei: Die Kennung \" FSC\" fehlt (ab Byte 0)"},
        {"RIFF0000WAVE", "Keine CSF-Datei: Die Kennung \" FSC\" fehlt (ab Byte 0)"},
        {good.substr(0, 10), "Der Kopf der CSF-Datei ist abgeschnitten (ab Byte 8)"},
        {good.substr(0, 24), "Die CSF-Datei endet vor dem Label 1 von 1 (ab Byte 24)"},
        {good.substr(0, good.size() - 1), "Der Tonname eines Textes der CSF-Datei ist abgeschnitten (ab Byte 51)"},
        {good.substr(0, 24) + "XLBL", "Hier erwartet die CSF-Datei die Kennung \" LBL\" (ab Byte 24)"},
    };
    for (const Case& c : cases) {
        std::string problem;
        readCsfTable(c.bytes, problem);
        EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem);
    }
    std::string problem;
    const std::vector<TStringEntry> read = readCsfTable(good, problem);
    EXPECT_TRUE(problem.empty());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Wert, "x");
}

TEST(ModFolder, AFolderOfIniFilesWithoutDataIni) {
    TempWorkDir dir;
    dir.write("lose/b.ini", crlf({"Object B", "End"}));
    dir.write("lose/A.INI", crlf({"Object A", "  BuildCost = 5", "End"}));
    const auto load = loadFolder("lose");
    ASSERT_EQ(load.data->ObjectList.size(), 2u);
    EXPECT_EQ(load.data->ObjectList[0]->Name, "A");  // sorted with case ignored, the first line read too
    EXPECT_EQ(load.data->ObjectList[0]->BuildCost, 5);

    dir.write("leer/notiz.txt", "nichts");
    EXPECT_THROW(loadFolder("leer"), DataFileError);
    // Neither a folder's copy nor that of a file with #include lines would
    // show its data: none is written.
    OptimizeOptions options;
    options.dataFile = "lose";
    const CopyOutcome outcome = writeOptimizedCopy(options);
    EXPECT_FALSE(outcome.written);
    EXPECT_NE(outcome.message.find("ist ein Ordner"), std::string::npos);
}

// Line 1 of a file holds data as any other line does, whether the file is
// loaded alone or as part of its folder.
TEST(ModFolder, LineOneIsReadAloneAsInTheFolder) {
    TempWorkDir dir;
    const std::string text = crlf({"Object A", "  BuildCost = FEHLT", "End", "Object B", "End"});
    dir.write("a.ini", text);
    dir.write("mod/data/ini/a.ini", text);
    for (const char* path : {"a.ini", "mod"}) {
        SCOPED_TRACE(path);
        const auto load = loadFolder(path);
        ASSERT_EQ(load.data->ObjectList.size(), 2u);
        EXPECT_EQ(load.data->ObjectList[0]->Name, "A");
        EXPECT_EQ(load.data->ObjectList[0]->Line, 1u);
        EXPECT_EQ(load.data->ObjectList[1]->Name, "B");
        ASSERT_EQ(load.notes.notes().size(), 1u);
        EXPECT_NE(noteLine(load.notes.notes()[0]).find("FEHLT"), std::string::npos);
    }
}

TEST(IncludeInOneFile, LinesStandWhereTheIncludeStands) {
    TempWorkDir dir;
    dir.write("sub/Werte.inc", crlf({"  BuildCost = 40", "  #include \"werte.INC\""}));
    dir.write("daten.ini", crlf({"; erste Zeile", "Object A", "#include \"SUB\\werte.inc\"", "  MaxHealth = 7", "End",
                                 "Weapon W", "  AttackRange = KOSTEN", "End"}));
    const auto load = loadFolder("daten.ini");
    const TObjecte& a = *load.data->ObjectList.at(0);
    EXPECT_EQ(a.BuildCost, 40);
    EXPECT_EQ(a.Health, 7);
    // The file's own lines keep their numbers; the included ones name their file.
    ASSERT_EQ(load.notes.notes().size(), 2u);
    EXPECT_EQ(notePlace(load.notes.notes()[0]), "sub/Werte.inc:2");
    EXPECT_EQ(notePlace(load.notes.notes()[1]), "7");

    OptimizeOptions options;
    options.dataFile = "daten.ini";
    EXPECT_FALSE(writeOptimizedCopy(options).written);
}

}  // namespace

namespace {

// A small mod of our own in which each line shows one of the game's
// readings: a child without KindOf, a unit built as one of its
// BuildVariations in a horde, a level block defined twice, a horde with
// one unit on several payload lines, and a damage nugget that only hits its
// own object. Its export rows, which the table of all units shows as well,
// are golden: at level 1, and at level 2 against a target.
TEST(ModReadings, ExportRowsAreGolden) {
    TempWorkDir dir;
    const std::string mod = std::string(FIXTURE_DIR) + "/mod_readings";
    struct Golden {
        const char* file;
        const char* target;
    };
    for (const Golden& golden : {Golden{"mod_readings.csv", ""}, Golden{"mod_readings_ziel.csv", "MordorSapper"}}) {
        ExportOptions options;
        options.Target = golden.target;
        options.Level = *golden.target ? 1 : 0;
        LoadOptions load{mod};
        const std::string csv = writeCsv(exportDataFile(load, kDefaultCategory, options), CsvStyle::German);
        const std::string expectedPath = std::string(FIXTURE_DIR) + "/export/" + golden.file;
        if (std::getenv("BRUMLOK_UPDATE_GOLDEN")) std::ofstream(expectedPath, std::ios::binary) << csv;
        EXPECT_EQ(csv, readWholeFile(expectedPath)) << golden.file;
    }
}

}  // namespace
