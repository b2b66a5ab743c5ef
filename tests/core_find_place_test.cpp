// The place of a value that the command line names (a macro, BLOCK.KEY) in
// the lines as loaded, and the load of edited bytes from memory.

#include <gtest/gtest.h>

#include <string>

#include "edit/find_place.h"
#include "loader/load.h"
#include "loader/text_file.h"
#include "test_support.h"

namespace {

// Windows-1252 with CR LF, TABs and comments; Waldläufer's block ends at
// the next header, so Schaf's BuildCost is not its own.
const std::string kData = crlf({
    "; Testdaten",
    "#define\tLEBEN\t 200 ; Leben f\xFCr Gr\xF6\xDF" "e",
    "Object Waldl\xE4" "ufer",
    "  BuildCostBonus = 7",
    "  Body = ActiveBody ModuleTag_Body",
    "    MaxHealth=LEBEN ; Kommentar",
    "  End",
    "End",
    "Object Schaf",
    "  BuildCost\t=\t150\t// Kosten",
    "End",
});

class FindPlace : public ::testing::Test {
protected:
    TempWorkDir dir;
    std::unique_ptr<Registries> load(const FileBytes* edited = nullptr) {
        LoadOptions options;
        options.dataFile = "daten.ini";
        options.useCopy = false;
        options.editedFiles = edited;
        return std::move(loadDataWithReport(options).data);
    }
    void SetUp() override { dir.write("daten.ini", kData); }
};

TEST_F(FindPlace, TheValueAsTheLoaderReadsIt) {
    const std::unique_ptr<Registries> data = load();
    const SourceText source = readDataSource("daten.ini");
    struct Case {
        const char* name;
        std::size_t line, start, length;
        std::string old;
    };
    const Case cases[] = {
        {"LEBEN", 2, 15, 3, "200"},
        {"Waldl\xC3\xA4ufer.MaxHealth", 6, 14, 5, "LEBEN"},  // in a module, without blanks round "="
        {"Object:Schaf.BuildCost", 10, 14, 3, "150"},
    };
    for (const Case& c : cases) {
        const ValuePlaceFound place = findValuePlace(c.name, *data, source);
        EXPECT_EQ(place.Request.File, sourceFileKey("daten.ini")) << c.name;
        EXPECT_EQ(place.Request.Line, c.line) << c.name;
        EXPECT_EQ(place.Request.Start, c.start) << c.name;
        EXPECT_EQ(place.Request.Length, c.length) << c.name;
        EXPECT_EQ(place.Request.OldText, c.old) << c.name;
    }
    // A key that only begins like the one named, or stands in the next block.
    for (const char* name : {"Waldl\xC3\xA4ufer.BuildCost", "Schaf.MaxHealth"})
        EXPECT_THROW(findValuePlace(name, *data, source), EditError) << name;
}

TEST_F(FindPlace, AnEditedLoadReadsTheBytesFromMemory) {
    const std::unique_ptr<Registries> data = load();
    const ValuePlaceFound place = findValuePlace("LEBEN", *data, readDataSource("daten.ini"));
    EditList edits;
    edits.addFile(place.Request.File, kData, stampOf("daten.ini"));
    EditRequest request = place.Request;
    request.NewText = "260";
    ASSERT_TRUE(edits.add(request));
    const FileBytes bytes{{place.Request.File, edits.editedBytes(place.Request.File)}};
    const std::unique_ptr<Registries> edited = load(&bytes);
    EXPECT_EQ(edited->ObjectList.at(0)->Health, 260);
    EXPECT_EQ(data->ObjectList.at(0)->Health, 200);
    EXPECT_EQ(readWholeFile("daten.ini"), kData);  // nothing written
    EXPECT_EQ(edited->Source, data->Source);      // the lines keep counting in the file as loaded
}

// The value a Herkunft step's line offers for an edit: a #define's value, a
// key's value, or the number after a word that names what it is for.
TEST_F(FindPlace, TheValueOfALineForAnEdit) {
    const std::unique_ptr<Registries> data = load();
    struct Case {
        const char* line;
        ValuePlace place;
        const char* value;  // nullptr: the line offers none
    };
    const Case cases[] = {
        {"#define\tLEBEN\t 200 ; Kommentar", ValuePlace::Define, "200"},
        {"    MaxHealth=LEBEN ; Kommentar", ValuePlace::Key, "LEBEN"},
        {"  BuildCost\t=\t150\t// Kosten", ValuePlace::Key, "150"},
        {"    Armor = SLASH 50%", ValuePlace::Key, "50%"},
        {"    Modifier = HEALTH LEBEN", ValuePlace::Key, "LEBEN"},
        {"    Damage = #MULTIPLY( LEBEN 2 ) alt", ValuePlace::Key, "#MULTIPLY( LEBEN 2 )"},
        {"    DelayBetweenShots = Min:100 Max:200", ValuePlace::Key, "Min:100"},
        {"    DamageType = SLASH", ValuePlace::Key, nullptr},
        {"    Damage = ; 50", ValuePlace::Key, nullptr},
        {"Object Schaf", ValuePlace::Key, nullptr},
    };
    for (const Case& c : cases) {
        std::size_t start = 0, length = 0;
        const bool found = lineValueSpan(c.line, c.place, *data, start, length);
        EXPECT_EQ(found, c.value != nullptr) << c.line;
        if (found && c.value) {
            EXPECT_EQ(std::string(c.line).substr(start, length), c.value) << c.line;
        }
    }
}

// A key the block holds more than once, named by its line's number; an
// armor's entry, named by its damage type; the names offered in place of
// an unknown one; the keys a macro is the value of.
TEST_F(FindPlace, RepeatedKeysArmorEntriesAndUnknownNames) {
    dir.write("waffen.ini", crlf({
                                "#define HIEB 40",
                                "Weapon Klinge",
                                "  DamageNugget",
                                "    Damage = HIEB",
                                "  End",
                                "  DamageNugget",
                                "    Damage = 15 ; Nachschlag",
                                "  End",
                                "End",
                                "Armor Kettenhemd",
                                "  Armor = DEFAULT 100%",
                                "  Armor = slash #MULTIPLY( 80% 50% )",
                                "  FlankedPenalty = 150%",
                                "End",
                                "Object Recke",
                                "  MaxHealth = HIEB",
                                "  InitialHealth = HIEB",
                                "End",
                            }));
    LoadOptions options;
    options.dataFile = "waffen.ini";
    options.useCopy = false;
    const std::unique_ptr<Registries> data = std::move(loadDataWithReport(options).data);
    const SourceText source = readDataSource("waffen.ini");
    struct Case {
        const char* name;
        std::size_t line;
        std::string old;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"Klinge.Damage", 4, "HIEB", {"Damage"}},
        {"Weapon:Klinge.Damage[2]", 7, "15", {"Damage"}},
        {"Kettenhemd.SLASH", 12, "#MULTIPLY( 80% 50% )", {"Armor"}},  // the game reads the type in any case
        {"Armor:Kettenhemd.DEFAULT[1]", 11, "100%", {"Armor"}},
        {"Kettenhemd.FlankedPenalty", 13, "150%", {"FlankedPenalty"}},
        {"HIEB", 1, "40", {"Damage", "MaxHealth", "InitialHealth"}},  // every key whose value it is
    };
    for (const Case& c : cases) {
        const ValuePlaceFound place = findValuePlace(c.name, *data, source);
        EXPECT_EQ(place.Request.Line, c.line) << c.name;
        EXPECT_EQ(place.Request.OldText, c.old) << c.name;
        EXPECT_EQ(place.Keys, c.keys) << c.name;
    }

    struct Wrong {
        const char* name;
        const char* text;
        std::vector<std::string> known;  // for an unknown name: what the data offer in its place
    };
    const Wrong wrong[] = {
        {"Klinge.Damage[3]", "Der Block Weapon \"Klinge\" (Zeile 2) hat nur 2 Zeilen \"Damage = ...\", keine 3.", {}},
        {"Kettenhemd.SLASH[2]", "hat nur eine Zeile \"Armor = SLASH ...\", keine 2.", {}},
        {"Klinge.Damage[0]", "\"Damage[0]\": in eckigen Klammern steht die Nummer der Zeile", {}},
        {"Klinge.Damage[zwei]", "ab 1 gez\xC3\xA4hlt", {}},
        {"Kettenhemd.Armor", "je Schadensart: bitte die Schadensart angeben, etwa Armor:Kettenhemd.DEFAULT=WERT.", {}},
        {"Kettenhemd.PIERCE",
         "hat keine Zeile \"PIERCE = ...\" und keinen Eintrag \"Armor = PIERCE ...\".",
         {"Armor", "DEFAULT", "slash", "FlankedPenalty"}},
        {"Klinge.Schaden", "hat keine Zeile \"Schaden = ...\".", {"Damage"}},
        {"Weapon:Klinke.Damage", "Einen Block Weapon \"Klinke\" gibt es in den Daten nicht.", {"Klinge"}},
        {"HEIB", "Ein Makro \"HEIB\" mit Zahlenwert (#define) gibt es in den Daten nicht.", {"HIEB"}},
    };
    for (const Wrong& w : wrong) {
        try {
            findValuePlace(w.name, *data, source);
            ADD_FAILURE() << w.name;
        } catch (const UnknownNameError& e) {
            EXPECT_NE(std::string(e.what()).find(w.text), std::string::npos) << w.name << ": " << e.what();
            EXPECT_EQ(e.Known, w.known) << w.name;
        } catch (const EditError& e) {
            EXPECT_NE(std::string(e.what()).find(w.text), std::string::npos) << w.name << ": " << e.what();
            EXPECT_TRUE(w.known.empty()) << w.name << " is no unknown name";
        }
    }
}

}  // namespace
