// Whom a damage nugget reaches: the game's object filter read and applied
// to the one fought, and what the report, the export and the Herkunft make
// of a nugget that hits only named objects.

#include <gtest/gtest.h>

#include "arith/numbers.h"
#include "loader/load.h"
#include "model/lookups.h"
#include "model/object_filter.h"
#include "report/export.h"
#include "report/herkunft.h"
#include "report/report.h"
#include "test_support.h"

namespace {

using Lines = std::vector<std::string>;

// A walker that blows itself up, a tower, a hero on a horse, a plain soldier.
const Lines kUnits{"; Filter",
                   "Object Feuerlaeufer", "KindOf = PRELOAD INFANTRY", "MaxHealth = 100",
                   "WeaponSet", "Conditions = None", "Weapon = PRIMARY Fackel", "End",
                   "Object Turm", "KindOf = STRUCTURE IMMOBILE", "MaxHealth = 1000",
                   "Object Reiter", "KindOf = CAVALRY HERO", "MaxHealth = 500",
                   "Object Soldat", "KindOf = INFANTRY", "MaxHealth = 100",
                   "Weapon Fackel", "PreAttackType = PER_SHOT", "DelayBetweenShots = 1000",
                   "DamageNugget", "Damage = 20", "DamageType = SLASH", "End",
                   "DamageNugget", "Damage = 1000000", "DamageType = EXPLOSION",
                   "SpecialObjectFilter = NONE +Feuerlaeufer", "End",
                   "DamageNugget", "Damage = 480", "DamageType = SIEGE", "SpecialObjectFilter = ANY +STRUCTURE", "End",
                   "End"};

class ObjectFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("daten.ini", crlf(kUnits));
        data = loadData({"daten.ini"});
    }
    FilterTarget target(const std::string& name) const {
        const TObjecte& object = *findObjectIgnoringCase(*data, name);
        return {object.Name, kindOfWords(*data, object)};
    }
    TempWorkDir dir;
    std::shared_ptr<const Registries> data;
};

TEST_F(ObjectFilterTest, AdmitsAsTheGameReadsAFilter) {
    struct Case {
        const char* filter;
        const char* admitted;  // of Feuerlaeufer, Turm, Reiter, Soldat: "1" admitted, "0" not
        bool onlyNamed;
    };
    const Case cases[] = {
        {"NONE +Feuerlaeufer", "1000", true},
        {"ALL -STRUCTURE", "1011", false},
        {"ANY +INFANTRY +CAVALRY", "1011", false},
        {"NONE +INFANTRY +PRELOAD", "1000", false},  // NONE: every kind listed
        {"ANY +INFANTRY -Feuerlaeufer", "0001", false},  // a name before the kinds
        {"NONE +Turm +INFANTRY", "1101", false},
        {"ALL ENEMIES -HERO", "1101", false},
        {"ALL ALLIES", "0000", false},  // the one fought is an enemy
        {"ANY", "0000", true},           // admits no one by kind
        {"NONE", "1111", false},         // never set: no filter
        {"NONE -INFANTRY", "1111", false},
        {"+INFANTRY", "1111", false},    // no rule word: the game refuses it
        {"ALL -STRUCTURE ANY", "1111", false},
        {"ALL = -Reiter", "1101", false},
    };
    for (const Case& c : cases) {
        const TObjectFilter filter = readObjectFilter(c.filter);
        std::string admitted;
        for (const char* name : {"Feuerlaeufer", "Turm", "Reiter", "Soldat"})
            admitted += admits(*data, filter, target(name)) ? "1" : "0";
        EXPECT_EQ(admitted, c.admitted) << c.filter;
        EXPECT_EQ(admitsOnlyNamed(*data, filter), c.onlyNamed) << c.filter;
    }
}

TEST_F(ObjectFilterTest, ANuggetForItselfIsNoPartOfTheDamage) {
    ColumnRequest request;
    request.Column = {"Feuerlaeufer", "", false};
    const ColumnReport report = evaluateColumn(*data, request);
    const ObjectValues& v = report.fighter().Values;
    EXPECT_EQ(v.DamageTypes, (StringList{"SLASH", "SIEGE"}));
    EXPECT_EQ(v.Full.Damage, (std::vector<double>{20, 480}));
    // The Weapon page lists it apart, with its filter.
    const StringList& weapon = report.Panes.Weapon;
    const auto apart = std::find(weapon.begin(), weapon.end(), "Nicht im Schaden (trifft nur die genannten Objekte):");
    ASSERT_NE(apart, weapon.end());
    ASSERT_NE(apart + 1, weapon.end());
    EXPECT_EQ(*(apart + 1), "   DamageNugget EXPLOSION 1000000   SpecialObjectFilter = NONE +Feuerlaeufer");

    // The Herkunft of a counted nugget names its filter; the one for itself
    // is not among the portions.
    HerkunftRequest asked;
    asked.Object = "Feuerlaeufer";
    Herkunft h = herkunft(*data, asked);
    addSourceLines(h, *data, kUnits);
    const std::string text = herkunftText(h);
    EXPECT_NE(text.find("Anteil SIEGE (Zeile 31: Damage = 480) [SpecialObjectFilter = ANY +STRUCTURE]"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("EXPLOSION"), std::string::npos) << text;
}

TEST_F(ObjectFilterTest, TheTargetColumnsCountWhatReachesTheTarget) {
    auto fight = [this](const std::string& target) {
        ExportOptions options;
        options.Target = target;
        const ExportTable table = exportObjects(*data, {"Feuerlaeufer"}, options);
        std::string out;
        for (std::size_t i = 0; i < table.Columns.size(); ++i) {
            const std::string& heading = table.Columns[i].Heading;
            if (heading.rfind("Schaden ", 0) == 0 || heading == "Treffer gegen Ziel")
                out += heading + "=" + table.Rows.at(0).at(i).Text + FloatToStr(table.Rows.at(0).at(i).Number) + " ";
        }
        return out;
    };
    // The plain damage columns never hold the nugget for itself; against
    // the soldier only the sword counts, against the tower the siege
    // damage too, against itself the blast as well.
    EXPECT_EQ(fight("Soldat"), "Schaden SLASH=20 Schaden SIEGE=480 Treffer gegen Ziel=5 ");
    EXPECT_EQ(fight("Turm"), "Schaden SLASH=20 Schaden SIEGE=480 Treffer gegen Ziel=2 ");
    EXPECT_EQ(fight("feuerlaeufer"), "Schaden SLASH=20 Schaden SIEGE=480 Treffer gegen Ziel=1 ");
}

}  // namespace
