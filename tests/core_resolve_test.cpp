// Linking the records after the scan.

#include <gtest/gtest.h>

#include <algorithm>

#include "arith/numbers.h"
#include "loader/resolve.h"
#include "test_support.h"

namespace {

using Lines = std::vector<std::string>;

// Takes a text through both steps, scan and linking. The explicit move is needed because a member
// of a local is not moved on return by itself.
Registries resolved(const Lines& lines) {
    ScanOutcome r = scanLines(lines);
    resolveReferences(r.data);
    return std::move(r.data);
}

// Puts each nugget into one string, such as "50 SLASH +U_B +U_A -F_A", so a comparison also covers
// the order of nuggets and upgrades. A nugget without a type keeps the blank after its number, as
// in "1 ".
StringList nuggetSummary(const TWeapon& w) {
    StringList out;
    for (const auto& n : w.DamageNugget) {
        std::string s = FloatToStr(n.Damage) + " " + n.DamageType;
        for (const auto& r : n.Required) s += " +" + r;
        for (const auto& f : n.Forbidden) s += " -" + f;
        out.push_back(s);
    }
    return out;
}

TEST(WarheadMerge, CopiesNuggetsTextAndTiming) {
    // A fires a projectile whose warhead is B. A's range of 10 gives way to B's 200, and B's
    // nugget arrives with its own upgrade first, followed by the required and forbidden ones of
    // the projectile.
    Registries d = resolved({
        "Weapon A", "AttackRange = 10", "ProjectileNugget", "WarheadTemplateName = B", "RequiredUpgradeNames = U_A",
        "ForbiddenUpgradeNames = F_A", "End", "End",
        "Weapon B", "AttackRange = 200", "PreAttackType = PER_POSITION", "ClipReloadTime = 3000", "DamageNugget",
        "Damage = 50", "DamageType = SLASH", "RequiredUpgradeNames = U_B", "End", "End",
    });
    const TWeapon& a = *d.WeaponList[0];
    EXPECT_EQ(nuggetSummary(a), (StringList{"50 SLASH +U_B +U_A -F_A"}));
    EXPECT_EQ(a.Range, 200);
    EXPECT_EQ(a.Duration, 3000);
    // A history names the lines the values were read in: those of B.
    EXPECT_EQ(a.RangeLine, 11u);
    // Two more than RangeLine, since PreAttackType stands between the range and the reload time of
    // B.
    EXPECT_EQ(a.DurationLine, 13u);
    // The text of B follows the closing End of A. Range, attack type and reload time do not appear
    // in it, and each nesting level is indented by three blanks.
    EXPECT_EQ(a.StringList, (StringList{"Weapon A", "   ProjectileNugget", "      WarheadTemplateName = B",
                                        "      RequiredUpgradeNames = U_A", "      ForbiddenUpgradeNames = F_A", "   End",
                                        "End", "Weapon B", "   DamageNugget",
                                        "      Damage = 50", "      DamageType = SLASH", "      RequiredUpgradeNames = U_B",
                                        "   End", "End"}));
}

TEST(WarheadMerge, OrderDuplicatesAndZeroTiming) {
    // The registry order is B, A, C, B, so the indexes below are 1 for A and 2 for C. The weapons
    // are merged in this order, and each merge sees the others as they stand at that moment.
    Registries d = resolved({
        "Weapon B", "DamageNugget", "Damage = 1", "End", "End",
        "Weapon A", "ProjectileNugget", "WarheadTemplateName = B", "End", "ProjectileNugget", "WarheadTemplateName = C", "End",
        "AttackRange = 5", "End",
        "Weapon C", "DamageNugget", "Damage = 3", "End", "ProjectileNugget", "WarheadTemplateName = B", "End", "End",
        "Weapon B", "DamageNugget", "Damage = 2", "End", "End",
    });
    // A takes both weapons named B, then C as it is at that moment: its own
    // nugget only, since C comes after A.
    EXPECT_EQ(nuggetSummary(*d.WeaponList[1]), (StringList{"1 ", "2 ", "3 "}));
    EXPECT_EQ(d.WeaponList[1]->Range, 5);  // templates with range 0 leave it
    // C keeps its own nugget in front and then gets those of both weapons named B, although the
    // second one comes after it in the text.
    EXPECT_EQ(nuggetSummary(*d.WeaponList[2]), (StringList{"3 ", "1 ", "2 "}));
}

TEST(WarheadMerge, CyclesEndAndSelfReferenceCopiesOnce) {
    // The weapon names itself as its warhead. The copy covers the one nugget present when it
    // starts, which gives two and not an endless list.
    Registries d = resolved({"Weapon A", "DamageNugget", "Damage = 1", "End", "ProjectileNugget", "WarheadTemplateName = A",
                             "End", "End"});
    EXPECT_EQ(nuggetSummary(*d.WeaponList[0]), (StringList{"1 ", "1 "}));
    // Doubling chains end with a clear error instead of exhausting memory.
    Lines chain{"Weapon W0", "DamageNugget", "Damage = 1", "End", "End"};
    // Each weapon takes the one before it twice, so W1 holds 2 nuggets, W2 holds 4 and W39 would
    // hold 2 to the power of 39, more than 500 billion.
    for (int i = 1; i < 40; ++i) {
        chain.push_back("Weapon W" + std::to_string(i));
        for (int k = 0; k < 2; ++k) {
            chain.push_back("ProjectileNugget");
            chain.push_back("WarheadTemplateName = W" + std::to_string(i - 1));
            chain.push_back("End");
        }
        chain.push_back("End");
    }
    // Scanned outside the expectation, so that only the linking can satisfy it.
    ScanOutcome r = scanLines(chain);
    EXPECT_THROW(resolveReferences(r.data), std::runtime_error);
}

TEST(Links, StancesLevelsButtonsAndSlots) {
    // The names repeat on purpose: two texts for CONTROLBAR:A and two lists named Agg show which
    // record each kind of link takes. Fehlt and Command_Fehlt are defined nowhere.
    Registries d = resolved({
        "OBJECT:Gondor", "\"Gondor-Soldaten\"", "CONTROLBAR:A", "\"Erster\"", "CONTROLBAR:A", "\"Zweiter\"", "CONTROLBAR:B", "\"Bogen\"",
        "ModifierList Agg", "Modifier = DAMAGE 110%", "Upgrade = First", "End",
        "ModifierList Agg", "Modifier = DAMAGE 120%", "Duration = 300", "Upgrade = Second", "End",
        "StanceTemplate S", "StanceAggressive", "AttributeModifier Agg", "End", "StanceBattle", "AttributeModifier Fehlt", "End", "End",
        "ExperienceLevel L1", "AttributeModifiers = Agg", "End",
        "ExperienceLevel L2", "AttributeModifiers = Agg", "End",
        "CommandButton Command_A", "TextLabel = CONTROLBAR:A CONTROLBAR:NONE CONTROLBAR:B", "End",
        "CommandSet CS", "1 = Command_A", "2 = Command_Fehlt", "7 = Command_A", "End",
    });
    const TStances& s = *d.Stances[0];
    EXPECT_EQ(s.OffensivModifierList, d.ModifierList[1]);  // the last list of the name
    EXPECT_EQ(s.NormalModifierList->Name, "");               // no such list: the default stays
    const TExperienceLevel& l1 = *d.ExperienceLevelList[0];
    EXPECT_EQ(l1.MUpgrade, "First");                         // the first list of the name
    EXPECT_EQ(l1.MModifier, d.ModifierList[0]->Modifier);    // shared, not copied
    EXPECT_EQ(d.ExperienceLevelList[1]->MModifier, l1.MModifier);
    // The first text of a repeated label counts. CONTROLBAR:NONE has no text and leaves no gap, so
    // a single tab separates the other two.
    EXPECT_EQ(d.CommandButton[0]->Label1, "Erster\tBogen");
    const TCommandSet& cs = *d.CommandSet[0];
    // Slots count from 1 in the text and from 0 in the record.
    EXPECT_EQ(cs.CommandButton[0], d.CommandButton[0]);
    // A slot whose button is not found keeps a default button without a name, so it can be read
    // without a null check.
    EXPECT_EQ(cs.CommandButton[1]->Name, "");
    EXPECT_NE(cs.CommandButton[6], d.CommandButton[0]);  // slot 7 is never linked
}

TEST(Inheritance, ChildTakesWhatItLacks) {
    // The order of the objects matters, as a parent is searched among those before the child:
    // Child and Crusher find Parent, while Orphan names an object that only follows.
    Registries d = resolved({
        "Object Parent", "DisplayName = OBJECT:Parent", "Side = Gondor", "BuildCost = 300", "MaxHealth = 100", "CommandSet = ParentCS",
        "ArmorSet", "Armor = ParentArmor", "End", "TriggeredBy = U_Parent", "CrushWeapon = ParentCrush",
        "ChildObject Child Parent", "BuildCost = 0", "MaxHealth = 150", "WeaponSet", "Weapon = PRIMARY ChildSword", "End",
        "ChildObject Crusher Parent", "CrushRevengeWeapon = Own", "Side = Mordor",
        "ChildObject Orphan Later",
        "Object Later", "BuildCost = 5",
    });
    const TObjecte& parent = *d.ObjectList[0];
    const TObjecte& child = *d.ObjectList[1];
    EXPECT_EQ(child.DisplayName, "OBJECT:Parent");
    EXPECT_EQ(child.Side, "Gondor");
    EXPECT_EQ(child.BuildCost, 0);  // a 0 the child sets is its own
    EXPECT_EQ(child.BuildTime, 0);  // neither sets it
    // Crusher has no BuildCost line, so 300 comes down to it, while Child above keeps its written
    // 0. The merge therefore has to tell a missing value from a zero.
    EXPECT_EQ(d.ObjectList[2]->BuildCost, 300);  // not set: the parent's
    EXPECT_EQ(d.ObjectList[2]->Health, 100);
    EXPECT_EQ(child.Health, 150);
    EXPECT_EQ(child.CommandSetName, "ParentCS");
    EXPECT_EQ(child.ArmorSet, parent.ArmorSet);  // the very same list
    EXPECT_EQ(child.Upgrades, parent.Upgrades);
    // Child has a WeaponSet block of its own, so this list is not shared with the parent.
    EXPECT_NE(child.WeaponSet, parent.WeaponSet);
    // The literal is split because a hex escape takes in every hex digit that follows, and the
    // "be" of the word would become part of it.
    EXPECT_EQ(child.CrushString, "\xC3\x9C" "berreitschaden");
    EXPECT_EQ(child.CrushDamageWeaponName, "ParentCrush");
    const TObjecte& crusher = *d.ObjectList[2];
    EXPECT_EQ(crusher.CrushString, "Anti\xC3\xBC" "berreitschaden");
    // A crush weapon of its own keeps the parent's away, and the text changes with the kind of
    // weapon that was given.
    EXPECT_EQ(crusher.CrushDamageWeaponName, "Own");
    EXPECT_EQ(crusher.Side, "Mordor");
    EXPECT_EQ(d.ObjectList[3]->Side, "");
    EXPECT_EQ(d.ObjectList[3]->BuildCost, 0);  // a parent after the child is not found
    // The parent is const here, but that does not extend to the list behind its reference. The
    // entry added through it shows up in the child because both hold the same list.
    parent.ArmorSet->push_back(TArmorSet{"Added", ""});
    EXPECT_EQ(child.ArmorSet->back().Name, "Added");
}

TEST(Inheritance, PlainObjectOfARepeatedNameTakesFromTheFirst) {
    // An object without a parent looks for its own name. Self finds nobody but itself, and the
    // linking has to come to an end with that.
    Registries d = resolved({"Object Twin", "BuildCost = 7", "Object Twin", "MaxHealth = 9", "Object Self"});
    EXPECT_EQ(d.ObjectList[1]->BuildCost, 7);
    // Nothing flows back: the first Twin does not get the 9 of the second.
    EXPECT_EQ(d.ObjectList[0]->Health, 0);
}

TEST(ObjectLinks, StancesCrushCommandSetAttributeModifiers) {
    // Every linked name except CS is defined twice, and the object takes the first record each
    // time. A stance template differs, as it takes the last modifier list of a name.
    Registries d = resolved({
        "ModifierList Banner", "End", "ModifierList Banner", "End",
        "StanceTemplate S", "End", "StanceTemplate S", "End",
        "CommandSet CS", "End",
        "Object A", "Behavior = StancesBehavior M", "StanceTemplate = S", "End", "CommandSet = CS", "CrushWeapon = Crush",
        "Behavior = AttributeModifierUpgrade M2", "AttributeModifier = Banner", "End",
        "Weapon Crush", "End", "Weapon Crush", "End",
    });
    // The comparisons below are between references, so a copy with equal fields would not pass.
    const TObjecte& o = *d.ObjectList[0];
    EXPECT_EQ(o.Stances, d.Stances[0]);
    EXPECT_EQ(o.CommandSet, d.CommandSet[0]);
    EXPECT_EQ(o.CrushWeapon, d.WeaponList[0]);
    EXPECT_EQ(o.AttributeModifier[0].ModifierList, d.ModifierList[0]);
}

TEST(ExperienceLevels, GroupsOwnNamesAndRankOrder) {
    // GondorFighter is in the group GONDOR_XP and Loner is not. The levels stand out of rank
    // order, and two of them share rank 2.
    Registries d = resolved({
        "#define GONDOR_XP GondorFighter GondorArcher",
        "ExperienceLevel L3", "TargetNames = GONDOR_XP", "Rank = 3", "RequiredExperience = 300", "End",
        "ExperienceLevel L1", "TargetNames = GONDOR_XP Loner", "Rank = 1", "RequiredExperience = 100", "End",
        "ExperienceLevel L2a", "TargetNames = GONDOR_XP", "Rank = 2", "End",
        "ExperienceLevel L2b", "TargetNames = GONDOR_XP", "Rank = 2", "End",
        "ExperienceLevel Only", "TargetNames = GondorFighter", "Rank = 5", "End",
        "Object GondorFighter", "Object Loner", "Object Nobody",
    });
    auto names = [](const TObjecte& o) {
        StringList out;
        for (const auto& l : o.ExperienceLevel) out.push_back(l->Name);
        return out;
    };
    // Equal ranks keep their order in the file, so L2a stays before L2b. The level Only names the
    // fighter directly and is left out, because the group already supplies levels.
    EXPECT_EQ(names(*d.ObjectList[0]), (StringList{"L1", "L2a", "L2b", "L3"}));  // by the group, not its own name
    // Loner is in no group and is found by its own name in the target list.
    EXPECT_EQ(names(*d.ObjectList[1]), (StringList{"L1"}));
    EXPECT_TRUE(names(*d.ObjectList[2]).empty());
    EXPECT_EQ(d.ObjectList[0]->ExperienceLevel[0], d.ExperienceLevelList[1]);  // shared records
    // The experience is kept as text and not as a number.
    EXPECT_EQ(d.ObjectList[0]->ExperienceLevel[0]->Exp1, "100");
    // Only the object's list is sorted, so indexes into the registry stay valid.
    EXPECT_EQ(d.ExperienceLevelList[0]->Name, "L3");  // the registry keeps file order
}

TEST(ExperienceLevels, WithoutAnyGroupMacroNoObjectGetsLevels) {
    // The level names A directly, yet without a single #define group the object gets none.
    Registries d = resolved({"ExperienceLevel L1", "TargetNames = A", "Rank = 1", "End", "Object A"});
    EXPECT_TRUE(d.ObjectList[0]->ExperienceLevel.empty());
}

TEST(ExperienceLevels, RankThatIsNoWholeNumber) {
    // The macro G has nothing to do with A, but without any group no level would be handed out and
    // no rank compared. L2 is left open, so that each case can add its own Rank line or none.
    const Lines base{"#define G Other", "ExperienceLevel L1", "TargetNames = A", "Rank = 1", "End", "ExperienceLevel L2",
                     "TargetNames = A"};
    for (const char* rank : {"Rank = 1.5", "Rank = zwei"}) {
        Lines lines = base;
        lines.push_back(rank);
        lines.push_back("End");
        lines.push_back("Object A");
        ScanOutcome r = scanLines(lines);
        // A has two levels and they must be sorted, which needs whole numbers: neither 1.5 nor a
        // word will do.
        EXPECT_THROW(resolveReferences(r.data), ResolveError) << rank;
    }
    Lines missing = base;
    missing.push_back("End");
    missing.push_back("Object A");
    ScanOutcome r = scanLines(missing);
    // A plain try is used because the fields of the error are checked, not only its type. FAIL is
    // reached when nothing was thrown.
    try {
        resolveReferences(r.data);
        FAIL();
    } catch (const ResolveError& e) {
        // The level concerned, by its place in the registry, for its header line.
        EXPECT_EQ(e.block, ResolveError::Block::ExperienceLevel);
        // Counted from 0, this is L2, the level that lacks its Rank, and not L1, whose rank is
        // fine.
        EXPECT_EQ(e.index, 1u);
        EXPECT_STREQ(e.what(), "Der Rank fehlt; Object A hat mehrere Level, die nur nach ganzzahligem Rank geordnet "
                               "werden k\xC3\xB6nnen");
    }
    // A single level is never converted.
    ScanOutcome single = scanLines({"#define G Other", "ExperienceLevel L", "TargetNames = A", "Rank = x", "End", "Object A"});
    // With one level there is nothing to sort, so even the rank "x" causes no error.
    EXPECT_NO_THROW(resolveReferences(single.data));
}

// The index behind every name lookup: first, last and each record of a
// name in list order, exact or with A to Z folded, also while the list grows.
TEST(NameIndex, FirstLastAndEveryRecordOfAName) {
    // The index asks no more of a record here than a member called Name.
    struct Named { std::string Name; };
    std::vector<Named> list;
    NameIndex exact;
    // Both indexes follow the same list, so each name below can be asked with and without folding.
    // The default is the exact comparison.
    NameIndex folded(NameCase::FoldAZ);
    // Enough names to grow the table several times; every tenth repeats "Orc".
    for (int i = 0; i < 300; ++i) {
        // Of the indexes ending in 3, those at 3, 23 and so on up to 283 become "Orc", and those
        // at 13, 33 up to 293 become "ORC": 15 of each spelling.
        list.push_back({i % 10 == 3 ? (i % 20 == 3 ? "Orc" : "ORC") : "Name" + std::to_string(i)});
        // Called after each new record, so the index has to pick up just the additions and keep
        // the earlier entries through every growth.
        exact.addNew(list);
        folded.addNew(list);
    }
    list.push_back({"\xC3\x84rger"});  // "Ärger": umlauts do not fold
    exact.addNew(list);
    folded.addNew(list);

    EXPECT_EQ(exact.size(), list.size());
    EXPECT_EQ(exact.first(list, "Name299"), 299u);
    EXPECT_EQ(exact.first(list, "name299"), NameIndex::npos);
    EXPECT_EQ(folded.first(list, "name299"), 299u);
    EXPECT_EQ(exact.first(list, "Orc"), 3u);
    // The first "ORC" is at 13; the exact index must not stop at the "Orc" at 3.
    EXPECT_EQ(exact.first(list, "ORC"), 13u);
    EXPECT_EQ(exact.last(list, "Orc"), 283u);
    EXPECT_EQ(folded.first(list, "oRc"), 3u);
    // Folded, both spellings are one name, so the last is 293 and not 283.
    EXPECT_EQ(folded.last(list, "orc"), 293u);
    EXPECT_EQ(folded.first(list, "\xC3\xA4rger"), NameIndex::npos);
    // The umlaut is written as in the list and only the letters after it differ in case, so they
    // fold and the record at 300 is found.
    EXPECT_EQ(folded.first(list, "\xC3\x84RGER"), 300u);
    std::vector<std::size_t> all;
    // The way to visit all records of a name: begin with first and go on with next, which needs
    // only the last index, until npos.
    for (std::size_t i = folded.first(list, "ORC"); i != NameIndex::npos; i = folded.next(i)) all.push_back(i);
    // One in ten of 300 names, in both spellings together.
    ASSERT_EQ(all.size(), 30u);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    // An index answers only for what addNew has shown it, even if the list passed in holds the
    // name.
    EXPECT_EQ(NameIndex().first(list, "Orc"), NameIndex::npos);  // nothing indexed yet
}

}  // namespace
