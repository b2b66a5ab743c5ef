// The scan rules: frame rules, object, weapon and the other block readers.

#include <gtest/gtest.h>

#include <fstream>

#include "arith/numbers.h"
#include "test_support.h"

namespace {

using Lines = std::vector<std::string>;

// ---- frame rules -------------------------------------------------------------------

TEST(StringTable, LabelIsThePreviousRawLine) {
    // Ten lines make five label and text pairs, of which three become entries. The lone quote
    // after EINS has no closing quote and is dropped. In the GESCHNITTEN pair the semicolon starts
    // a comment, so the text is cut to an opening quote and "Gondor", which makes no entry and
    // lands in the Test list instead.
    auto r = scanLines({"OBJECT:GondorFighter ;note", "\"Gondor-Soldaten\"", "LEER", "\"\"", "EINS", "\"",
                        "GESCHNITTEN", "\"Gondor; Soldaten\"", "  \tTAB:X  ", "\t\"mit \\\"Zeichen\\\" darin\"  "});
    ASSERT_EQ(r.data.StringTableList.size(), 3u);
    // The label keeps its ";note", because it is taken from the line as it stood before the
    // comment was cut. Outer blanks are trimmed all the same, as the TAB:X pair shows.
    EXPECT_EQ(r.data.StringTableList[0].Name, "OBJECT:GondorFighter ;note");
    EXPECT_EQ(r.data.StringTableList[0].Wert, "Gondor-Soldaten");
    EXPECT_EQ(r.data.StringTableList[1].Name, "LEER");
    EXPECT_EQ(r.data.StringTableList[1].Wert, "");
    EXPECT_EQ(r.data.StringTableList[2].Name, "TAB:X");
    // The outer pair of quotes delimits the text; the escaped quotes inside stay in the value
    // together with their backslashes.
    EXPECT_EQ(r.data.StringTableList[2].Wert, "mit \\\"Zeichen\\\" darin");
    EXPECT_EQ(r.lists.Test, (StringList{"\"Gondor"}));
}

// Line 1 is read like every other: it labels line 2, and a text there has
// no label line before it.
TEST(StringTable, FirstLineIsReadLikeEveryOther) {
    // Runs both overloads of scan, one taking split lines and one taking the whole text. The text
    // form uses CRLF line ends, so a carriage return left on a line would show up in the names or
    // values compared below.
    for (bool asText : {false, true}) {
        ScanOutcome out;
        StringList nuggets;
        // The scanner writes its results into the objects handed to it. They are created anew in
        // each pass, so the entries of the first pass cannot count towards the second.
        Scanner scanner(out.data, out.lists, nuggets);
        const Lines lines{"\"Erster\"", "LABEL:Zweiter", "\"Text\""};
        if (asText) scanner.scan(std::string("\"Erster\"\r\nLABEL:Zweiter\r\n\"Text\""));
        else scanner.scan(lines);
        ASSERT_EQ(out.data.StringTableList.size(), 2u) << asText;
        EXPECT_EQ(out.data.StringTableList[0].Name, "") << asText;
        EXPECT_EQ(out.data.StringTableList[0].Wert, "Erster") << asText;
        EXPECT_EQ(out.data.StringTableList[1].Name, "LABEL:Zweiter") << asText;
        EXPECT_EQ(out.data.StringTableList[1].Line, 2u) << asText;
    }
}

TEST(Define, NumbersGroupsAndIgnoredLines) {
    // A define whose value is a number or a percentage goes to GameDataList, any other value is
    // split into words that go to ExperienceObjectList under the macro's name. The values ALLIES,
    // NONE and ANYTHING, a bare "#define" and "#defineX" without the blank leave no entry in
    // either list.
    auto r = scanLines({
        "#define SPEED 50", "#define BONUS 50%", "#define  SPACED   7.5  ", "#define GONDOR_UNITS GondorFighter  GondorArcher",
        "#define X ALLIES", "#define Y NONE", "#define Z ANYTHING", "#defineX 5", "#define", "#define SELF",
        "#define EXPR #ADD( 1 2 )", "#define SPEED 99",
    });
    // The four are SPEED 50, BONUS, SPACED and the second SPEED with 99. The duplicate is stored
    // too; it is findMacro that settles on the earlier one.
    ASSERT_EQ(r.data.GameDataList.size(), 4u);
    EXPECT_EQ(r.data.GameDataList[0].Name, "SPEED");
    EXPECT_EQ(r.data.GameDataList[0].Wert, "50");
    EXPECT_EQ(r.data.GameDataList[1].Wert, "50%");
    EXPECT_EQ(r.data.GameDataList[2].Name, "SPACED");
    EXPECT_EQ(r.data.GameDataList[2].Wert, "7.5");
    EXPECT_EQ(r.data.findMacro("SPEED")->Wert, "50");  // first definition wins
    // Two words from GONDOR_UNITS, one from SELF and "#ADD(", "1", "2", ")" from EXPR make seven.
    ASSERT_EQ(r.data.ExperienceObjectList.size(), 7u);  // the expression splits into four words
    EXPECT_EQ(r.data.ExperienceObjectList[0].Name, "GondorFighter");
    EXPECT_EQ(r.data.ExperienceObjectList[0].Experience, "GONDOR_UNITS");
    EXPECT_EQ(r.data.ExperienceObjectList[1].Name, "GondorArcher");
    EXPECT_EQ(r.data.ExperienceObjectList[2].Name, "SELF");  // no value: the name itself
    EXPECT_EQ(r.data.ExperienceObjectList[3].Name, "#ADD(");
}

// A macro is looked up at the moment its key is read, so the order of lines matters. In the first
// scan COST and HP are still unknown and the fields stay 0; in the second the define comes first
// and the cost is 100.
TEST(Define, ValuesSeeOnlyEarlierMacros) {
    auto r = scanLines({"Object A", "BuildCost = COST", "MaxHealth = HP", "#define HP 250", "#define COST 100"});
    EXPECT_EQ(r.data.ObjectList[0]->BuildCost, 0);
    EXPECT_EQ(r.data.ObjectList[0]->Health, 0);
    auto s = scanLines({"#define COST 100", "Object A", "BuildCost = COST"});
    EXPECT_EQ(s.data.ObjectList[0]->BuildCost, 100);
}

TEST(Frame, BinaryGarbageAndLongLinesScanWithoutHarm) {
    std::string garbage;
    // 37 is odd and so shares no factor with 256, which makes the sequence run through all 256
    // byte values, 16 times over in 4096 steps. That includes NUL, line breaks and quotes in the
    // middle of a line.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 37) % 256);
    auto r = scanLines({garbage, std::string(1 << 20, 'A'), "\"" + std::string(1 << 20, 'x'), "Object \xFF\xFE"});
    ASSERT_EQ(r.data.ObjectList.size(), 1u);
    // The bytes FF and FE are not valid UTF-8. The name comes out as the UTF-8 form of the
    // characters with those codes, so input bytes are taken as single characters and converted.
    EXPECT_EQ(r.data.ObjectList[0]->Name, "\xC3\xBF\xC3\xBE");
    // The one entry is the megabyte line that opens with a quote and does not close it. The
    // garbage and the run of A's must not add another.
    EXPECT_EQ(r.lists.Test.size(), 1u);
}

// ---- objects -----------------------------------------------------------------------

TEST(ObjectHeader, NamesAndParents) {
    // Eight lines give five objects. "Object = X" has a "=" where the name should be, and
    // "ObjectStatus" merely starts with the keyword, so neither counts. "EndObject" and
    // "EndChildObject" followed by a name do create an object, while a bare "EndObject" does not.
    auto r = scanLines({"Object GondorFighter", "ChildObject GondorFighter_Elite   GondorFighter", "Object = X",
                        "ObjectStatus = Y", "EndObject Umbenannt", "EndChildObject Kind Eltern", "EndObject",
                        "Object Solo // Kommentar"});
    StringList names, parents;
    for (const auto& o : r.data.ObjectList) {
        names.push_back(o->Name);
        parents.push_back(o->ChildObject);
    }
    EXPECT_EQ(names, (StringList{"GondorFighter", "GondorFighter_Elite", "Umbenannt", "Kind", "Solo"}));
    // An object without a parent carries its own name as ChildObject, so the field is not empty
    // for a plain object and cannot be tested for emptiness to tell the two apart.
    EXPECT_EQ(parents, (StringList{"GondorFighter", "GondorFighter", "Umbenannt", "Eltern", "Solo"}));
    EXPECT_EQ(r.lists.ObjectText, names);
}

TEST(ObjectKeys, FullObject) {
    auto r = scanLines({
        "#define FIGHTER_COST 300",
        "Object GondorFighter",
        "  DisplayName = OBJECT:Gondor Fighter",
        "  BuildCost = FIGHTER_COST",
        "  BuildTime = #ADD( 10 5 )",
        "  CommandPoints = 20",
        "  MaxHealth = 200.5",
        "  MaxHealthDamaged = 10",
        "  CommandSet = GondorFighterCommandSet",
        "  CommandSet = Zweites",
        "  Behavior = StancesBehavior ModuleTag_Stances",
        "    StanceTemplate = GondorStances",
        "  End",
        "  StanceTemplate = Draussen",
        "  Behavior = HordeContain ModuleTag_Horde",
        "    InitialPayload = GondorSoldier 5",
        "    Slots = 5",
        "  End",
        "  InitialPayload = Draussen 1",
        "  TriggeredBy = Upgrade_A Upgrade_B",
        "  RequiredUpgradeNames = Upgrade_B   Upgrade_C",
        "  CrushWeapon = HorseCrush",
        "  BuildCost =",
        "  DisplayName",
    });
    // The input mixes valid keys with near misses that must not change the result.
    // MaxHealthDamaged shares a prefix with MaxHealth, the second CommandSet comes too late, and
    // the StanceTemplate and InitialPayload lines marked "Draussen" stand after the End of the
    // behaviour that gives them meaning.
    const TObjecte& o = *r.data.ObjectList.at(0);
    // The value is the first word after the "=", so "Fighter" is dropped. The bare "DisplayName"
    // at the end does not clear it.
    EXPECT_EQ(o.DisplayName, "OBJECT:Gondor");
    // The macro FIGHTER_COST gives 300, and the later "BuildCost =" without a value must leave
    // that number alone.
    EXPECT_EQ(o.BuildCost, 300);
    EXPECT_EQ(o.BuildTime, 15);
    EXPECT_EQ(o.CP, 20);
    EXPECT_EQ(o.Health, 200.5);
    EXPECT_EQ(o.CommandSetName, "GondorFighterCommandSet");
    EXPECT_EQ(o.StancesName, "GondorStances");
    EXPECT_EQ(o.Einheit, "GondorSoldier");
    EXPECT_EQ(o.Anzahl, 5);
    // TriggeredBy and RequiredUpgradeNames feed the same list. Upgrade_B occurs in both lines and
    // is kept once, at the place where it was first seen.
    EXPECT_EQ(*o.Upgrades, (StringList{"Upgrade_A", "Upgrade_B", "Upgrade_C"}));
    // The literal is split because a hex escape takes in every hex digit that follows. Written in
    // one piece, the "be" after \x9C would become part of the escape.
    EXPECT_EQ(o.CrushString, "\xC3\x9C" "berreitschaden");
    EXPECT_EQ(o.CrushDamageWeaponName, "HorseCrush");
}

TEST(ObjectKeys, LongUpgradeListsStayFreeOfDuplicates) {
    std::string names;
    for (int i = 0; i < 40; ++i) names += " U" + std::to_string(i);
    // The second line repeats all forty names, adds U0 once more and then one new name, so A must
    // end with 41 entries in order of first appearance. Object B uses a third key and names U0
    // again: what A has already collected must not keep it out of B's list.
    auto r = scanLines({"Object A", "TriggeredBy =" + names, "RequiredUpgrades =" + names + " U0 Extra", "Object B",
                        "UpgradeRequired = U0 U0"});
    StringList expected;
    for (int i = 0; i < 40; ++i) expected.push_back(std::string("U") + std::to_string(i));
    expected.push_back("Extra");
    EXPECT_EQ(*r.data.ObjectList[0]->Upgrades, expected);
    EXPECT_EQ(*r.data.ObjectList[1]->Upgrades, (StringList{"U0"}));
}

// Each header must take over from the block before it, even when that block's End was left out.
// Otherwise the cost of the Upgrade, its KindOf line or the locomotor's speed would be stored in
// object A.
TEST(BlockHeaders, AHeaderEndsTheBlockBeforeIt) {
    // The lines of kinds the tool does not read belong to no block; a nested
    // block of an object with a name of its own ends nothing.
    auto r = scanLines({"Object A", "AutoResolveArmor", "  Armor = AutoArmor", "End", "DisplayName = OBJECT:A", "End", "Upgrade Upgrade_Banner",
                        "DisplayName = UPGRADE:Banner", "BuildCost = 500", "KindOf = INFANTRY", "End",
                        "Locomotor FastFeet", "LocomotorSet", "Condition = SET_NORMAL", "Speed = 99", "End",
                        "CrushRevengeWeapon", "Weapon W", "DamageNugget", "End", "Armor Plate", "Damage = 7",
                        "DamageType = SLASH"});
    const TObjecte& o = *r.data.ObjectList.at(0);
    // AutoResolveArmor opens a nested block, so the first End closes that block and not the
    // object. The DisplayName line after it still belongs to A.
    EXPECT_EQ(o.DisplayName, "OBJECT:A");
    EXPECT_EQ(o.BuildCost, 0);
    EXPECT_EQ(o.Speed, 0);
    EXPECT_TRUE(r.lists.Einheiten.empty());
    // Differs from the text that a CrushWeapon line gives in FullObject by the trailing blank, so
    // the comparison has to be exact.
    EXPECT_EQ(o.CrushString, "\xC3\x9C" "berreitschaden ");
    const TWeapon& w = *r.data.WeaponList.at(0);
    // "Damage = 7" follows the Armor header. It must neither fill the weapon's nugget, which stays
    // at 0, nor appear in the weapon's text, which the loop below checks line by line.
    EXPECT_EQ(w.DamageNugget.at(0).Damage, 0);
    for (const std::string& line : w.StringList) EXPECT_EQ(line.find("Damage ="), std::string::npos) << line;
}

// One block of every kind the tool skips, each after an object of its own:
// none becomes an object, and none reaches the object before it, not even
// the icons of the living-world map with their nested Object blocks.
TEST(BlockHeaders, NoBlockTheToolSkipsMakesOrChangesAnObject) {
    std::ifstream file(std::string(FIXTURE_DIR) + "/every_skipped_block.ini");
    Lines lines;
    // Drops a carriage return so the fixture reads the same with either kind of line end. Without
    // one, find returns npos and substr keeps the whole line.
    for (std::string line; std::getline(file, line);) lines.push_back(line.substr(0, line.find('\r')));
    // Guards against a missing fixture. A file that cannot be opened gives no lines, hence no
    // probes and no objects, and the checks below would then pass without testing anything.
    ASSERT_GT(lines.size(), 500u);
    auto r = scanLines(lines);
    std::size_t probes = 0;
    // Calling rfind with position 0 tests for a prefix, and the resulting bool adds 0 or 1. The
    // expected count thus comes from the fixture itself, so probes can be added there without a
    // change here.
    for (const std::string& line : lines) probes += line.rfind("Object Probe_", 0) == 0;
    ASSERT_EQ(r.data.ObjectList.size(), probes);
    for (const auto& o : r.data.ObjectList) {
        EXPECT_EQ(o->Name.rfind("Probe_", 0), 0u) << o->Name;
        // A different cost would mean that a key of a skipped block had been stored in the probe
        // before it.
        EXPECT_EQ(o->BuildCost, 100) << o->Name;
    }
}

TEST(BlockHeaders, TheNameIsTheFirstWordAfterTheKeyword) {
    // Each header carries something extra after its name: a word in brackets, a lone dot, a
    // comment or a further word. For ChildObject and ObjectReskin the second word is the parent,
    // and a third one, as in "Kind Base extra", is ignored.
    auto r = scanLines({"Object DebrisPileA (Rocks)", "Weapon AvalancheCrush  .", "ChildObject Kind Base extra",
                        "ObjectReskin WildBats ForestCrows", "BuildCost = 5", "CommandSet Gondor Set",
                        "ModifierList Bonus ; Kommentar", "Armor Plate Heavy", "ExperienceLevel Level1 x",
                        "CommandButton Command_A B", "StanceTemplate Haltung x"});
    const auto& objects = r.data.ObjectList;
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->Name, "DebrisPileA");
    EXPECT_EQ(objects[0]->ChildObject, "DebrisPileA");
    EXPECT_EQ(objects[1]->Name, "Kind");
    EXPECT_EQ(objects[1]->ChildObject, "Base");
    // A reskin is a child of its base with its own lines on top.
    EXPECT_EQ(objects[2]->Name, "WildBats");
    EXPECT_EQ(objects[2]->ChildObject, "ForestCrows");
    EXPECT_EQ(objects[2]->BuildCost, 5);
    // at(0) throws if the list is empty, which the test framework reports as a failure of this
    // test, whereas [0] would be undefined behaviour.
    EXPECT_EQ(r.data.WeaponList.at(0)->Name, "AvalancheCrush");
    // The stored text is built from the parsed name, so the blanks and the dot after it are gone
    // from the header line as well.
    EXPECT_EQ(r.data.WeaponList.at(0)->StringList.at(0), "Weapon AvalancheCrush");
    EXPECT_EQ(r.data.CommandSet.at(0)->Name, "Gondor");
    EXPECT_EQ(r.data.ModifierList.at(0)->Name, "Bonus");
    EXPECT_EQ(r.data.ArmorList.at(0)->Name, "Plate");
    EXPECT_EQ(r.data.ExperienceLevelList.at(0)->Name, "Level1");
    EXPECT_EQ(r.data.CommandButton.at(0)->Name, "Command_A");
    EXPECT_EQ(r.data.Stances.at(0)->Name, "Haltung");
}

TEST(ObjectKeys, KeysBeforeTheFirstObjectAreNoObjectKeys) {
    // With no object open there is nowhere to store these keys. They must not be held back and
    // applied to A, neither as a cost nor as an entry in the hero list.
    auto r = scanLines({"BuildCost = 5", "KindOf = HERO", "Object A"});
    EXPECT_EQ(r.data.ObjectList[0]->BuildCost, 0);
    EXPECT_TRUE(r.lists.Helden.empty());
}

TEST(ObjectSets, ArmorAndWeaponSets) {
    auto r = scanLines({
        "Object A",
        "ArmorSet", "Conditions = None", "Armor = GondorArmor", "End",
        "ArmorSet", "Conditions = PLAYER_UPGRADE", "Armor = GondorHeavy", "End",
        "Armor = Draussen",
        "WeaponSet", "Conditions = None", "Weapon = PRIMARY GondorSword", "Weapon = SECONDARY GondorBow", "End",
        "WeaponSet", "Conditions = PLAYER_UPGRADE", "Weapon = SECONDARY GondorBow", "End",
    });
    // Each ArmorSet or WeaponSet line starts a new entry and the keys up to its End fill it.
    // Conditions are stored in lower case, so "None" becomes "none".
    const TObjecte& o = *r.data.ObjectList.at(0);
    ASSERT_EQ(o.ArmorSet->size(), 2u);
    EXPECT_EQ((*o.ArmorSet)[0].Name, "GondorArmor");
    EXPECT_EQ((*o.ArmorSet)[0].Conditions, "none");
    EXPECT_EQ((*o.ArmorSet)[1].Name, "GondorHeavy");
    EXPECT_EQ((*o.ArmorSet)[1].Conditions, "player_upgrade");
    ASSERT_EQ(o.WeaponSet->size(), 2u);
    EXPECT_EQ((*o.WeaponSet)[0].Name, "GondorSword");
    // The set's name comes from the PRIMARY slot. This set lists a SECONDARY weapon alone, so its
    // name stays empty although the set itself is kept.
    EXPECT_EQ((*o.WeaponSet)[1].Name, "");
    EXPECT_EQ((*o.WeaponSet)[1].Conditions, "player_upgrade");
    // "Armor = Draussen" stands outside any set. It has to be ignored rather than be taken for the
    // header of an armor block.
    EXPECT_TRUE(r.data.ArmorList.empty());
}

TEST(ObjectSets, OpenSubBlockOfAnEarlierObjectStoresNothingInTheNext) {
    auto r = scanLines({"Object A", "ArmorSet", "WeaponSet", "Behavior = ArmorUpgrade M1", "Behavior = WeaponSetUpgrade M2",
                        "Behavior = AttributeModifierUpgrade M3", "Object B", "Conditions = X", "Armor = Y",
                        "Weapon = PRIMARY Z", "TriggeredBy = U", "ArmorSetFlag = F", "WeaponSetFlags = G",
                        "AttributeModifier = M"});
    // A opens five sub-blocks and closes none of them. The header of B has to clear that state,
    // because B has no set or upgrade entry of its own for these keys to fill.
    const TObjecte& b = *r.data.ObjectList.at(1);
    EXPECT_TRUE(b.ArmorSet->empty());
    EXPECT_TRUE(b.WeaponSet->empty());
    EXPECT_TRUE(b.ArmorUpgrade->empty());
    EXPECT_TRUE(b.WeaponUpgrade->empty());
    EXPECT_TRUE(b.AttributeModifier.empty());
    // TriggeredBy needs no open behaviour to count as one of the object's upgrades, so U is
    // recorded even though no upgrade entry is.
    EXPECT_EQ(*b.Upgrades, (StringList{"U"}));
}

TEST(ObjectBehaviours, UpgradeBehaviours) {
    auto r = scanLines({
        "Object A",
        "Behavior = ArmorUpgrade ModuleTag_1", "TriggeredBy = Upgrade_Heavy Upgrade_Heavy", "ArmorSetFlag = PLAYER_UPGRADE", "End",
        "Behavior = WeaponSetUpgrade ModuleTag_2", "TriggeredBy = Upgrade_Fire", "WeaponSetFlags = Weapon_Set_Flag", "End",
        "Behavior = AttributeModifierUpgrade ModuleTag_3", "TriggeredBy = Upgrade_Banner Upgrade_Horn",
        "AttributeModifier = BannerBonus", "RequiresAllTriggers = Yes", "End",
        "Behavior = AttributeModifierUpgrade ModuleTag_4", "RequiresAllTriggers = yes", "End",
    });
    // Each behaviour keeps its own flag and trigger list, and its triggers also go into the
    // object's overall upgrade list.
    const TObjecte& o = *r.data.ObjectList.at(0);
    ASSERT_EQ(o.ArmorUpgrade->size(), 1u);
    EXPECT_EQ((*o.ArmorUpgrade)[0].Conditions, "player_upgrade");
    // The repeated trigger stays in the behaviour's own list. Duplicates are removed just in the
    // overall list, where Upgrade_Heavy appears once.
    EXPECT_EQ((*o.ArmorUpgrade)[0].Required, (StringList{"Upgrade_Heavy", "Upgrade_Heavy"}));
    ASSERT_EQ(o.WeaponUpgrade->size(), 1u);
    EXPECT_EQ((*o.WeaponUpgrade)[0].Conditions, "weapon_set_flag");
    ASSERT_EQ(o.AttributeModifier.size(), 2u);
    EXPECT_EQ(o.AttributeModifier[0].Name, "BannerBonus");
    EXPECT_EQ(o.AttributeModifier[0].Required, (StringList{"Upgrade_Banner", "Upgrade_Horn"}));
    EXPECT_TRUE(o.AttributeModifier[0].RequiresAllTriggers);
    // The value is compared with regard to case: "Yes" sets the flag, "yes" does not. The fourth
    // behaviour still makes an entry, though it names no modifier and no trigger.
    EXPECT_FALSE(o.AttributeModifier[1].RequiresAllTriggers);
    EXPECT_EQ(*o.Upgrades, (StringList{"Upgrade_Heavy", "Upgrade_Fire", "Upgrade_Banner", "Upgrade_Horn"}));
}

TEST(ObjectBehaviours, LocomotorSpeed) {
    // The speed counts when the same set also has the condition SET_NORMAL, whichever of the two
    // lines comes first. SET_WANDER leaves it at 0, and with two normal sets the later one wins,
    // giving 45 rather than 30.
    struct Case { Lines lines; double speed; };
    const Case cases[] = {
        {{"LocomotorSet", "Locomotor = L", "Condition = SET_NORMAL", "Speed = 50", "End"}, 50},
        {{"LocomotorSet", "Speed = 50", "Condition = SET_NORMAL", "End"}, 50},
        {{"LocomotorSet", "Condition = SET_WANDER", "Speed = 20", "End"}, 0},
        {{"LocomotorSet", "Condition = SET_NORMAL", "Speed = 30", "End", "LocomotorSet", "Condition = SET_NORMAL",
          "Speed = 45", "End"}, 45},
        // The End closes the set, so a speed after it does not pair with the condition.
        {{"LocomotorSet", "Condition = SET_NORMAL", "End", "Speed = 70"}, 0},
    };
    for (const auto& c : cases) {
        Lines lines{"Object A"};
        // The cases leave out the object header, which has to come first because keys without an
        // open object are dropped.
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(scanLines(lines).data.ObjectList[0]->Speed, c.speed) << c.lines[2];
    }
}

TEST(KindOf, FilingIntoCategories) {
    // The lists are named by pointers to members of CategoryLists, so one loop can check them all.
    // The cases fill two of the three places; the third is then a null pointer, which equals none
    // of the lists in "all".
    struct Case { const char* kindOf; StringList CategoryLists::*in[3]; };
    using L = CategoryLists;
    // Each object is filed twice, under Eggs or OhneEggs and under one category. HORDE goes before
    // INFANTRY and HERO before CAVALRY, and an object with no kind that counts falls to Sonstiges.
    // INFANTRY_LIKE is filed under Einheiten, so the kinds are not matched as whole words.
    const Case cases[] = {
        {"KindOf = PRELOAD SELECTABLE INFANTRY HORDE SCORE", {&L::OhneEggs, &L::Horden}},
        {"KindOf = STRUCTURE UNATTACKABLE", {&L::Eggs, &L::Structure}},
        {"KindOf = CAVALRY HERO", {&L::OhneEggs, &L::Helden}},
        {"KindOf = PRELOAD SELECTABLE", {&L::OhneEggs, &L::Sonstiges}},
        {"KindOf = INFANTRY_LIKE", {&L::OhneEggs, &L::Einheiten}},
        {"KindOf = CAVALRY", {&L::OhneEggs, &L::Einheiten}},
    };
    StringList CategoryLists::*all[] = {&L::Eggs, &L::OhneEggs, &L::Structure, &L::Einheiten, &L::Horden, &L::Helden, &L::Sonstiges};
    for (const auto& c : cases) {
        auto r = scanLines({"Object A", c.kindOf});
        for (auto list : all) {
            // The lists that are not named are checked to be empty too, so an object filed in one
            // category too many fails as well.
            bool expected = list == c.in[0] || list == c.in[1] || list == c.in[2];
            EXPECT_EQ((r.lists.*list).size(), expected ? 1u : 0u) << c.kindOf;
        }
    }
    // The first KindOf line is the object's; a module's later one names
    // the kinds it acts on, and the object is filed once.
    auto twice = scanLines({"Object A", "KindOf = HERO", "Behavior = AutoHealBehavior M", "KindOf = INFANTRY", "End"});
    EXPECT_EQ(twice.lists.Helden, (StringList{"A"}));
    EXPECT_TRUE(twice.lists.Einheiten.empty());
    // Filing is triggered by the KindOf line. An object without one is not put into the catch-all
    // lists either.
    auto none = scanLines({"Object A"});
    EXPECT_TRUE(none.lists.OhneEggs.empty() && none.lists.Sonstiges.empty());
}

// ---- weapons -----------------------------------------------------------------------

TEST(WeaponText, NuggetLinesIndentedWithMacros) {
    auto r = scanLines({"#define SWORD_DMG 60", "Weapon GondorSword", "AttackRange = 25", "DamageNugget", "Damage = SWORD_DMG",
                        "DamageType = SLASH", "DeathType = NORMAL", "Damage=50", "Radius = UNKNOWN MACRO", "Ohne Gleich",
                        "End", "End"});
    const TWeapon& w = *r.data.WeaponList.at(0);
    // The weapon's text is rebuilt, not copied: the nugget is indented by three blanks and its
    // keys by six. The part up to the "=" is kept, then follow one blank and the value, so
    // "Damage=50" becomes "Damage= 50". SWORD_DMG is replaced by 60, while an unknown value stays
    // but loses its inner blank. The AttackRange and DeathType lines are left out.
    EXPECT_EQ(w.StringList, (StringList{"Weapon GondorSword", "   DamageNugget", "      Damage = 60", "      DamageType = SLASH",
                                        "      Damage= 50", "      Radius = UNKNOWNMACRO", "      Ohne Gleich", "   End", "End"}));
    EXPECT_EQ(w.Range, 25);
    ASSERT_EQ(w.DamageNugget.size(), 1u);
    // Damage is given twice in the nugget, first as 60 through the macro and then as 50. The later
    // line wins in the field, while the text above keeps both.
    EXPECT_EQ(w.DamageNugget[0].Damage, 50);
    EXPECT_EQ(w.DamageNugget[0].DamageType, "SLASH");
}

TEST(WeaponNuggets, DamageAndWarheads) {
    auto r = scanLines({"Weapon A", "DamageNugget", "Damage = 40", "DamageType = PIERCE", "AcceptDamageAdd = No",
                        "DamageScalar = 50%", "RequiredUpgradeNames = U1 U2", "ForbiddenUpgradeNames = U3", "End",
                        "DamageNugget", "AcceptDamageAdd = no", "End",
                        "ProjectileNugget", "WarheadTemplateName = B Warhead", "RequiredUpgradeNames = U4", "ForbiddenUpgradeNames = U5 U6", "End",
                        "Damage = 99"});
    // The upgrade keys go to whichever nugget is open, so U1 to U3 belong to the first damage
    // nugget and U4 to U6 to the warhead made by the ProjectileNugget.
    const TWeapon& w = *r.data.WeaponList.at(0);
    ASSERT_EQ(w.DamageNugget.size(), 2u);
    const TDamageNugget& n = w.DamageNugget[0];
    // "DamageScalar = 50%" shares its beginning with Damage but must not touch the 40.
    EXPECT_EQ(n.Damage, 40);
    EXPECT_EQ(n.DamageType, "PIERCE");
    EXPECT_FALSE(n.DamageAdd);
    EXPECT_EQ(n.Required, (StringList{"U1", "U2"}));
    EXPECT_EQ(n.Forbidden, (StringList{"U3"}));
    // Just "No" with a capital letter turns the addition off; the "no" of the second nugget leaves
    // it at true.
    EXPECT_TRUE(w.DamageNugget[1].DamageAdd);
    ASSERT_EQ(w.Warhead.size(), 1u);
    EXPECT_EQ(w.Warhead[0].Name, "B");  // the first token; the rest is ignored
    EXPECT_EQ(w.Warhead[0].Required, (StringList{"U4"}));
    EXPECT_EQ(w.Warhead[0].Forbidden, (StringList{"U5", "U6"}));
    EXPECT_EQ(w.DamageNugget[1].Damage, 0);  // the End closed the nugget before "Damage = 99"
}

TEST(WeaponNuggets, OpenNuggetOfAnEarlierWeaponStoresNothing) {
    auto r = scanLines({"Weapon A", "DamageNugget", "ProjectileNugget", "Weapon B", "Damage = 5", "WarheadTemplateName = X"});
    // Both nuggets of A are still open when B starts. B has no nugget of its own, so its Damage
    // and WarheadTemplateName lines have no entry to go to and must not create one.
    EXPECT_TRUE(r.data.WeaponList[1]->DamageNugget.empty());
    EXPECT_TRUE(r.data.WeaponList[1]->Warhead.empty());
}

TEST(WeaponTiming, AttackDuration) {
    // For PER_SHOT the expected duration is the pre-attack delay plus the smaller of shot delay
    // and firing time: 500 + 800 = 1300 in the first two cases and 500 + 1000 = 1500 in the third.
    // With a reload time alone it is 4000 + 500 = 4500. PER_POSITION leaves the pre-attack delay
    // out, and a Min/Max pair counts as its mean, (3000 + 5000) / 2 = 4000. PER_ATTACK or no type
    // gives 0.
    struct Case { Lines timing; double duration; };
    const Case cases[] = {
        {{"PreAttackType = PER_SHOT", "DelayBetweenShots = 1000", "FiringDuration = 800", "PreAttackDelay = 500"}, 1300},
        {{"PreAttackType = PER_SHOT", "DelayBetweenShots = 800", "FiringDuration = 1000", "PreAttackDelay = 500"}, 1300},
        {{"PreAttackType = PER_SHOT", "DelayBetweenShots = 1000", "FiringDuration = 1000", "PreAttackDelay = 500"}, 1500},
        {{"PreAttackType = PER_SHOT", "ClipReloadTime = 4000", "PreAttackDelay = 500"}, 4500},
        {{"PreAttackType = PER_POSITION", "ClipReloadTime = 4000", "PreAttackDelay = 500"}, 4000},
        {{"PreAttackType = PER_POSITION", "ClipReloadTime = Min: 3000 Max: 5000"}, 4000},
        {{"PreAttackType = PER_ATTACK", "ClipReloadTime = 4000"}, 0},
        {{"ClipReloadTime = 4000"}, 0},
    };
    for (const auto& c : cases) {
        Lines lines{"Weapon W"};
        lines.insert(lines.end(), c.timing.begin(), c.timing.end());
        // The duration is worked out when an End line is read, so without this line it would stay
        // 0 in all cases.
        lines.push_back("End");
        EXPECT_EQ(scanLines(lines).data.WeaponList[0]->Duration, c.duration) << c.timing[0] << " " << c.timing[1];
    }
    // Set at every line beginning with End, with the values read so far;
    // the next header ends the weapon.
    auto late = scanLines({"Weapon W", "ClipReloadTime = 1000", "End", "PreAttackType = PER_POSITION"});
    // At the End the reload time was known but the type was not, which gives 0. The type that
    // follows does not cause a second calculation.
    EXPECT_EQ(late.data.WeaponList[0]->Duration, 0);
    auto later = scanLines({"Weapon W", "ClipReloadTime = 1000", "PreAttackType = PER_POSITION", "End", "Object O",
                            "PreAttackType = PER_SHOT", "EndOfList"});
    EXPECT_EQ(later.data.WeaponList[0]->Duration, 1000);
}

TEST(WeaponTiming, HeaderResetsTheTimingValues) {
    auto r = scanLines({"Weapon A", "PreAttackType = PER_POSITION", "ClipReloadTime = 900", "End", "Weapon B", "End"});
    EXPECT_EQ(r.data.WeaponList[0]->Duration, 900);
    // B sets no timing key. If the type and reload time of A were carried over, its End would give
    // 900 here too.
    EXPECT_EQ(r.data.WeaponList[1]->Duration, 0);
}

// ---- armor, modifier lists, levels, stances, commands ---------------------------------------

TEST(ArmorBlocks, Lines) {
    auto r = scanLines({"Armor ArmorHero", "Armor = SPECIALIST 25%", "Armor = DEFAULT 100%", "FlankedPenalty = 20%",
                        "Armor =", "End", "Armor = SLASH 50%", "ArmorSet"});
    ASSERT_EQ(r.data.ArmorList.size(), 1u);
    const auto& lines = r.data.ArmorList[0]->ArmorZeilenList;
    // Two armor lines and the flank penalty. "Armor =" has no value and adds nothing, the SLASH
    // line comes after the End, and the closing "ArmorSet" must not be read as a second armor
    // header.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Anfang, "Armor = ");
    EXPECT_EQ(lines[0].DamageType, "SPECIALIST");
    // Percentages are stored as fractions, so 25% becomes 0.25.
    EXPECT_DOUBLE_EQ(lines[0].Wert, 0.25);
    // The penalty has no damage type, and its prefix is stored without the trailing blank that
    // "Armor = " has.
    EXPECT_EQ(lines[2].Anfang, "FlankedPenalty =");
    EXPECT_EQ(lines[2].DamageType, "");
    EXPECT_DOUBLE_EQ(lines[2].Wert, 0.2);
}

TEST(ModifierLists, ModifierLines) {
    // The fields after the line are the expected name, number, percent flag and remaining text.
    // The remaining text is the last word as written, even if that is the value itself, the name
    // when there is no value, or a macro: PCT is resolved to 0.1 for the number but stays "PCT"
    // here. After an expression it is what follows the closing bracket, blank included, as in 10 *
    // 2 = 20 and " HERO".
    struct Case { const char* line; const char* name; double wert; bool prozent; const char* sonst; };
    const Case cases[] = {
        {"Modifier = ARMOR 150%", "ARMOR", 1.5, true, "150%"},
        {"Modifier = HEALTH 100", "HEALTH", 100, false, "100"},
        {"Modifier = DAMAGE_MULT #MULTIPLY( X 2 ) HERO", "DAMAGE_MULT", 20, false, " HERO"},
        {"Modifier = SPEED 120% STACKING", "SPEED", 1.2, true, "STACKING"},
        {"Modifier = RANGE", "RANGE", 0, false, "RANGE"},
        {"Modifier = RATE PCT", "RATE", 0.1, true, "PCT"},
    };
    for (const auto& c : cases) {
        auto r = scanLines({"#define X 10", "#define PCT 10%", "ModifierList Test", c.line, "End"});
        ASSERT_EQ(r.data.ModifierList[0]->Modifier->size(), 1u) << c.line;
        const TModifier& m = r.data.ModifierList[0]->Modifier->at(0);
        EXPECT_EQ(m.Name, c.name) << c.line;
        EXPECT_DOUBLE_EQ(m.Wert, c.wert) << c.line;
        EXPECT_EQ(m.Prozent, c.prozent) << c.line;
        EXPECT_EQ(m.Sonst, c.sonst) << c.line;
    }
    auto r = scanLines({"ModifierList Banner", "Category = LEADERSHIP", "Duration = 5000", "Upgrade = Upgrade_Banner Delay:5000",
                        "End", "Duration = 9"});
    EXPECT_EQ(r.data.ModifierList[0]->Duration, 5000);
    // Just the first word is the upgrade's name; the delay after it is not part of it.
    EXPECT_EQ(r.data.ModifierList[0]->Upgrade, "Upgrade_Banner");
    // An expression whose bracket is not closed stops the scan with an error instead of giving a
    // partial sum.
    EXPECT_THROW(scanLines({"ModifierList M", "Modifier = ARMOR #ADD( 1 2"}), ScanError);
}

TEST(ExperienceLevels, Keys) {
    auto r = scanLines({"#define FIGHTER_XP 100", "ExperienceLevel GondorFighter_L2", "TargetNames = GondorFighter GondorArcher",
                        "Rank = 2", "RequiredExperience = FIGHTER_XP", "ExperienceAward = UNKNOWN_XP", "Upgrades = Upgrade_Vet",
                        "AttributeModifiers = VetBonus", "End", "Rank = 9"});
    ASSERT_EQ(r.data.ExperienceLevelList.size(), 1u);
    const TExperienceLevel& l = *r.data.ExperienceLevelList[0];
    EXPECT_EQ(l.Name, "GondorFighter_L2");
    EXPECT_EQ(l.Rank, "2");
    // Experience values are stored as text with the macro already replaced. An unknown name gives
    // an empty string, as Exp2 shows, and not the name itself.
    EXPECT_EQ(l.Exp1, "100");
    EXPECT_EQ(l.Exp2, "");
    EXPECT_EQ(l.Upgrades, StringList{"Upgrade_Vet"});
    EXPECT_EQ(l.Modifiers, StringList{"VetBonus"});
    // TargetNames makes one entry per unit, and each refers back to the level by name. That is how
    // a unit's levels can be found without searching the level blocks.
    ASSERT_EQ(r.data.ExperienceList.size(), 2u);
    EXPECT_EQ(r.data.ExperienceList[1].Name, "GondorArcher");
    EXPECT_EQ(r.data.ExperienceList[1].ExperienceLevel, "GondorFighter_L2");
}

TEST(StanceTemplates, PartsAndMeleeBehavior) {
    // The End lines have to be paired correctly. MeleeBehavior opens a block of its own, so the
    // first End closes that and the second closes the aggressive part. Were it not counted, the
    // second End would close the whole template and the two later parts would be lost. The final
    // StanceAggressive comes after the template's End and must not replace the first.
    auto r = scanLines({"StanceTemplate GondorStances", "StanceAggressive", "AttributeModifier GondorAggressive",
                        "MeleeBehavior = X", "End", "End", "Stance Battle", "AttributeModifier = GondorNormal", "End",
                        "StanceHoldGround", "AttributeModifier GondorDefensive", "End", "End", "StanceAggressive",
                        "AttributeModifier Draussen", "End"});
    ASSERT_EQ(r.data.Stances.size(), 1u);
    const TStances& s = *r.data.Stances[0];
    EXPECT_EQ(s.Name, "GondorStances");
    EXPECT_EQ(s.Offensiv, "GondorAggressive");
    EXPECT_EQ(s.Normal, "= GondorNormal");  // a leading "=" stays
    EXPECT_EQ(s.Deffensiv, "GondorDefensive");
}

TEST(StanceTemplates, NoHeaderInsideAnObjectsStancesBehaviour) {
    // StanceTemplate is both a block header and a key inside this behaviour. Here it names the
    // stances the object uses and must not start a new template.
    auto r = scanLines({"Object A", "Behavior = StancesBehavior M", "StanceTemplate = GondorStances", "End"});
    EXPECT_TRUE(r.data.Stances.empty());
    EXPECT_EQ(r.data.ObjectList[0]->StancesName, "GondorStances");
}

TEST(CommandSets, Slots) {
    auto r = scanLines({"CommandSet GondorCS", "1 = Command_A", "2 = Command_B", "2 = Command_C", "0 = Command_Null",
                        "33 = Command_Zu", "032 = Command_Letzter", "X = Y", "End", "3 = Command_Draussen"});
    const TCommandSet& s = *r.data.CommandSet.at(0);
    EXPECT_EQ(s.Name, "GondorCS");
    // Slots are numbered from 1 in the file and stored from index 0. A second line for slot 2
    // replaces the first, and the numbers 0 and 33 lie outside the 32 places and are ignored.
    EXPECT_EQ(s.CommandButtonName[0], "Command_A");
    EXPECT_EQ(s.CommandButtonName[1], "Command_C");
    EXPECT_EQ(s.CommandButtonName[2], "");
    // "032" is read as decimal 32 and fills the last place. Read as octal it would be 26.
    EXPECT_EQ(s.CommandButtonName[31], "Command_Letzter");
    // A missing number is an error, unlike a number out of range or the word X, which are skipped.
    // FAIL is reached when nothing was thrown. The whole message is compared because it has to
    // name the line, the block and the allowed range.
    try {
        scanLines({"CommandSet GondorCS", "= Command_A"});
        FAIL();
    } catch (const ScanError& e) {
        EXPECT_STREQ(e.what(),
                     "Zeile 3 (CommandSet GondorCS): \"= Command_A\" \xE2\x80\x93 Vor dem \"=\" fehlt die Nummer des "
                     "Platzes (1 bis 32).");
    }
}

TEST(CommandButtons, TextLabels) {
    auto r = scanLines({"CommandButton Command_A", "TextLabel = CONTROLBAR:A CONTROLBAR:B", "End", "CommandButton Command_B",
                        "TextLabel= CONTROLBAR:X", "End"});
    EXPECT_EQ(r.data.CommandButton[0]->Name, "Command_A");
    EXPECT_EQ(r.data.CommandButton[0]->TextLabel, (StringList{"CONTROLBAR:A", "CONTROLBAR:B"}));
    // The key needs a blank before the "=". "TextLabel=" is not recognised and leaves the list
    // empty, while the first button's value is split into one label per word.
    EXPECT_TRUE(r.data.CommandButton[1]->TextLabel.empty());
}

}  // namespace
