// Finding units: objects by display text, the unit of a horde, the hordes of
// a unit; the name lists and the completion of the name edits.

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "loader/text_file.h"
#include "model/line_map.h"
#include "model/registries.h"
#include "search/name_list.h"
#include "search/name_suggestions.h"
#include "search/object_search.h"
#include "test_support.h"

namespace {

using Lines = std::vector<std::string>;

// One row of test data: `label` becomes the object's DisplayName and `einheit` its Einheit. Empty
// strings are stored as they are, so a row without a unit still makes an object.
struct Obj {
    std::string name;
    std::string label;
    std::string einheit;
};

// Copies the rows in the order given. That order matters, because the expected results below
// follow the string table first and the object list second, and some tests reach objects by their
// index here.
Registries registries(const std::vector<TStringEntry>& entries, const std::vector<Obj>& objects) {
    Registries data;
    data.StringTableList = entries;
    for (const Obj& o : objects) {
        auto object = makeRef<TObjecte>();
        object->Name = o.name;
        object->DisplayName = o.label;
        object->Einheit = o.einheit;
        data.ObjectList.push_back(object);
    }
    return data;
}

// `count` entries "<prefix>NN" with one object each, named "<object>NN".
void addNumbered(Registries& data, const std::string& prefix, const std::string& object, int count) {
    // The label is built from `object`, not from `prefix`, so two calls on the same data need
    // different object names; otherwise entries and objects of both calls would share labels and
    // the hits would multiply. With "Soldaten " and "Prefix", i = 3 gives the text "Soldaten 3"
    // under "LABEL:Prefix3" and the object Prefix3. Numbers are not padded.
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        data.StringTableList.push_back({"LABEL:" + object + n, prefix + n});
        auto o = makeRef<TObjecte>();
        o->Name = object + n;
        o->DisplayName = "LABEL:" + object + n;
        data.ObjectList.push_back(o);
    }
}

// ---------------------------------------------------------------------------
// ObjectSuchen

Registries gondorData() {
    // The tables are deliberately out of step: the inner hit for "gondor" comes before the first
    // prefix hit, and GondorKnight_Elite is separated from GondorKnight by another object. Results
    // in the expected order therefore can't come from simply copying either table.
    return registries(
        {
            {"OBJECT:Wache", "Wachen der Gondor-Feste"},    // inner hit for "gondor"
            {"OBJECT:GondorFighter", "Gondor-Soldaten"},    // prefix hit
            {"OBJECT:Ritter", "Ritter von Gondor"},         // inner hit, named by two objects
            {"OBJECT:GondorFighter", "Gondor-Krieger"},     // the same label again: a line of its own
            {"OBJECT:Elb", "Älteste Elben"},
            {"OBJECT:gondorfighter", "Gondor-Fremde"},      // no object names this label exactly
            {"OBJECT:Turm", "Gondor, Turm von Gondor"},     // at the start and later: prefix only
        },
        {
            {"GondorFighter", "OBJECT:GondorFighter", ""},
            {"GondorKnight", "OBJECT:Ritter", ""},
            {"WacheObj", "OBJECT:Wache", ""},
            {"GondorKnight_Elite", "OBJECT:Ritter", ""},
            {"ElbObj", "OBJECT:Elb", ""},
            {"TurmObj", "OBJECT:Turm", ""},
        });
}

TEST(ObjectSuchen, FindsObjectsByDisplayText) {
    const Registries data = gondorData();
    struct Case {
        const char* text;
        Lines expected;
    };
    // "GONDOR-S" folds to "gondor-s", which starts "Gondor-Soldaten" but not "Gondor-Krieger", so
    // one line remains. "von gondor" starts no text, so all of its hits are inner ones, and the
    // Turm entry that was a prefix hit for "gondor" now comes last, by its place in the table.
    const Case cases[] = {
        {"Gondor-Soldaten", {"GondorFighter (Gondor-Soldaten)"}},
        {"gondor-soldaten", {"GondorFighter (Gondor-Soldaten)"}},
        {"GONDOR-S", {"GondorFighter (Gondor-Soldaten)"}},
        // Prefix hits in string-table order, then inner hits; one line per
        // entry of a repeated label and per object naming an entry.
        {"gondor",
         {"GondorFighter (Gondor-Soldaten)", "GondorFighter (Gondor-Krieger)", "TurmObj (Gondor, Turm von Gondor)",
          "WacheObj (Wachen der Gondor-Feste)", "GondorKnight (Ritter von Gondor)",
          "GondorKnight_Elite (Ritter von Gondor)"}},
        {"von gondor", {"GondorKnight (Ritter von Gondor)", "GondorKnight_Elite (Ritter von Gondor)",
                        "TurmObj (Gondor, Turm von Gondor)"}},
        // Only A to Z fold: the umlaut must match as stored.
        {"Älteste", {"ElbObj (Älteste Elben)"}},
        {"älteste", {}},
        {"ÄLTESTE", {"ElbObj (Älteste Elben)"}},
        // Used untrimmed.
        {"Gondor-Soldaten ", {}},
        {" Gondor-Soldaten", {}},
        {"", {}},
        {"Drache", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(search::ObjectSuchen(data, c.text), c.expected) << '"' << c.text << '"';
}

// The limit of twenty binds the inner pass alone. Prefix hits are listed in full even beyond it,
// and inner hits only take the places left below twenty.
TEST(ObjectSuchen, PrefixHitsAreUnlimitedInnerHitsFillUpToTwenty) {
    struct Case {
        const char* name;
        int prefixHits;
        int innerHits;
        std::size_t lines;
        // How many of the expected lines come from the inner pass; they form the tail of the
        // result.
        std::size_t innerListed;
    };
    const Case cases[] = {
        {"25 prefix hits, inner pass skipped", 25, 10, 25, 0},
        {"20 prefix hits, inner pass skipped", 20, 10, 20, 0},
        {"15 prefix and 10 inner hits", 15, 10, 20, 5},
        {"inner hits only", 0, 30, 20, 20},
        {"few of both", 3, 4, 7, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Registries data;
        // The inner entries go in first, so they precede the prefix entries in both tables. A
        // search in one pass would list them first and fail here.
        addNumbered(data, "Alte Soldaten ", "Inner", c.innerHits);
        addNumbered(data, "Soldaten ", "Prefix", c.prefixHits);
        const Lines lines = search::ObjectSuchen(data, "soldaten");
        // This has to stop the test on a wrong size: the subtraction below is unsigned and would
        // wrap if there were fewer lines than `innerListed`.
        ASSERT_EQ(lines.size(), c.lines);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const bool prefix = i < lines.size() - c.innerListed;
            // Inner lines count from zero again after the prefix part: with 20 lines and 5 inner
            // ones, i = 17 is Inner2.
            const std::size_t n = prefix ? i : i - (lines.size() - c.innerListed);
            EXPECT_EQ(lines[i], prefix ? "Prefix" + std::to_string(n) + " (Soldaten " + std::to_string(n) + ")"
                                       : "Inner" + std::to_string(n) + " (Alte Soldaten " + std::to_string(n) + ")");
        }
    }
}

// The limit is checked for each line, not for each entry. 18 prefix hits leave two places, and the
// single inner entry is named by three objects, so Erster and Zweiter are listed and Dritter is
// cut off.
TEST(ObjectSuchen, InnerPassStopsAtTwentyWithinAnEntry) {
    Registries data;
    addNumbered(data, "Soldaten ", "Prefix", 18);
    data.StringTableList.push_back({"OBJECT:Viele", "Viele Soldaten"});
    for (const char* name : {"Erster", "Zweiter", "Dritter"}) {
        auto o = makeRef<TObjecte>();
        o->Name = name;
        o->DisplayName = "OBJECT:Viele";
        data.ObjectList.push_back(o);
    }
    const Lines lines = search::ObjectSuchen(data, "Soldaten");
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[18], "Erster (Viele Soldaten)");
    EXPECT_EQ(lines[19], "Zweiter (Viele Soldaten)");
}

// The search as a plain walk: every entry, and for each match every object.
Lines walkedSearch(const Registries& data, const std::string& text) {
    // Folds byte by byte. The bytes of a UTF-8 umlaut lie outside A to Z and stay as they are, so
    // "Ä" and "ä" remain different.
    auto fold = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return s;
    };
    Lines lines;
    // Needed because `find` reports an empty text at position 0 of any string, which would make
    // every entry a prefix hit.
    if (text.empty()) return lines;
    const std::string t = fold(text);
    for (const TStringEntry& l : data.StringTableList)
        if (fold(l.Wert).find(t) == 0)
            for (const auto& o : data.ObjectList)
                if (o->DisplayName == l.Name) lines.push_back(o->Name + " (" + l.Wert + ")");
    // The prefix pass has no limit of its own, so the count may already be past twenty here.
    // Returning now also guarantees that the inner pass starts below twenty, which its test for
    // exactly 20 relies on.
    if (lines.size() >= 20) return lines;
    for (const TStringEntry& l : data.StringTableList) {
        const auto at = fold(l.Wert).find(t);
        // `find` gives the first occurrence, so position 0 means the prefix pass has already
        // handled this entry, even if the text occurs again later in it.
        if (at == std::string::npos || at == 0) continue;
        for (const auto& o : data.ObjectList)
            if (o->DisplayName == l.Name) {
                lines.push_back(o->Name + " (" + l.Wert + ")");
                // Checked after each added line, so the walk can end between two objects of the
                // same entry.
                if (lines.size() == 20) return lines;
            }
    }
    return lines;
}

// Compares the search with the plain walk above on data made to collide: the walk defines order,
// folding and limit, so a change to any of these rules has to be made in both.
TEST(ObjectSuchen, AnswersLikeTheWalkOnRandomData) {
    // The fixed seed makes a failure repeatable with the same standard library; the distributions
    // may draw other values under another one.
    std::mt19937 rng(7);
    // Few, similar pieces make hits frequent. "A" against "a" and "Ba" against "ab" exercise the
    // folding, while "ä" and "Ä" must stay apart.
    const std::vector<std::string> pieces = {"a", "A", "b", "ä", "Ä", " ", "-", "ab", "Ba"};
    // Joins zero to `maxPieces` pieces, so empty table texts and empty search texts occur too.
    auto text = [&](int maxPieces) {
        std::string s;
        for (int n = std::uniform_int_distribution<int>(0, maxPieces)(rng); n > 0; --n)
            s += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
        return s;
    };
    // Only the 41 labels L0 to L40 exist, for 300 entries and 200 objects. On average about seven
    // entries and five objects share a label, so one matching text yields several lines and the
    // limit of twenty is often reached. Some labels may have no object at all.
    auto label = [&] { return std::string("L") + std::to_string(std::uniform_int_distribution<int>(0, 40)(rng)); };
    for (int round = 0; round < 20; ++round) {
        Registries data;
        // Elements in braces are evaluated from left to right, so the label is drawn before the
        // text and the random sequence is well defined.
        for (int i = 0; i < 300; ++i) data.StringTableList.push_back({label(), text(6)});
        for (int i = 0; i < 200; ++i) {
            auto o = makeRef<TObjecte>();
            o->Name = std::string("O") + std::to_string(i);
            o->DisplayName = label();
            data.ObjectList.push_back(o);
        }
        for (int q = 0; q < 50; ++q) {
            // At most three pieces against up to six in the table, so that the wanted text is
            // often contained in an entry.
            const std::string wanted = text(3);
            ASSERT_EQ(search::ObjectSuchen(data, wanted), walkedSearch(data, wanted)) << '"' << wanted << '"';
        }
    }
}

TEST(ObjectSuchen, SeesRecordsAddedAfterAnEarlierSearch) {
    Registries data = gondorData();
    // The empty first search matters: if the search kept an index between calls, this call would
    // build it, and the second one must still see the records appended to the same registries.
    EXPECT_EQ(search::ObjectSuchen(data, "Drache").size(), 0u);
    data.StringTableList.push_back({"OBJECT:Drache", "Drache des Nordens"});
    auto o = makeRef<TObjecte>();
    o->Name = "Drache";
    o->DisplayName = "OBJECT:Drache";
    data.ObjectList.push_back(o);
    EXPECT_EQ(search::ObjectSuchen(data, "Drache"), Lines{"Drache (Drache des Nordens)"});
}

// Default registries hold no entries and no objects; the searches must return an empty list for
// them, not fail.
TEST(ObjectSuchen, NoRegistriesFindNothing) {
    const Registries none;
    EXPECT_TRUE(search::ObjectSuchen(none, "Gondor").empty());
    EXPECT_TRUE(search::EinheitSuchen(none, "GondorFighterHorde").empty());
    EXPECT_TRUE(search::HordeSuchen(none, "GondorFighter").empty());
}

// ---------------------------------------------------------------------------
// EinheitSuchen and HordeSuchen

Registries hordeData() {
    // No string table is needed, since these searches go by Name and Einheit alone. The rows cover
    // a plain unit without a horde, two hordes of the same unit, a unit written in another case
    // (RohanHorde) and umlauts, which do not fold.
    return registries({}, {
                              {"GondorFighter", "", ""},
                              {"GondorFighterHorde", "", "GondorFighter"},
                              {"gondorfighterhorde", "", "Andere"},  // a later name equal but for case
                              {"GondorFighterHorde_Summoned", "", "GondorFighter"},
                              {"ÄxtHorde", "", "Äxtkämpfer"},
                              {"RohanHorde", "", "gondorfighter"},
                          });
}

// ---------------------------------------------------------------------------
// ObjectHits

TEST(StandsAside, AnyFolderNamedLikeACopyOrARetiredObjectCaseIgnored) {
    // Only the folders in front of the last slash count, in any letter case. A bare "cinematic"
    // has no folder, so it is judged like a file name and does not stand aside.
    const struct {
        const char* file;
        bool aside;
    } cases[] = {
        {"data/ini/object/gondor.ini", false},
        {"data/ini/Cinematics/gondor.ini", true},
        {"data/ini/object/_OBSOLETE/gondor.ini", true},
        {"data/ini/unused_units/gondor.ini", true},
        {"data/ini/object/cinematic.ini", false},  // a file, not a folder
        {"cinematic", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(search::standsAside(c.file), c.aside) << c.file;
}

// Five objects of one display text in a mod's files: the copies in
// cinematic and retired folders come after the playable ones, each part in
// the search's order, and every hit names its file and line.
TEST(ObjectHits, PutsCopiesAsideAfterThePlayableOnesWithTheirPlaces) {
    // All five objects share one label, so the search alone would list them in this order. The
    // first and third are placed in folders that stand aside, which forces a visible reordering.
    Registries data = registries({{"OBJECT:Soldat", "Soldaten"}},
                                 {{"CineSoldat", "OBJECT:Soldat", ""},
                                  {"Soldat", "OBJECT:Soldat", ""},
                                  {"AltSoldat", "OBJECT:Soldat", ""},
                                  {"SoldatHorde", "OBJECT:Soldat", "Soldat"},
                                  {"OhneZeile", "OBJECT:Soldat", ""}});
    auto lines = std::make_shared<LineMap>();
    lines->Files = {"data/ini/cinematics/film.ini", "data/ini/object/soldat.ini", "data/ini/Obsolete/alt.ini"};
    // Scanned lines 1.. are the film, 101.. the units, 201.. the old file.
    lines->Spans = {{1, 0, 1}, {101, 1, 1}, {201, 2, 1}};
    data.Lines = lines;
    // One scanned line per object, in the order of the rows above. The last one, 0, stands for no
    // known line: that object gets an empty place and stays among the playable ones.
    const std::size_t at[] = {5, 103, 210, 150, 0};
    for (std::size_t i = 0; i < data.ObjectList.size(); ++i) data.ObjectList[i]->Line = static_cast<LineNo>(at[i]);

    const std::vector<search::ObjectHit> hits = search::ObjectHits(data, "sold");
    struct Expected {
        const char* line;
        const char* place;
        bool aside;
    };
    const Expected expected[] = {
        {"Soldat (Soldaten)", "data/ini/object/soldat.ini:3", false},
        {"SoldatHorde (Soldaten)", "data/ini/object/soldat.ini:50", false},
        {"OhneZeile (Soldaten)", "", false},
        {"CineSoldat (Soldaten)", "data/ini/cinematics/film.ini:5", true},
        {"AltSoldat (Soldaten)", "data/ini/Obsolete/alt.ini:10", true},
    };
    // Must end the test on a mismatch, since the loop runs over the hits and would read past
    // `expected` if there were more of them.
    ASSERT_EQ(hits.size(), std::size(expected));
    for (std::size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(expected[i].line);
        EXPECT_EQ(hits[i].line, expected[i].line);
        EXPECT_EQ(hits[i].place, expected[i].place);
        EXPECT_EQ(hits[i].aside, expected[i].aside);
    }
}

// A single data file names its lines alone, and nothing in it stands aside.
TEST(ObjectHits, ASingleFileNamesItsLines) {
    Registries data = registries({{"OBJECT:Soldat", "Soldaten"}}, {{"Soldat", "OBJECT:Soldat", ""}});
    auto lines = std::make_shared<LineMap>();
    // The folder is chosen on purpose: in the test above such a path puts the object aside, but
    // with FirstIsOwnFile set it must not, and the place is given as "Zeile 12" without the path.
    lines->Files = {"cinematic/daten.ini"};
    lines->FirstIsOwnFile = true;
    data.Lines = lines;
    data.ObjectList[0]->Line = 12;
    const std::vector<search::ObjectHit> hits = search::ObjectHits(data, "Soldaten");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].place, "Zeile 12");
    EXPECT_FALSE(hits[0].aside);
}

// The first object whose name matches with case ignored decides. Typing "gondorfighterhorde" still
// gives GondorFighter, although a later object is spelled exactly like that and has the unit
// "Andere".
TEST(EinheitSuchen, FindsTheUnitOfTheFirstObjectOfThatName) {
    const Registries data = hordeData();
    struct Case {
        const char* text;
        Lines expected;
    };
    // An empty list and a list with one empty line mean different things: no object has the name,
    // or the object exists but has no unit. The text is used untrimmed, so a trailing blank finds
    // nothing.
    const Case cases[] = {
        {"GondorFighterHorde", {"GondorFighter"}},
        {"gondorfighterhorde", {"GondorFighter"}},
        {"GondorFighter", {""}},  // no horde: one empty line
        {"ÄxtHorde", {"Äxtkämpfer"}},
        {"äxtHorde", {}},
        {"GondorFighterHorde ", {}},
        {"Unbekannt", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(search::EinheitSuchen(data, c.text), c.expected) << '"' << c.text << '"';
}

// Unlike the search for the unit, this one collects all matches. It compares the typed text with
// each object's Einheit, so RohanHorde is found through "gondorfighter", while the object with the
// unit "Andere" is not, whatever its own name.
TEST(HordeSuchen, FindsEveryHordeOfTheUnitInObjectOrder) {
    const Registries data = hordeData();
    struct Case {
        const char* text;
        Lines expected;
    };
    const Case cases[] = {
        {"GondorFighter", {"GondorFighterHorde", "GondorFighterHorde_Summoned", "RohanHorde"}},
        {"GONDORFIGHTER", {"GondorFighterHorde", "GondorFighterHorde_Summoned", "RohanHorde"}},
        {"Äxtkämpfer", {"ÄxtHorde"}},
        {"äxtkämpfer", {}},
        {"GondorFighter ", {}},
        {"Unbekannt", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(search::HordeSuchen(data, c.text), c.expected) << '"' << c.text << '"';
}

// ---------------------------------------------------------------------------
// Name lists

search::NameList names(const Lines& lines) { return search::NameList(lines); }

// `folded(i)` belongs to the same index as `list[i]`, so a match on the folded form can be shown
// in the original spelling.
TEST(NameList, KeepsEachNameOfTheLoadsListWithItsFoldedTwin) {
    const search::NameList list(StringList{"GondorBarracks", "GondorForge"});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], "GondorForge");
    EXPECT_EQ(list.folded(0), "gondorbarracks");
    EXPECT_EQ(search::NameList(StringList{}).size(), 0u);
}

TEST(ObjecteAnzeigen, ListsPrefixNamesThenInnerNamesUpToFifteen) {
    struct Case {
        const char* name;
        Lines file;
        const char* text;
        Lines expected;
    };
    Lines many;
    for (int i = 0; i < 20; ++i) many.push_back("Gondor" + std::to_string(i));
    // The names Gondor0 to Gondor14 in list order; the remaining five must be cut off.
    const Lines firstFifteen(many.begin(), many.begin() + 15);
    // In the second case the prefix pass keeps all three spellings of GondorFighter, repeats
    // included. The inner pass then adds XGondor but drops "xgondor", because a name equal but for
    // case is already listed. Duplicates are thus removed in the inner pass only.
    const Case cases[] = {
        {"prefix first, inner after, first line included",
         {"GondorFighter", "MordorOrc", "IsengardGondorSpy", "gondorKnight"},
         "Gond",
         {"GondorFighter", "gondorKnight", "IsengardGondorSpy"}},
        {"a name twice: twice by prefix, never again by the inner pass",
         {"GondorFighter", "XGondor", "GondorFighter", "xgondor", "GONDORFIGHTER"},
         "gondor",
         {"GondorFighter", "GondorFighter", "GONDORFIGHTER", "XGondor"}},
        {"twice only inside: listed once", {"XGondor", "XGondor"}, "ondor", {"XGondor"}},
        {"prefix pass ends at fifteen", many, "gondor", firstFifteen},
        {"only A to Z fold", {"Ärger", "ärger", "XÄrger"}, "ä", {"ärger"}},
        {"empty text lists nothing", {"GondorFighter"}, "", {}},
        {"untrimmed", {"GondorFighter"}, "GondorFighter ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(search::ObjecteAnzeigen(names(c.file), c.text), c.expected) << c.name;
}

// The result is just the part to append behind what was typed. It is cut from the name as stored:
// "gond" against "GONDORFighter" leaves "ORFighter".
TEST(EditAutocomplete, CompletesToTheFirstNameThatBeginsWithTheText) {
    struct Case {
        const char* name;
        Lines file;
        const char* text;
        // No value means that nothing is to be completed.
        std::optional<std::string> tail;
    };
    // A name equal to the text, case ignored, suppresses the completion wherever it stands in the
    // list. The whole list therefore has to be looked at before a longer name found earlier may be
    // used.
    const Case cases[] = {
        {"first line", {"GondorFighter", "GondorFighterHorde"}, "Gond", "orFighter"},
        {"tail takes the list's case", {"MordorOrc", "GONDORFighter"}, "gond", "ORFighter"},
        {"equal name first: nothing", {"GondorFighter", "GondorFighterHorde"}, "gondorfighter", std::nullopt},
        {"equal name after a longer one: nothing", {"GondorFighterHorde", "GondorFighter"}, "GondorFighter", std::nullopt},
        {"equal name in other case, listed last", {"GondorFighterHorde", "MordorOrc", "GONDORFIGHTER"}, "GondorFighter", std::nullopt},
        {"no name begins with it", {"GondorFighter"}, "Fighter", std::nullopt},
        {"empty text", {"GondorFighter"}, "", std::nullopt},
        {"only A to Z fold", {"Äxtkämpfer", "äxtkämpferHorde"}, "äxt", "kämpferHorde"},
        {"untrimmed", {"GondorFighter"}, "Gondor ", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(search::EditAutocomplete(names(c.file), c.text), c.tail) << c.name;
}

// ---------------------------------------------------------------------------
// Names that forgive a typing error

TEST(NearestNames, SuggestsTheNearestNamesWithinAFewEdits) {
    // The views point to string literals, which live as long as the program. The list order
    // decides between names at the same distance.
    const std::vector<std::string_view> names = {"GondorFighter", "GondorFighterHorde", "GondorArcher",
                                                 "IsengardFighter", "gondorfighter", "Schaf", "Schal",
                                                 "Schar", "Schad", "Sch"};
    struct Case {
        const char* typed;
        std::vector<std::string> nearest;
    };
    // For "Schd", Schad (one letter added) and Sch (one removed) are at distance 1, in list order.
    // Schaf, Schal and Schar are at distance 2, and only the first of them still fits into the
    // three places. "Schag" has four names at distance 1, so Schad, the last of them, is dropped.
    const Case cases[] = {
        // One letter missing; the twin in lower case is the same name; a
        // twelve-letter name allows three edits, not the five to GondorArcher.
        {"GondorFightr", {"GondorFighter"}},
        {"GONDORFIGHTER", {"GondorFighter"}},  // case alone is no distance
        {"GondorFihgter", {"GondorFighter"}},    // two neighbours swapped: one edit
        {"RohanRider", {}},                      // nothing close
        {"Schag", {"Schaf", "Schal", "Schar"}},  // more than three at one edit: the first three given
        {"Schd", {"Schad", "Sch", "Schaf"}},     // short names allow two edits: the nearer come first
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(search::nearestNames(c.typed, names), c.nearest) << c.typed;
    EXPECT_EQ(search::nameDistance("ab", "ba"), 1u);
    // Dropping "b" and then swapping "ac" would reach "ca" in two steps, but that swaps letters
    // that were not neighbours in "abc", so the distance stays 3.
    EXPECT_EQ(search::nameDistance("abc", "ca"), 3u);  // a swap is no licence to edit the swapped letters again
}

// No names give an empty string, and otherwise the sentence begins with a blank, so the result can
// be appended to a message unconditionally. "oder" stands before the last name only, with commas
// between the others.
TEST(NearestNames, MeintenSieListsTheNames) {
    EXPECT_EQ(search::meintenSie({}), "");
    EXPECT_EQ(search::meintenSie({"A"}), " Meinten Sie: A?");
    EXPECT_EQ(search::meintenSie({"A", "B", "C"}), " Meinten Sie: A, B oder C?");
}

// A name wins over a display text; a display text counts only where it names
// exactly one object (or one horde, where a horde is asked for).
TEST(LookUpObject, TakesANameOrTheDisplayTextOfExactlyOneObject) {
    // GondorSoldat and GondorSoldatHorde share a display text, but only the second has an Einheit.
    // That makes the text ambiguous in general and unique when a horde is asked for.
    const Registries data = registries(
        {
            {"OBJECT:Soldat", "Gondor-Soldaten"},
            {"OBJECT:Hauptmann", "Feldherr"},
            {"OBJECT:Hauptmann", "Ein anderer Text"},  // not shown: the label's first entry counts
            {"OBJECT:Reiter", "Hauptmann"},            // a display text that is another object's name
        },
        {{"GondorSoldat", "OBJECT:Soldat", ""},
         {"GondorSoldatHorde", "OBJECT:Soldat", "GondorSoldat"},
         {"Hauptmann", "OBJECT:Hauptmann", ""},
         {"Reiter", "OBJECT:Reiter", ""}});
    struct Case {
        const char* typed;
        bool hordesOnly;
        std::string name;
        std::string text;  // notFoundText when no name
    };
    // "GondorSoldt" is one edit from GondorSoldat, which is suggested unless hordes are wanted:
    // then that object does not qualify, and GondorSoldatHorde is six edits away, too far for a
    // suggestion.
    const Case cases[] = {
        {"hauptmann", false, "Hauptmann", ""},  // the name wins over Reiter's display text
        {"hauptmann", true, "Hauptmann", ""},   // even where a horde is asked for
        {"FELDHERR", false, "Hauptmann", ""},
        {"Ein anderer Text", false, "", ""},
        {"Gondor-Soldaten", true, "GondorSoldatHorde", ""},
        {"Gondor-Soldaten", false, "",
         " Den Anzeigetext \"Gondor-Soldaten\" tragen mehrere: GondorSoldat und GondorSoldatHorde; bitte den Namen "
         "eines davon angeben."},
        {"GondorSoldt", false, "", " Meinten Sie: GondorSoldat?"},
        {"GondorSoldt", true, "", ""},  // the unit near it is no horde, the horde too far
    };
    for (const Case& c : cases) {
        const search::ObjectLookup found = search::lookUpObject(data, c.typed, c.hordesOnly);
        EXPECT_EQ(found.Name, c.name) << c.typed;
        // The message only matters when the lookup gave no name, so `text` is left empty and
        // unchecked in the other cases.
        if (c.name.empty()) {
            EXPECT_EQ(search::notFoundText(found, c.typed), c.text) << c.typed;
        }
    }
}

}  // namespace
