// The bundled sample data file loads without error and holds what the
// guided tour and every category list need.

#include <gtest/gtest.h>

#include <filesystem>

#include "loader/load.h"
#include "test_support.h"

namespace {

const std::string kSample = std::string(SOURCE_ROOT) + "/data/Beispieldaten.ini";

// Resolves a shown text in two steps, object name to DisplayName label and label to string table
// entry. An unknown object and a label without an entry both give "", so a check for non-empty
// text covers both steps.
std::string displayText(const Registries& data, const std::string& objectName) {
    for (const auto& object : data.ObjectList) {
        if (object->Name != objectName) continue;
        for (const auto& entry : data.StringTableList)
            if (entry.Name == object->DisplayName) return entry.Wert;
    }
    return "";
}

TEST(SampleData, LoadsWithTheTourObjectsAndEveryCategory) {
    TempWorkDir dir;
    useInstalledNuggetList();
    auto data = loadData({kSample});
    EXPECT_EQ(displayText(*data, "GondorFighter"), "Gondor-Soldaten");
    EXPECT_EQ(displayText(*data, "GondorFighterHorde"), "Gondor-Soldaten");
    EXPECT_FALSE(displayText(*data, "IsengardFighter").empty());
    EXPECT_FALSE(displayText(*data, "IsengardFighterHorde").empty());
    // The name with an umlaut is spelled as UTF-8 bytes, so the file name does not depend on the
    // source encoding.
    for (const char* list : {"Alle", "Ohne Eggs", "Geb\xC3\xA4ude", "Einheiten", "Horden", "Helden", "Eggs", "Sonstige"})
        EXPECT_NE(dir.read(std::string("Variablen/") + list + ".txt"), "") << list;
    EXPECT_EQ(dir.read("Variablen/Test.txt"), "");
    for (const auto& object : data->ObjectList) {
        // Without the horde this loop would check nothing, but the text lookup above already fails
        // in that case.
        if (object->Name != "GondorFighterHorde") continue;
        EXPECT_EQ(object->Einheit, "GondorFighter");
        EXPECT_GT(object->BuildCost, 0);
    }
}

}  // namespace
