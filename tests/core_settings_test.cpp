// The program's settings file: the data file on line 1, kept in whatever
// encoding an editor saved it, the other lines left as they are.

#include <gtest/gtest.h>

#include "app/settings.h"
#include "loader/text_file.h"
#include "test_support.h"

namespace {

TEST(Settings, RewriteKeepsTheOtherLines) {
    TempWorkDir dir;
    dir.write("Variablen/Einstellungen.txt", "alt.ini\nZeile zwei\r\n\r\nvier");
    EXPECT_EQ(settingsPath(readSettings()), "alt.ini");
    writeSettingsPath("/pfad/neu.ini");
    EXPECT_EQ(dir.read("Variablen/Einstellungen.txt"), "/pfad/neu.ini\r\nZeile zwei\r\n\r\nvier\r\n");
}

// Saved on a German Windows: the path line arrives as UTF-8, as data file lines do.
TEST(Settings, PathLineInWindows1252IsConverted) {
    TempWorkDir dir;
    dir.write("Variablen/Einstellungen.txt", "C:\\Spiele\\Sch\xF6ne D\xE4ten\\daten.ini\r\n");
    EXPECT_EQ(settingsPath(readSettings()), "C:\\Spiele\\Sch\xC3\xB6ne D\xC3\xA4ten\\daten.ini");
    dir.write("Variablen/Einstellungen.txt", "Sch\xC3\xB6n.ini\r\n");
    EXPECT_EQ(settingsPath(readSettings()), "Sch\xC3\xB6n.ini");
}

TEST(Settings, MissingOrEmptyFileIsAClearError) {
    TempWorkDir dir;
    EXPECT_THROW(readSettings(), FileError);
    dir.write("Variablen/Einstellungen.txt", "");
    try {
        readSettings();
        FAIL();
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("Einstellungen.txt"), std::string::npos);
    }
    EXPECT_THROW(writeSettingsPath("x"), FileError);
    EXPECT_EQ(dir.read("Variablen/Einstellungen.txt"), "");
}

}  // namespace
