// The tour's forum setting: which addresses go to the browser, and how the
// setting file is read; and the objects the tour shows on data of a mod.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/tour.h"
#include "loader/text_file.h"
#include "model/registries.h"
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

// A mod's hordes, in the order of its "Horden" list; a unit's display
// text where `text` is given.
struct Horde {
    const char* name;
    const char* unit;  // "" for a horde without a unit
    const char* text;  // "" for a unit without a display text
};

Registries modData(const std::vector<Horde>& hordes) {
    Registries data;
    for (const Horde& h : hordes) {
        auto horde = makeRef<TObjecte>();
        horde->Name = h.name;
        horde->Einheit = h.unit;
        data.ObjectList.push_back(horde);
        if (*h.unit == '\0') continue;
        auto unit = makeRef<TObjecte>();
        unit->Name = h.unit;
        if (*h.text != '\0') {
            unit->DisplayName = std::string("OBJECT:") + h.unit;
            data.StringTableList.push_back({unit->DisplayName, h.text});
        }
        data.ObjectList.push_back(unit);
    }
    return data;
}

std::vector<std::string> namesOf(const std::vector<Horde>& hordes) {
    std::vector<std::string> names;
    for (const Horde& h : hordes) names.push_back(h.name);
    return names;
}

TEST(TourExample, TakesTheFirstFindableHordeOfTheDataAndTheNextOne) {
    const struct Case {
        const char* name;
        std::vector<Horde> hordes;
        help::TourExample expected;
    } cases[] = {
        {"a horde without unit and one whose unit has no text are passed over",
         {{"LeereHorde", "", ""}, {"OrkHorde", "Ork", ""}, {"ElbenHorde", "Elb", "Elben"}, {"BartTrupp", "Zwerg", "Zwerge"}},
         {false, "Elben", "Elb (Elben)", "Elb", "ElbenHorde", "Zwerge", "BartTrupp", "BartTrupp", "Zwerg"}},
        {"the next horde comes round from the first; a unit that starts its horde's name is typed",
         {{"OrkHorde", "Ork", ""}, {"ElbenHorde", "Elb", "Elben"}},
         {false, "Elben", "Elb (Elben)", "Elb", "ElbenHorde", "Ork", "Ork", "OrkHorde", "Ork"}},
        {"no unit with a display text: the first horde with a unit, searched by its name",
         {{"OrkHorde", "Ork", ""}},
         {false, "Ork", "", "Ork", "OrkHorde", "Ork", "Ork", "OrkHorde", "Ork"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const help::TourExample e = help::chooseTourExample(modData(c.hordes), namesOf(c.hordes));
        const help::TourExample& x = c.expected;
        EXPECT_FALSE(e.sample);
        EXPECT_EQ(e.shownName, x.shownName);
        EXPECT_EQ(e.hitLine, x.hitLine);
        EXPECT_EQ(e.unit1, x.unit1);
        EXPECT_EQ(e.horde1, x.horde1);
        EXPECT_EQ(e.shownName2, x.shownName2);
        EXPECT_EQ(e.typed2, x.typed2);
        EXPECT_EQ(e.horde2, x.horde2);
        EXPECT_EQ(e.unit2, x.unit2);
    }
}

// Data without a horde keep the sample's objects and texts.
TEST(TourExample, DataWithoutHordesKeepTheSample) {
    const help::TourExample e = help::chooseTourExample(modData({{"Ork", "", ""}}), {});
    EXPECT_TRUE(e.sample);
    EXPECT_EQ(e.unit1, "GondorFighter");
    const std::vector<std::string> messages = help::tourMessages(e);
    ASSERT_EQ(messages.size(), 14u);
    EXPECT_EQ(messages[2], help::kNameEingeben);
}

// On a mod, the texts name its objects and none of the sample's.
TEST(TourExample, MessagesNameTheChosenObjects) {
    const std::vector<Horde> hordes = {{"ElbenHorde", "Elb", "Elben"}, {"BartTrupp", "Zwerg", "Zwerge"}};
    const std::vector<std::string> messages = help::tourMessages(help::chooseTourExample(modData(hordes), namesOf(hordes)));
    ASSERT_EQ(messages.size(), 14u);
    for (const std::string& m : messages) {
        EXPECT_EQ(m.find("Gondor"), std::string::npos) << m;
        EXPECT_EQ(m.find("Isengard"), std::string::npos) << m;
    }
    EXPECT_NE(messages[2].find("\"Elben\" und klicken auf Object suchen"), std::string::npos) << messages[2];
    EXPECT_NE(messages[5].find("ElbenHorde"), std::string::npos);
    EXPECT_NE(messages[9].find("\"Elben\" mit \"Zwerge\""), std::string::npos) << messages[9];
    // The unit's name does not start its horde's: the whole name is typed,
    // and no completion is promised.
    EXPECT_NE(messages[10].find("Textfeld BartTrupp ein."), std::string::npos) << messages[10];
    EXPECT_EQ(messages[11], "Um die Einheit herauszufinden klicken wir auf Einheit Suchen");
    EXPECT_NE(messages[12].find("Jetzt klicken wir auf Zwerg "), std::string::npos);
}

}  // namespace
