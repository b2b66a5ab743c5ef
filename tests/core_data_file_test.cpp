// The copy path of the optimized copy and the path label.

#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>

#include "loader/data_file.h"
#include "loader/text_file.h"
#include "test_support.h"

namespace {

// Sets the file's last-access time to a UTC calendar time (TZ is UTC here).
void setAccessTime(const std::string& path, int y, int mo, int d, int h, int mi, int s, long nanos = 0) {
    using namespace std::chrono;
    // The conversion to sys_days turns the calendar date into days since 1970-01-01, so the sum
    // below counts plain UTC seconds and no time zone enters it.
    const sys_days day = year(y) / month(static_cast<unsigned>(mo)) / static_cast<unsigned>(d);
    const sys_seconds at = day + hours(h) + minutes(mi) + seconds(s);
    setLastAccess(path, {at.time_since_epoch().count(), nanos});
}

// The expected names hold the same clock time that setAccessTime is given in UTC, so the process
// has to run in that zone.
class CopyPath : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef _WIN32
        // Windows takes the zone from the system, which is UTC where these tests run.
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the TZ value just set.
        tzset();
#endif
        dir.write("daten.ini", "x\r\n");
    }
    TempWorkDir dir;
};

// Odd seconds fall to the even one below and the fraction is dropped: 7.9 s gives 06, not 08,
// while 6 and 8 stay as they are.
TEST_F(CopyPath, TwoSecondResolution) {
    setAccessTime("daten.ini", 2026, 12, 15, 14, 30, 7, 900000000);
    EXPECT_EQ(copyPath("daten.ini"), "Variablen/Kopien/15.12.2026 143006");
    setAccessTime("daten.ini", 2026, 12, 15, 14, 30, 6);
    EXPECT_EQ(copyPath("daten.ini"), "Variablen/Kopien/15.12.2026 143006");
    setAccessTime("daten.ini", 2026, 12, 15, 14, 30, 8);
    EXPECT_EQ(copyPath("daten.ini"), "Variablen/Kopien/15.12.2026 143008");
}

TEST_F(CopyPath, MidnightHasTheDateAlone) {
    setAccessTime("daten.ini", 2027, 1, 2, 0, 0, 1);  // falls to 00:00:00
    EXPECT_EQ(copyPath("daten.ini"), "Variablen/Kopien/02.01.2027");
}

// The time 0 is midnight of 30.12.1899, so the name again has no time part.
TEST_F(CopyPath, MissingFileIsDayZero) {
    EXPECT_EQ(GetFileLastAccessTime("fehlt.ini"), 0);
    EXPECT_EQ(GetFileLastAccessTime(""), 0);
    EXPECT_EQ(copyPath("fehlt.ini"), "Variablen/Kopien/30.12.1899");
}

TEST(DateTime, EncodeAndFormat) {
    EXPECT_EQ(encodeDateTime(1899, 12, 30, 0, 0, 0), 0);
    // Days are counted from 30.12.1899 with the time as a fraction: two days later at noon is 2.5.
    EXPECT_EQ(encodeDateTime(1900, 1, 1, 12, 0, 0), 2.5);
    EXPECT_EQ(formatDateTime(encodeDateTime(2026, 3, 9, 7, 5, 4)), "09.03.2026 07:05:04");
    EXPECT_EQ(copyName(encodeDateTime(2026, 3, 9, 23, 59, 58)), "09.03.2026 235958");
}

TEST(ShortenPath, DropsFoldersFromTheLeft) {
    // One unit per character keeps the widths easy to follow.
    auto width = [](const std::string& s) { return static_cast<int>(s.size()); };
    const std::string path = "/home/spieler/spiele/mod/daten/ini.ini";  // 38 wide
    struct Case { int max; const char* shown; };
    // The widest form that fits is expected: with "/.../" in front, dropping "home" gives 37 and
    // dropping "spieler" too gives 29, which fits 30. The shortest such form is 12 wide, so from
    // 11 down the bare name is left, even where its 7 characters exceed the limit.
    const Case cases[] = {
        {38, "/home/spieler/spiele/mod/daten/ini.ini"},
        {37, "/.../spieler/spiele/mod/daten/ini.ini"},
        {30, "/.../spiele/mod/daten/ini.ini"},
        {22, "/.../mod/daten/ini.ini"},
        {18, "/.../daten/ini.ini"},
        {12, "/.../ini.ini"},
        {11, "ini.ini"},
        {2, "ini.ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(shortenPath(path, c.max, width), c.shown) << c.max;
    // Without a folder there is nothing to drop, and the name itself is not cut.
    EXPECT_EQ(shortenPath("ohne-ordner-sehr-lang.ini", 3, width), "ohne-ordner-sehr-lang.ini");
    EXPECT_EQ(shortenPath("/datei.ini", 3, width), "datei.ini");
}

}  // namespace
