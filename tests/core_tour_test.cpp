// The tour's forum setting: which addresses go to the browser, and how the
// setting file is read.

#include <gtest/gtest.h>

#include <string>

#include "help/tour.h"
#include "loader/text_file.h"
#include "test_support.h"

namespace {

TEST(ForumAddress, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* address;
        bool web;
    };
    const Case cases[] = {
        {"https://forum.example.org/thema?id=7#ende", true},
        {"http://forum.example.org", true},
        {"HTTPS://Forum.Example.org/", true},
        {"https://", false},                      // no host
        {"http:///pfad", false},                  // no host
        {"https://forum.example.org/a b", false}, // a blank
        {"https://forum.example.org/\x01", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://forum.example.org", false},
        {"forum.example.org", false},
        {"/usr/bin/xterm", false},
        {"http:forum.example.org", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(help::isWebAddress(c.address), c.web) << c.address;
}

TEST(ForumAddress, IsLineOneOfTheSettingWithoutBlanks) {
    TempWorkDir dir;
    EXPECT_EQ(help::readForumAddress(), "");  // no file: no address
    struct Case {
        const char* bytes;
        const char* address;
    };
    const Case cases[] = {
        {"https://forum.example.org/t/1\r\nZeile 2\r\n", "https://forum.example.org/t/1"},
        {"\xEF\xBB\xBF  https://forum.example.org \t\n", "https://forum.example.org"},
        {"\r\nhttps://forum.example.org\r\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        dir.write("Variablen/Forum.txt", c.bytes);
        EXPECT_EQ(help::readForumAddress(), c.address) << c.bytes;
    }
}

TEST(ForumAddress, AnUnreadableSettingIsAnError) {
    TempWorkDir dir;
    dir.write("Variablen/Forum.txt/x", "");  // a folder where the file should be
    EXPECT_THROW(help::readForumAddress(), FileError);
}

}  // namespace
