// brumlok-generate <lines> <out-file>
//
// Writes a data file of about <lines> lines in the game's INI-style format,
// shaped like a real concatenated game file: thousands of numeric macros and
// string-table entries, name-group macros, armor, modifier lists, experience
// levels, stance templates, command buttons and sets, objects of 30 to 150
// lines with nested behaviours (units, hordes, child objects, heroes,
// buildings, unattackable objects, props), weapons with nuggets and warheads,
// and a short script tail. The content is invented; a fixed seed makes every
// run write the same bytes.
//
// The file must load without error, so it keeps to what the loader can read:
// macros are defined before any value names them, expressions only appear in
// keys whose value keeps its blanks, every Rank is a whole number and every
// command-set slot has a number. Objects and weapons are never closed by the
// loader; like a real concatenated file, the weapon section stands between
// two halves of the objects, so both kinds of spill-over occur.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr unsigned kSeed = 20240611u;

// One generator serves the whole program, so every draw shifts all later ones: an added chance()
// in a planning step changes the sections after it too. The standard leaves the distributions'
// algorithms to the library, so another standard library may turn the same seed into a different
// file.
std::mt19937 rng(kSeed);

// Both ends are included, and low must not exceed high, or the distribution's behaviour is
// undefined.
int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
// The draw lies in [0, 1), so chance(0) is false. One number is used up whatever the answer.
bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p; }
template <class T>
const T& pick(const std::vector<T>& v) {
    // The vector must not be empty: size 0 would ask for uniform(0, -1). Callers see to it, by a
    // minimum size for the macro pools and by an empty() test for unitsOf and builds. The result
    // is a reference into the vector and lasts only until that vector changes.
    return v[static_cast<std::size_t>(uniform(0, static_cast<int>(v.size()) - 1))];
}
// Sizes of real blocks are skewed: many short ones, a few long ones.
int skewed(int low, int high) {
    // The power pushes draws towards low. With skewed(45, 150) a middling u of 0.5 gives 0.5^1.6 =
    // 0.33, so 45 + 34 = 79 lines instead of the 97 halfway. Truncation keeps the result below
    // high for any u under 1.
    const double u = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
    return low + static_cast<int>((high - low) * std::pow(u, 1.6));
}
// Output::line takes only what converts to a string_view, so numbers pass through here first.
std::string num(long long n) { return std::to_string(n); }
// padded(7, 4) gives "0007". A number longer than width stays whole, and the test before the
// subtraction keeps the unsigned difference from wrapping round to a huge count. Names thus stay
// distinct even when a counter outgrows its width. n is expected not to be negative, as zeros
// would land before the sign.
std::string padded(int n, int width) {
    std::string s = std::to_string(n);
    return std::string(s.size() < static_cast<std::size_t>(width) ? width - s.size() : 0, '0') + s;
}
// Changes the letters a to z only. The bytes of an umlaut in UTF-8 lie outside that range and pass
// unchanged, so identifiers are built from the plain names and not from the German ones.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// ---- output ------------------------------------------------------------------

class Output {
public:
    // Binary mode keeps the "\r\n" that line() appends as it is on every platform. An existing
    // file is emptied at once. The reserve goes 4096 bytes past the flush mark, so that the line
    // which crosses the mark normally fits without a reallocation.
    explicit Output(const std::string& path) : file_(path, std::ios::binary | std::ios::trunc) {
        if (!file_) throw std::runtime_error("Die Datei " + path + " kann nicht geschrieben werden.");
        buffer_.reserve(kFlushAt + 4096);
    }
    // Appends the parts in order straight to the buffer, without building a joined string first. A
    // call counts as one line, so a part must not contain a line break, or count() and the budgets
    // measured with it would be too low.
    template <class... Parts>
    void line(const Parts&... parts) {
        (buffer_.append(std::string_view(parts)), ...);
        buffer_.append("\r\n");
        ++lines_;
        if (buffer_.size() >= kFlushAt) flush();
    }
    void lines(const std::vector<std::string>& block) {
        for (const auto& l : block) line(l);
    }
    // The destructor does not call this, so whoever uses the class must flush at the end, or up to
    // 16 MiB still in the buffer never reach the file. The stream's state is tested after the
    // write, as the stream does not throw by itself here.
    void flush() {
        file_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
        if (!file_) throw std::runtime_error("Schreibfehler.");
    }
    // Includes lines still waiting in the buffer. Sections with a budget take the count at their
    // start and compare the difference.
    std::size_t count() const { return lines_; }

private:
    // 16 * 2^20 = 16,777,216 bytes, so even a large file needs few writes.
    static constexpr std::size_t kFlushAt = 16u << 20;
    std::ofstream file_;
    std::string buffer_;
    std::size_t lines_ = 0;
};

// ---- fixed vocabulary ----------------------------------------------------------

struct Faction {
    // Goes into identifiers and macro names, so it has no blanks or umlauts; german appears only
    // in texts for display.
    const char* name;
    const char* german;
};
// A plan with n factions uses the first n entries, and an object's faction is an index into this
// table. main allows up to 12, so the table must not get shorter than that.
const Faction kFactions[] = {
    {"Gondor", "Gondor"}, {"Rohan", "Rohan"},   {"Isengard", "Isengart"}, {"Mordor", "Mordor"},
    {"Lorien", "Lórien"}, {"Erebor", "Erebor"}, {"Goblin", "den Bergen"}, {"Angmar", "Angmar"},
    {"Arnor", "Arnor"},   {"Harad", "Harad"},   {"Rhun", "Rhûn"},         {"Dale", "Thal"},
};

enum class WeaponKind { Melee, Bow };
struct UnitClass {
    // Part of unit names and also of names that several writers build separately, such as the
    // horde command set and the rank bonus lists. All of them read it from here, which keeps them
    // matching.
    const char* name;
    const char* german;
    bool cavalry;
    WeaponKind weapon;
    bool revenge;  // pikes and spears punish riders that trample them
};
// Object::cls indexes this table for units, hordes and children. objectBlock also looks up the
// cavalry flag with the cls of buildings, eggs and props, so none of those vocabularies may have
// more entries than this one.
const UnitClass kClasses[] = {
    {"Swordsman", "Schwertkämpfer", false, WeaponKind::Melee, false},
    {"Spearman", "Speerträger", false, WeaponKind::Melee, true},
    {"Archer", "Bogenschützen", false, WeaponKind::Bow, false},
    {"Pikeman", "Pikeniere", false, WeaponKind::Melee, true},
    {"Axeman", "Axtkämpfer", false, WeaponKind::Melee, false},
    {"Knight", "Ritter", true, WeaponKind::Melee, false},
    {"Rider", "Reiter", true, WeaponKind::Bow, false},
    {"Scout", "Späher", false, WeaponKind::Bow, false},
};
constexpr int kClassCount = sizeof(kClasses) / sizeof(kClasses[0]);

// The texts only show up between quotes or in comments, so umlauts do no harm here.
const std::vector<std::string> kAdjectives = {"Tapfere", "Wilde",  "Alte",     "Schwarze", "Weiße",  "Grimmige",
                                              "Junge",   "Treue",  "Eiserne",  "Schnelle", "Stille", "Königliche",
                                              "Graue",   "Kühne",  "Verirrte", "Hohe",     "Wackere"};
// Runs parallel to kBuildingsGerman: the same index must mean the same building in both.
// planObjects compares with "Tower" to decide which buildings get a weapon. With 8 entries it is
// exactly as long as kClasses, the most that objectBlock can bear.
const std::vector<std::string> kBuildings = {"Barracks", "Farm", "Forge", "Tower", "Stable", "ArcheryRange", "Fortress", "Wall"};
const std::vector<std::string> kBuildingsGerman = {"Kaserne", "Gehöft",  "Schmiede", "Wachturm",
                                                   "Stall",   "Schießplatz", "Festung", "Mauer"};
// Position matters: objectBlock adds STRUCTURE to the KindOf of index 1, the BuildPlot. The German
// list must keep the same order.
const std::vector<std::string> kEggs = {"SpellEffect", "BuildPlot", "Marker", "Aura"};
const std::vector<std::string> kEggsGerman = {"Zaubereffekt", "Bauplatz", "Markierung", "Aura"};
// The first two entries are the animals. objectBlock treats every index below 2 as a critter that
// gets a locomotor, and the others as immobile, so new animals cannot simply be added at the end.
const std::vector<std::string> kProps = {"Sheep", "Cow", "Tree", "Rock", "Campfire", "Cart"};
const std::vector<std::string> kPropsGerman = {"Schaf", "Kuh", "Baum", "Felsen", "Lagerfeuer", "Karren"};
// writeArmor reads up to index 8 of a shuffled copy, so at least nine types are needed.
const std::vector<std::string> kDamageTypes = {"SLASH", "PIERCE", "CRUSH", "SPECIALIST", "HERO",
                                               "SIEGE", "FLAME",  "MAGIC", "POISON",     "STRUCTURAL"};
// modifierAmount singles out HEALTH, RANGE and VISION by name, as their literal amounts are plain
// numbers and not percentages.
const std::vector<std::string> kModifierNames = {"ARMOR",  "DAMAGE_MULT", "DAMAGE_ADD",   "HEALTH", "HEALTH_MULT",
                                                 "SPEED", "RANGE",       "RATE_OF_FIRE", "VISION", "EXPERIENCE"};
// ForgedBlades, FireArrows, HeavyArmor and Banner are also spelled out in planWeapons and
// objectBlock. Renaming one here alone would leave weapons and behaviours waiting for an upgrade
// that no command button offers.
const std::vector<std::string> kUpgradeKinds = {"ForgedBlades", "HeavyArmor", "FireArrows", "Banner", "Horses",
                                                "Shields",      "Drums",      "Poison",     "Torches", "Plating"};
const std::vector<std::string> kAnimStates = {"MOVING", "ATTACKING", "DYING", "EMOTION_CELEBRATING", "SELECTED",
                                              "RAISING_FLAG", "FIRING_OR_PREATTACK_A", "PASSENGER"};
const std::vector<std::string> kFillerWords = {"Waffe", "Rüstung", "Festung", "Feuer", "Pfeil", "Mauer", "Ork",
                                               "Reiter", "Zauber", "Horn", "Banner", "Wald", "Berg", "Fluss"};

// ---- macros --------------------------------------------------------------------

// Numeric macros by what their values mean, so a value can name a fitting one.
struct MacroPools {
    // Names only: the values are drawn when writeMacros prints the definitions. The pools are
    // filled before anything picks from them.
    std::vector<std::string> cost, health, damage, speed, range, time, percent, xp, misc;
};

enum class Kind { Horde, Unit, Child, Hero, Structure, Egg, Prop };

// The constructor sets what every kind has; planObjects fills in the rest by kind. An empty string
// means the object has no such thing, and objectBlock then leaves out the line or the block.
struct Object {
    Object(Kind k, int f, int c, std::string n) : kind(k), faction(f), cls(c), name(std::move(n)) {}
    Kind kind;
    int faction;
    int cls;                  // class of units, hordes, children; variant of the others
    std::string name;
    std::string parent;       // child objects
    std::string label;        // string-table label of the display name; empty: inherited
    std::string unit;         // hordes: the unit they hold
    int target = 40;          // lines of the block
    // primary, toggle and crush are names of entries in Plan::weapons, set by planWeapons.
    // commandSet must equal a name that writeCommandSets prints, and stance one of
    // Plan::stanceTemplates.
    std::string primary, toggle, crush, commandSet, stance;
    bool revenge = false;
};

struct NuggetPlan {
    std::string warhead;  // empty: a damage nugget
    // Upgrades that switch the nugget on or off. A pair of nuggets that requires and forbids the
    // same upgrade takes turns: one counts before the purchase, the other after it.
    std::string required, forbidden;
};

struct Weapon {
    Weapon(std::string n, int f, bool isWarhead = false) : name(std::move(n)), faction(f), warhead(isWarhead) {}
    std::string name;
    int faction;
    bool warhead;           // only carries damage for a projectile
    bool bow = false;
    bool crush = false;
    int extra = 0;          // nuggets that only add text
    std::vector<NuggetPlan> nuggets;
};

// planMacros, planPools, planObjects fill this in turn; from then on the writers read it as const.
// Everything is planned first because early sections, such as the name groups and the string
// table, name objects whose blocks come much later.
struct Plan {
    int factions = 12;
    MacroPools macros;
    std::vector<std::vector<std::string>> upgrades;  // per faction
    std::vector<std::vector<std::string>> armors;    // per faction
    // A flat list of three per faction: those of faction f stand at f * 3 to f * 3 + 2.
    // planObjects picks by that rule and writeStances recovers the faction with i / 3, so the
    // count of three must change in all places together.
    std::vector<std::string> stanceTemplates;        // per faction, several
    std::vector<Object> objects;
    std::vector<Weapon> weapons;
    std::size_t firstHalf = 0;  // objects before the weapon section
};

std::string factionUpper(int f) { return upper(kFactions[f].name); }

// Mixes macro names and literals. The literals of these helpers cover the same ranges as the
// values writeMacros gives the matching pool, so a key's range does not depend on which of the two
// was drawn.
std::string costValue(const Plan& p) { return chance(0.6) ? pick(p.macros.cost) : num(uniform(1, 300) * 10); }
std::string healthValue(const Plan& p) { return chance(0.6) ? pick(p.macros.health) : num(uniform(5, 500) * 10); }
std::string damageValue(const Plan& p) { return chance(0.6) ? pick(p.macros.damage) : num(uniform(5, 300)); }
std::string speedValue(const Plan& p) { return chance(0.6) ? pick(p.macros.speed) : num(uniform(20, 140)); }
std::string rangeValue(const Plan& p) { return chance(0.5) ? pick(p.macros.range) : num(uniform(10, 400)); }
std::string timeValue(const Plan& p) { return chance(0.5) ? pick(p.macros.time) : num(uniform(1, 60) * 100); }
std::string percentLiteral(int low, int high) { return num(uniform(low, high)) + "%"; }
std::string percentValue(const Plan& p) { return chance(0.3) ? pick(p.macros.percent) : percentLiteral(5, 200); }

// ---- planning ------------------------------------------------------------------

void planMacros(Plan& p, std::size_t count) {
    // Ties a pool to the tag in its macro names and to its part of the count. The shares add up to
    // 1.
    struct KindShare {
        std::vector<std::string>* pool;
        const char* tag;
        double share;
    };
    MacroPools& m = p.macros;
    const KindShare kinds[] = {{&m.cost, "COST", 0.15},   {&m.health, "HEALTH", 0.15}, {&m.damage, "DAMAGE", 0.2},
                               {&m.speed, "SPEED", 0.05}, {&m.range, "RANGE", 0.1},    {&m.time, "TIME", 0.1},
                               {&m.percent, "PCT", 0.1},  {&m.xp, "XP", 0.05},         {&m.misc, "SCALE", 0.1}};
    for (const auto& k : kinds) {
        // At least four names per pool, so that pick always finds one however small the count is.
        // For a count of 30000, COST gets about 4500.
        const std::size_t n = std::max<std::size_t>(4, static_cast<std::size_t>(count * k.share));
        // The running number makes a name unique within its pool and the tag makes it unique among
        // the pools. With 12 factions, i = 13 in the cost pool falls to 13 % 12 = 1 and gives
        // ROHAN_COST_00013.
        for (std::size_t i = 0; i < n; ++i)
            k.pool->push_back(factionUpper(static_cast<int>(i % p.factions)) + "_" + k.tag + "_" +
                              padded(static_cast<int>(i), 5));
    }
}

void planPools(Plan& p, std::size_t armorCount) {
    p.upgrades.resize(p.factions);
    p.armors.resize(p.factions);
    for (int f = 0; f < p.factions; ++f) {
        // Each faction gets 30 upgrades, the ten named kinds and Tech01 to Tech20. All begin with
        // the eight characters "Upgrade_", which planButtons and writeCommandSets cut off with
        // substr(8) to form the purchase button's name.
        for (const auto& kind : kUpgradeKinds) p.upgrades[f].push_back(std::string("Upgrade_") + kFactions[f].name + kind);
        for (int i = 1; i <= 20; ++i) p.upgrades[f].push_back(std::string("Upgrade_") + kFactions[f].name + "Tech" + padded(i, 2));
        // At least three armors, since addArmorSets picks from this list for each faction. An
        // armorCount of 3000 and 12 factions give 250 each.
        const std::size_t perFaction = std::max<std::size_t>(3, armorCount / p.factions);
        for (std::size_t i = 0; i < perFaction; ++i)
            p.armors[f].push_back(std::string(kFactions[f].name) + "Armor" + padded(static_cast<int>(i), 4));
        for (int i = 1; i <= 3; ++i) p.stanceTemplates.push_back(std::string(kFactions[f].name) + "Stances" + num(i));
    }
}

// Weapons of one fighting object; returns their estimated line count.
int planWeapons(Plan& p, Object& o, bool cavalry, WeaponKind kind, bool hero, bool mayToggle = true) {
    const int f = o.faction;
    int lines = 0;
    // Reckons about 8 lines for the frame, 7 per nugget and 5 per extra one. The count must be
    // taken before the move empties the weapon's vector. It is an estimate that only steers the
    // budget in planObjects; writeWeapon may print a few lines more or less.
    auto addWeapon = [&](Weapon w) {
        lines += 8 + static_cast<int>(w.nuggets.size()) * 7 + w.extra * 5;
        p.weapons.push_back(std::move(w));
    };
    const std::string forged = std::string("Upgrade_") + kFactions[f].name + "ForgedBlades";
    const std::string fire = std::string("Upgrade_") + kFactions[f].name + "FireArrows";

    Weapon main(o.name + (kind == WeaponKind::Bow ? "Bow" : "Weapon"), f);
    // Copied now, because addWeapon moves the weapon away further down. The same holds for the
    // arrow and flame names put into the nuggets.
    o.primary = main.name;
    main.extra = chance(0.3) ? 1 : 0;
    if (kind == WeaponKind::Bow) {
        main.bow = true;
        Weapon arrow{o.name + "ArrowWarhead", f, true};
        arrow.nuggets.push_back({});
        // The bow itself does no damage: its nugget points to a warhead weapon that does. In 70
        // percent of cases the plain arrow is forbidden once the fire arrows are bought, otherwise
        // it keeps counting beside them.
        main.nuggets.push_back({arrow.name, "", chance(0.7) ? fire : ""});
        const bool fireArrows = chance(0.6);
        Weapon flame{o.name + "FireArrowWarhead", f, true};
        if (fireArrows) {
            // Two nuggets on purpose: writeWeapon gives the second nugget of a warhead the type
            // FLAME, so the flame arrow deals ordinary and fire damage.
            flame.nuggets.push_back({});
            flame.nuggets.push_back({});
            flame.extra = chance(0.5) ? 1 : 0;
            main.nuggets.push_back({flame.name, fire, ""});
        }
        addWeapon(std::move(main));
        addWeapon(std::move(arrow));
        if (fireArrows) addWeapon(std::move(flame));
    } else {
        // This nugget and the next exclude each other: the first counts until ForgedBlades is
        // bought, the second from then on.
        main.nuggets.push_back({"", "", forged});
        main.nuggets.push_back({"", forged, ""});
        // Further nuggets bound to no upgrade: one to three for a hero, and for others a single
        // one in a fifth of cases.
        for (int i = hero ? uniform(1, 3) : (chance(0.2) ? 1 : 0); i > 0; --i) main.nuggets.push_back({});
        addWeapon(std::move(main));
    }

    // Towers pass mayToggle = false, because the building block in objectBlock writes no second
    // weapon set and the weapon would belong to nobody. The test comes first, so they do not use
    // up a draw either.
    if (mayToggle && chance(0.25)) {
        Weapon toggle{o.name + "WeaponToggle", f};
        toggle.nuggets.push_back({});
        o.toggle = toggle.name;
        addWeapon(std::move(toggle));
    }
    // Riders trample and pikes strike back, so both need a crush weapon. revenge decides the name
    // here and the key in objectBlock, CrushRevengeWeapon or CrushWeapon; the two must agree.
    if (cavalry || o.revenge) {
        Weapon crush{o.name + (o.revenge ? "CrushRevenge" : "Crush"), f};
        crush.crush = true;
        crush.nuggets.push_back({});
        o.crush = crush.name;
        addWeapon(std::move(crush));
    }
    return lines;
}

// Adds objects until their estimated lines, weapons included, reach the budget, so the last one
// may overshoot it. Needs the stance templates from planPools.
void planObjects(Plan& p, std::size_t budget) {
    // Indices and not pointers, since p.objects moves its elements when it grows.
    std::vector<std::vector<std::size_t>> unitsOf(p.factions);
    std::vector<int> counter(p.factions, 0);
    std::size_t lines = 0;
    int turn = 0;
    while (lines < budget) {
        // Factions take turns, so each gets nearly the same number of objects whatever the rolls
        // say.
        const int f = turn++ % p.factions;
        const std::string fname = kFactions[f].name;
        // Counts every object of the faction, not each kind apart. The number goes into the name,
        // which makes names unique within the faction, and the faction's name does the rest.
        const int n = ++counter[f];
        // Of 100 rolls, 35 give a unit with its horde, 10 a child, 7 a hero, 20 a building, 13 an
        // egg and 15 a prop. A roll of 35 to 44 for a faction without units yet fails the second
        // test and becomes a hero instead.
        const int roll = uniform(0, 99);
        if (roll < 35) {  // a unit and the horde that fields it
            const int c = uniform(0, kClassCount - 1);
            const UnitClass& uc = kClasses[c];
            Object unit{Kind::Unit, f, c, fname + uc.name + padded(n, 4)};
            unit.label = "OBJECT:" + unit.name;
            unit.target = skewed(45, 150);
            unit.revenge = uc.revenge;
            Object horde{Kind::Horde, f, c, unit.name + "Horde"};
            // The horde shares the unit's label, which is why writeStringTable passes over hordes:
            // the entry would otherwise appear twice.
            horde.label = unit.label;
            horde.unit = unit.name;
            horde.target = skewed(30, 70);
            // Shared by all hordes of this faction and class. writeCommandSets writes one such set
            // for each pair, building the name in the same way.
            horde.commandSet = fname + uc.name + "HordeCommandSet";
            horde.stance = p.stanceTemplates[f * 3 + uniform(0, 2)];
            // The 2 stands for the blank line after each of the two blocks, which target does not
            // include.
            lines += unit.target + horde.target + 2;
            // Sets the weapon names in unit, so it has to run before unit is moved into the list.
            lines += planWeapons(p, unit, uc.cavalry, uc.weapon, false);
            p.objects.push_back(std::move(horde));
            // The horde has just been added, so the size is the index the unit gets with the next
            // push_back. Swapping these lines would make children descend from hordes.
            unitsOf[f].push_back(p.objects.size());
            p.objects.push_back(std::move(unit));
        } else if (roll < 45 && !unitsOf[f].empty()) {  // a variant of an earlier unit
            // A reference into p.objects, valid only until the push_back at the end of this
            // branch; the child therefore copies the names it needs first.
            const Object& parent = p.objects[pick(unitsOf[f])];
            static const std::vector<std::string> variants = {"Elite", "Summoned", "Veteran", "Upgraded"};
            Object child{Kind::Child, f, parent.cls, parent.name + "_" + pick(variants) + num(n)};
            child.parent = parent.name;
            // The other half keeps an empty label and so gets no DisplayName line and no
            // string-table entry.
            if (chance(0.5)) child.label = "OBJECT:" + child.name;
            child.target = skewed(30, 70);
            lines += child.target + 1;
            p.objects.push_back(std::move(child));
        } else if (roll < 52) {
            Object hero{Kind::Hero, f, 0, fname + "Hero" + padded(n, 4)};
            hero.label = "OBJECT:" + hero.name;
            hero.target = skewed(60, 150);
            hero.commandSet = hero.name + "CommandSet";
            hero.stance = p.stanceTemplates[f * 3 + uniform(0, 2)];
            lines += hero.target + 1;
            lines += planWeapons(p, hero, false, chance(0.2) ? WeaponKind::Bow : WeaponKind::Melee, true);
            p.objects.push_back(std::move(hero));
        } else if (roll < 72) {
            const std::size_t b = static_cast<std::size_t>(uniform(0, static_cast<int>(kBuildings.size()) - 1));
            Object building{Kind::Structure, f, static_cast<int>(b), fname + kBuildings[b] + padded(n, 4)};
            building.label = "OBJECT:" + building.name;
            building.target = skewed(40, 120);
            building.commandSet = building.name + "CommandSet";
            lines += building.target + 1;
            if (kBuildings[b] == "Tower") lines += planWeapons(p, building, false, WeaponKind::Bow, false, false);
            p.objects.push_back(std::move(building));
        } else if (roll < 85) {
            const std::size_t e = static_cast<std::size_t>(uniform(0, static_cast<int>(kEggs.size()) - 1));
            Object egg{Kind::Egg, f, static_cast<int>(e), fname + kEggs[e] + padded(n, 4)};
            egg.label = "OBJECT:" + egg.name;
            egg.target = skewed(30, 50);
            lines += egg.target + 1;
            p.objects.push_back(std::move(egg));
        } else {
            const std::size_t k = static_cast<std::size_t>(uniform(0, static_cast<int>(kProps.size()) - 1));
            Object prop{Kind::Prop, f, static_cast<int>(k), "Prop" + kProps[k] + fname + padded(n, 4)};
            prop.label = "OBJECT:" + prop.name;
            prop.target = skewed(30, 60);
            lines += prop.target + 1;
            p.objects.push_back(std::move(prop));
        }
    }
    // Halved by the number of objects, not of lines. A horde and its unit may end up on different
    // sides of the weapons.
    p.firstHalf = p.objects.size() / 2;
}

// ---- sections ------------------------------------------------------------------

void writeMacros(Output& out, const Plan& p) {
    // value is called anew for each macro, so each definition gets its own number. A blank line
    // follows every 200 definitions, but none comes before the first.
    auto section = [&](const char* title, const std::vector<std::string>& pool, auto value) {
        out.line("; --- ", title);
        for (std::size_t i = 0; i < pool.size(); ++i) {
            if (i > 0 && i % 200 == 0) out.line("");
            out.line("#define ", pool[i], " ", value());
        }
        out.line("");
    };
    section("Kosten", p.macros.cost, [] { return num(uniform(1, 300) * 10); });
    section("Leben", p.macros.health, [] { return num(uniform(5, 500) * 10); });
    section("Schaden", p.macros.damage, [] { return num(uniform(5, 300)); });
    section("Geschwindigkeit", p.macros.speed, [] {
        // Some speeds get a fraction, so the loader meets decimal macros as well as whole ones.
        return chance(0.3) ? num(uniform(20, 140)) + ".5" : num(uniform(20, 140));
    });
    section("Reichweiten", p.macros.range, [] { return num(uniform(10, 400)); });
    section("Zeiten", p.macros.time, [] { return num(uniform(1, 60) * 100); });
    section("Prozentwerte", p.macros.percent, [] { return percentLiteral(5, 200); });
    section("Erfahrung", p.macros.xp, [] { return num(uniform(1, 800) * 10); });
    section("Skalierungen", p.macros.misc, [] { return "0." + num(uniform(10, 99)); });
}

// Name groups: every unit, horde and child object joins the group of its
// faction and class; a group holds at most twelve names.
struct Group {
    // writeLevels uses the macro as the target of five levels, and faction and class to name the
    // matching bonus lists.
    std::string macro;
    int faction, cls;
};

std::vector<Group> writeGroups(Output& out, const Plan& p) {
    std::vector<Group> groups;
    // One list per pair of faction and class, laid out flat: faction 2 and class 3 stand at 2 * 8
    // + 3 = 19. Only units, hordes and children enter it, since for them cls really is a class.
    std::vector<std::vector<std::string>> members(static_cast<std::size_t>(p.factions) * kClassCount);
    for (const auto& o : p.objects)
        if (o.kind == Kind::Unit || o.kind == Kind::Horde || o.kind == Kind::Child)
            members[static_cast<std::size_t>(o.faction) * kClassCount + o.cls].push_back(o.name);
    out.line("; --- Namensgruppen für die Erfahrungsstufen");
    for (int f = 0; f < p.factions; ++f)
        for (int c = 0; c < kClassCount; ++c) {
            const auto& names = members[static_cast<std::size_t>(f) * kClassCount + c];
            // Cuts the list into pieces of twelve: 30 names give groups 001 and 002 with 12 names
            // and 003 with 6. A pair without objects gives no group, so no macro is defined
            // without a value.
            for (std::size_t start = 0, k = 1; start < names.size(); start += 12, ++k) {
                Group g{factionUpper(f) + "_" + upper(kClasses[c].name) + "_XP_" + padded(static_cast<int>(k), 3), f, c};
                std::string line = "#define " + g.macro;
                for (std::size_t i = start; i < std::min(names.size(), start + 12); ++i) line += " " + names[i];
                out.line(line);
                groups.push_back(std::move(g));
            }
        }
    out.line("#define STANDARD_RELATIONSHIP ALLIES NEUTRAL   ; beginnt mit ALL: wird übergangen");
    out.line("");
    return groups;
}

// Draws words for units, hordes, children and heroes, so a second call for the same object gives
// another text. The comment line objectBlock may write therefore need not match the object's
// string-table entry.
std::string displayText(const Object& o) {
    const std::string faction = kFactions[o.faction].german;
    switch (o.kind) {
        case Kind::Unit:
        case Kind::Horde:
        case Kind::Child:
            return pick(kAdjectives) + " " + kClasses[o.cls].german + " von " + faction;
        case Kind::Hero:
            return "Held " + pick(kAdjectives) + " aus " + faction + " " + num(uniform(1, 99));
        case Kind::Structure:
            return kBuildingsGerman[static_cast<std::size_t>(o.cls)] + " von " + faction;
        case Kind::Egg:
            return kEggsGerman[static_cast<std::size_t>(o.cls)] + " (" + faction + ")";
        case Kind::Prop:
            return kPropsGerman[static_cast<std::size_t>(o.cls)];
    }
    return {};
}

struct Button {
    // name is base with "Command_" in front; base also forms the string-table labels and the image
    // name. target is what the command acts on, and stays empty for spells.
    std::string name, base, command, target;
};

std::vector<Button> planButtons(const Plan& p, std::size_t budgetLines) {
    std::vector<Button> buttons;
    // writeCommandSets names these three buttons literally.
    for (const char* stance : {"Aggressive", "Battle", "HoldGround"})
        buttons.push_back({std::string("Command_Stance") + stance, std::string("Stance") + stance, "SET_STANCE", upper(stance)});
    for (const auto& o : p.objects)
        if (o.kind == Kind::Horde || o.kind == Kind::Hero)
            buttons.push_back({"Command_Construct" + o.name, "Construct" + o.name, "UNIT_BUILD", o.name});
    for (int f = 0; f < p.factions; ++f)
        for (const auto& u : p.upgrades[f]) {
            // "Upgrade_GondorBanner" becomes the base "PurchaseGondorBanner" and the button
            // "Command_PurchaseGondorBanner". writeCommandSets repeats this cut on its own, so
            // both must change together.
            const std::string base = "Purchase" + u.substr(8);
            buttons.push_back({"Command_" + base, base, "PLAYER_UPGRADE", u});
        }
    // Fills up with spells at about 9 lines a button: a budget of 50000 ends at 5556 buttons. If
    // the buttons above already use it up, no spells are added. Only writeButtons' lines are
    // reckoned, not the string-table entries.
    for (int i = 1; buttons.size() * 9 < budgetLines; ++i) {
        const std::string base = std::string(kFactions[i % p.factions].name) + "Spell" + padded(i, 5);
        buttons.push_back({"Command_" + base, base, "SPELL_WEAPON", ""});
    }
    return buttons;
}

void writeStringTable(Output& out, const Plan& p, const std::vector<Button>& buttons, std::size_t budgetLines) {
    // Makes the budget count from this section's start and not from the start of the file.
    const std::size_t start = out.count();
    auto entry = [&](const std::string& label, const std::string& text) {
        out.line(label);
        out.line("\"", text, "\"");
        out.line("END");
        out.line("");
    };
    // Entries for objects and buttons are written whatever the budget says, because other sections
    // name their labels. Only the hints below depend on what is left.
    for (const auto& o : p.objects)
        if (!o.label.empty() && (o.kind != Kind::Horde)) entry(o.label, displayText(o));
    for (const auto& b : buttons) {
        entry("CONTROLBAR:" + b.base, "&" + b.base);
        // The doubled backslash puts the two characters \n into the file, not a line break; the
        // text stays on one line.
        entry("CONTROLBAR:ToolTip" + b.base,
              "Kosten: " + num(uniform(1, 200) * 10) + "\\nStark gegen " + pick(kFillerWords) + ", schwach gegen " +
                  pick(kFillerWords) + ".");
    }
    // Every turn writes four lines, the dialog variant included, so a turn starts only if four
    // more still fit.
    for (int i = 1; out.count() - start + 4 <= budgetLines; ++i) {
        if (i % 997 == 0) {  // a text over two lines: the loader lists its first line as unterminated
            out.line("SCRIPT:Dialog", padded(i, 6));
            out.line("\"", pick(kAdjectives), " ", pick(kFillerWords), ",");
            out.line("sagt der Bote.\"");
            out.line("END");
            continue;
        }
        entry("TOOLTIP:Hint" + padded(i, 6),
              pick(kAdjectives) + " " + pick(kFillerWords) + " und " + pick(kFillerWords) + " " + num(uniform(1, 999)));
    }
}

void writeArmor(Output& out, const Plan& p) {
    for (int f = 0; f < p.factions; ++f)
        for (const auto& name : p.armors[f]) {
            out.line("Armor ", name);
            out.line("    Armor = DEFAULT 100%");
            // A copy, as the shuffle must not reorder the common table that other writers pick
            // from. After it, the entries taken by the loop below are distinct, so no armor lists
            // a type twice apart from DEFAULT.
            std::vector<std::string> types = kDamageTypes;
            std::shuffle(types.begin(), types.end(), rng);
            // i counts down from between 4 and 8 to 1 and serves as the index too; the shuffled
            // entry 0 stays out.
            for (int i = uniform(4, 8); i > 0; --i)
                out.line("    Armor = ", types[static_cast<std::size_t>(i)], " ", percentValue(p));
            if (chance(0.7)) out.line("    FlankedPenalty = ", percentLiteral(5, 40));
            out.line("End");
            out.line("");
        }
}

std::string modifierAmount(const Plan& p, const std::string& name) {
    // Half of the amounts are literals, three in ten a percent macro and two in ten an expression,
    // so all three ways of writing a value reach the loader.
    const int r = uniform(0, 9);
    if (r < 5) return name == "HEALTH" || name == "RANGE" || name == "VISION" ? num(uniform(5, 300)) : percentLiteral(5, 180);
    if (r < 8) return pick(p.macros.percent);
    return "#MULTIPLY( " + pick(p.macros.percent) + " " + num(uniform(1, 3)) + " )";
}

// upgrade is true only for the spell lists: they get a real duration and perhaps an Upgrade line
// with a delay. The others last 0, as a level, stance or upgrade grants them.
void writeModifierList(Output& out, const Plan& p, const std::string& name, const char* category, bool upgrade) {
    out.line("ModifierList ", name);
    out.line("    Category = ", category);
    for (int i = uniform(1, 4); i > 0; --i) {
        const std::string& m = pick(kModifierNames);
        out.line("    Modifier = ", m, " ", modifierAmount(p, m));
    }
    out.line("    Duration = ", upgrade ? timeValue(p) : std::string("0"));
    if (upgrade && chance(0.5)) out.line("    Upgrade = Upgrade_", name, "Active Delay:", num(uniform(0, 20) * 100));
    if (chance(0.3)) out.line("    FX = FX_", name);
    out.line("End");
    out.line("");
}

void writeModifierLists(Output& out, const Plan& p, std::size_t budgetLines) {
    const std::size_t start = out.count();
    for (int f = 0; f < p.factions; ++f) {
        const std::string fname = kFactions[f].name;
        // Ranks start at 2, here and for the heroes below, because writeLevels gives rank 1 no
        // bonus. The names must match those that writeLevels, writeStances and objectBlock put
        // together.
        for (int c = 0; c < kClassCount; ++c)
            for (int r = 2; r <= 5; ++r)
                writeModifierList(out, p, fname + kClasses[c].name + "Rank" + num(r) + "Bonus", "LEVEL", false);
        for (int r = 2; r <= 10; ++r) writeModifierList(out, p, fname + "HeroRank" + num(r) + "Bonus", "LEVEL", false);
        for (const char* s : {"Aggressive", "Battle", "HoldGround"})
            writeModifierList(out, p, fname + "Stance" + s, "STANCE", false);
        // Ten lists, matching the uniform(1, 10) with which objectBlock chooses one for its
        // AttributeModifierUpgrade.
        for (int i = 1; i <= 10; ++i) writeModifierList(out, p, fname + "UpgradeBonus" + padded(i, 2), "LEADERSHIP", false);
    }
    // The 54 lists of each faction count against the budget too. Spell lists fill only what is
    // left, which can be nothing.
    for (int i = 1; out.count() - start < budgetLines; ++i)
        writeModifierList(out, p, std::string(kFactions[i % p.factions].name) + "SpellBonus" + padded(i, 5), "SPELL", true);
}

void writeLevel(Output& out, const Plan& p, const std::string& name, const std::string& targets, int rank,
                const std::string& upgradeStem, const std::string& modifiers) {
    out.line("ExperienceLevel ", name);
    out.line("    TargetNames = ", targets);
    // Rank 1 needs no experience. The other ranks take an XP macro or the rank times 100, so rank
    // 3 may read 300.
    out.line("    RequiredExperience = ", rank == 1 ? std::string("0") : (chance(0.5) ? pick(p.macros.xp) : num(rank * 100)));
    out.line("    ExperienceAward = ", num(rank * uniform(5, 40)));
    out.line("    Rank = ", num(rank));
    out.line("    Upgrades = ", upgradeStem, num(rank));
    // An empty string leaves the key out altogether, so that no line stands without a value.
    if (!modifiers.empty()) out.line("    AttributeModifiers = ", modifiers);
    if (chance(0.5)) out.line("    LevelUpFx = FX_UnitLevelUp");
    out.line("End");
    out.line("");
}

void writeLevels(Output& out, const Plan& p, const std::vector<Group>& groups) {
    for (const auto& g : groups) {
        // Faction and class joined, as in "GondorKnight": rank 4 then names GondorKnightRank4Bonus
        // and GondorKnightRank3Bonus.
        const std::string stem = std::string(kFactions[g.faction].name) + kClasses[g.cls].name;
        for (int r = 1; r <= 5; ++r)
            writeLevel(out, p, g.macro + "_Level" + num(r), g.macro, r, "Upgrade_Rank",
                       // Rank 4 names two lists on one line, as real data do.
                       r == 1 ? "" : stem + "Rank" + num(r) + "Bonus" + (r == 4 ? " " + stem + "Rank3Bonus" : ""));
    }
    // Heroes join no group: their levels name them directly, four at a time.
    std::vector<std::string> heroes;
    // Runs on across all factions, which keeps the level names unique.
    int batch = 0;
    auto flush = [&](int faction) {
        // A faction whose heroes divide evenly by four has none left at the final flush; without
        // this test ten levels without targets would be written.
        if (heroes.empty()) return;
        std::string targets;
        for (const auto& h : heroes) targets += (targets.empty() ? "" : " ") + h;
        ++batch;
        for (int r = 1; r <= 10; ++r)
            writeLevel(out, p, "HeroLevels" + padded(batch, 4) + "_Rank" + num(r), targets, r, "Upgrade_HeroRank",
                       r == 1 ? "" : std::string(kFactions[faction].name) + "HeroRank" + num(r) + "Bonus");
        heroes.clear();
    };
    // Goes through the objects once per faction, so that a batch never mixes factions: its levels
    // name one faction's rank bonuses. Six heroes give a batch of four and, from the flush after
    // the loop, one of two.
    for (int f = 0; f < p.factions; ++f) {
        for (const auto& o : p.objects)
            if (o.kind == Kind::Hero && o.faction == f) {
                heroes.push_back(o.name);
                if (heroes.size() == 4) flush(f);
            }
        flush(f);
    }
}

void writeStances(Output& out, const Plan& p) {
    for (std::size_t i = 0; i < p.stanceTemplates.size(); ++i) {
        // Undoes the layout of planPools: template 7 belongs to faction 7 / 3 = 2.
        const std::string fname = kFactions[i / 3].name;
        out.line("StanceTemplate ", p.stanceTemplates[i]);
        for (const char* s : {"Aggressive", "Battle", "HoldGround"}) {
            if (i % 3 == 2 && std::string_view(s) == "HoldGround") continue;  // not every template has all three
            out.line("    Stance", s);
            out.line("        AttributeModifier ", fname, "Stance", s);
            out.line("    End");
        }
        out.line("End");
        out.line("");
    }
}

void writeButtons(Output& out, const std::vector<Button>& buttons) {
    for (const auto& b : buttons) {
        out.line("CommandButton ", b.name);
        out.line("    Command = ", b.command);
        // At most one of these three lines appears. A spell matches none of them, so its empty
        // target is not printed.
        if (b.command == "UNIT_BUILD") out.line("    Object = ", b.target);
        if (b.command == "PLAYER_UPGRADE") out.line("    Upgrade = ", b.target);
        if (b.command == "SET_STANCE") out.line("    Stance = ", b.target);
        out.line("    TextLabel = CONTROLBAR:", b.base);
        out.line("    DescriptLabel = CONTROLBAR:ToolTip", b.base);
        out.line("    ButtonImage = BI_", b.base);
        out.line("    ButtonBorderType = ", b.command == "UNIT_BUILD" ? "BUILD" : "ACTION");
        out.line("End");
        out.line("");
    }
}

void writeCommandSets(Output& out, const Plan& p) {
    // The construct buttons each faction can offer. The names are built again as in planButtons,
    // so that every one of them has a button.
    std::vector<std::vector<std::string>> builds(p.factions);
    for (const auto& o : p.objects)
        if (o.kind == Kind::Horde || o.kind == Kind::Hero) builds[o.faction].push_back("Command_Construct" + o.name);
    auto slots = [&](const std::vector<std::string>& names) {
        int slot = 0;
        for (const auto& n : names) {
            // Slots only rise, so no number occurs twice in a set. The longest list here has
            // twelve names and reaches slot 24 at most; the limit of 32 would matter only for
            // longer ones.
            slot += chance(0.15) ? 2 : 1;  // some sets leave a slot free
            if (slot > 32) break;
            out.line("    ", num(slot), " = ", n);
        }
    };
    for (int f = 0; f < p.factions; ++f)
        for (int c = 0; c < kClassCount; ++c) {
            // Written for every faction and class, even if no such horde was planned, so a horde's
            // commandSet always finds its set.
            out.line("CommandSet ", kFactions[f].name, kClasses[c].name, "HordeCommandSet");
            std::vector<std::string> names = {"Command_StanceAggressive", "Command_StanceBattle", "Command_StanceHoldGround"};
            for (int i = 0; i < 3; ++i) names.push_back("Command_Purchase" + pick(p.upgrades[f]).substr(8));
            slots(names);
            out.line("End");
            out.line("");
        }
    for (const auto& o : p.objects) {
        if (o.kind == Kind::Hero) {
            out.line("CommandSet ", o.commandSet);
            slots({"Command_StanceAggressive", "Command_StanceBattle", "Command_" + std::string(kFactions[o.faction].name) +
                                                                           "Spell" + padded(uniform(1, 9), 5)});
            out.line("End");
            out.line("");
        } else if (o.kind == Kind::Structure) {
            out.line("CommandSet ", o.commandSet);
            std::vector<std::string> names;
            // The empty() test stands in the loop's condition because pick must not see an empty
            // list. A faction without hordes and heroes then falls to the next line, which gives
            // the set at least one slot.
            for (int i = uniform(3, 12); i > 0 && !builds[o.faction].empty(); --i) names.push_back(pick(builds[o.faction]));
            if (names.empty()) names.push_back("Command_Purchase" + pick(p.upgrades[o.faction]).substr(8));
            slots(names);
            out.line("End");
            out.line("");
        }
    }
}

// ---- objects -------------------------------------------------------------------

using Block = std::vector<std::string>;

void addDraw(Block& b, const Object& o, int animationStates) {
    // Only the first eight characters count, so many objects share a model: GondorArcher0001 and
    // GondorArcher0002 both use GONDORAR.
    const std::string model = upper(o.name.substr(0, std::min<std::size_t>(o.name.size(), 8)));
    b.push_back(std::string("    Draw = ") + (o.kind == Kind::Horde ? "W3DHordeModelDraw" : "W3DScriptedModelDraw") +
                " ModuleTag_Draw");
    b.push_back("        OkToChangeModelColor = Yes");
    b.push_back("        DefaultModelConditionState");
    b.push_back("            Model = " + model + "_SKN");
    b.push_back("            Skeleton = " + model + "_SKL");
    b.push_back("        End");
    // Each state adds six lines to the seven of the frame.
    for (int i = 0; i < animationStates; ++i) {
        const std::string& state = pick(kAnimStates);
        b.push_back("        AnimationState = " + state);
        b.push_back("            Animation = Anim" + num(i + 1));
        b.push_back("                AnimationName = " + model + "_" + state.substr(0, 4) + "A");
        b.push_back("                AnimationMode = " + std::string(chance(0.5) ? "ONCE" : "LOOP"));
        b.push_back("            End");
        b.push_back("        End");
    }
    b.push_back("    End");
}

// Modules that real objects carry in numbers but that the tool does not read;
// they bring a block up to its planned size.
void addFiller(Block& b, const Plan& p, const Object& o, int room) {
    // Keeps counting over all objects, so a module tag is unique in the whole file and not just in
    // its block. The numbers therefore depend on the order in which the objects are written.
    static int tag = 0;
    const std::vector<std::string>& upgrades = p.upgrades[o.faction];
    // A room of zero or less adds nothing, as when the fixed lines of a block already exceed its
    // target.
    while (room > 0) {
        const int k = uniform(0, 6);
        Block m;
        const std::string t = num(++tag);
        switch (k) {
            case 0:
                m = {"    Behavior = PhysicsBehavior ModuleTag_Physics" + t, "        GravityMult = 1.0",
                     "        ShockResistance = 0." + num(uniform(1, 9)), "    End"};
                break;
            case 1:
                m = {"    Behavior = AutoHealBehavior ModuleTag_Heal" + t, "        HealingAmount = " + num(uniform(1, 20)),
                     "        HealingDelay = " + num(uniform(1, 30) * 100), "        StartsActive = No",
                     "        TriggeredBy = " + pick(upgrades), "    End"};
                break;
            case 2:
                m = {"    Behavior = SlowDeathBehavior ModuleTag_Death" + t, "        DeathTypes = ALL",
                     "        SinkDelay = 3000", "        SinkRate = 0.5", "        DestructionDelay = 8000",
                     "        FX = INITIAL FX_" + std::string(kFactions[o.faction].name) + "Death",
                     "        OCL = FINAL OCL_" + std::string(kFactions[o.faction].name) + "Debris", "    End"};
                break;
            case 3:
                m = {"    Behavior = ModelConditionUpgrade ModuleTag_Condition" + t, "        TriggeredBy = " + pick(upgrades),
                     "        AddConditionFlags = USER_" + num(uniform(1, 9)), "    End"};
                break;
            case 4:
                m = {"    Behavior = SubObjectsUpgrade ModuleTag_SubObjects" + t, "        TriggeredBy = " + pick(upgrades),
                     "        ShowSubObjects = PART" + num(uniform(1, 9)), "        HideSubObjects = PART" + num(uniform(1, 9)),
                     "    End"};
                break;
            case 5:
                m = {"    Behavior = AIUpdateInterface ModuleTag_AI" + t, "        AutoAcquireEnemiesWhenIdle = Yes",
                     "        MoodAttackCheckRate = " + num(uniform(1, 10) * 50),
                     "        AILuaEventsList = " + std::string(kFactions[o.faction].name) + "Functions", "    End"};
                break;
            default:
                m = {"    // Geometrie", "    Geometry = CYLINDER", "    GeometryMajorRadius = " + num(uniform(2, 40)) + ".0",
                     "    GeometryHeight = " + num(uniform(5, 60)) + ".0"};
                break;
        }
        // The drawn module no longer fits, so single lines fill the rest and the block ends at
        // exactly the planned size. The break leaves the while loop, not the switch above.
        if (static_cast<int>(m.size()) > room) {
            static const std::vector<std::string> single = {
                "    Shadow = SHADOW_DECAL",        "    Scale = 1.0",
                "    InstanceScaleFuzziness = 0.1", "    RadarPriority = UNIT",
                "    ShroudClearingRange = 300",    "    CrusherLevel = 1",
                "    CrushableLevel = 2",           "    DisplayColor = R:200 G:180 B:40",
                "    ThreatLevel = 1.0",            "    MinCrushVelocityPercent = 40"};
            for (; room > 0; --room) b.push_back(pick(single));
            break;
        }
        room -= static_cast<int>(m.size());
        b.insert(b.end(), m.begin(), m.end());
    }
}

void addArmorSets(Block& b, const Plan& p, const Object& o, bool heavy) {
    b.push_back("    ArmorSet");
    b.push_back("        Conditions = None");
    b.push_back("        Armor = " + pick(p.armors[o.faction]));
    b.push_back("        DamageFX = NormalDamageFX");
    b.push_back("    End");
    // The second set counts under PLAYER_UPGRADE, the flag that the ArmorUpgrade behaviour in
    // objectBlock sets. Pass heavy only where that behaviour is written too.
    if (heavy) {
        b.push_back("    ArmorSet");
        b.push_back("        Conditions = PLAYER_UPGRADE");
        b.push_back("        Armor = " + pick(p.armors[o.faction]));
        b.push_back("    End");
    }
}

void addLocomotor(Block& b, const Plan& p, const Object& o, const char* condition, bool speedFirst) {
    b.push_back("    LocomotorSet");
    b.push_back("        Locomotor = " + std::string(kFactions[o.faction].name) + "Locomotor" + num(uniform(1, 20)));
    // Drawn before the order is chosen, so speedFirst changes only where the line stands. Only
    // SET_NORMAL gets a speed from the macros; wandering is slow, 5 to 30.
    const std::string speed = "        Speed = " + (std::string_view(condition) == "SET_NORMAL" ? speedValue(p) : num(uniform(5, 30)));
    if (speedFirst) b.push_back(speed);
    b.push_back(std::string("        Condition = ") + condition);
    if (!speedFirst) b.push_back(speed);
    b.push_back("    End");
}

void addBody(Block& b, const Plan& p, bool structure) {
    // Drawn once and used twice, so that maximum and initial health agree.
    const std::string health = healthValue(p);
    b.push_back(std::string("    Body = ") + (structure ? "StructureBody" : "ActiveBody") + " ModuleTag_Body");
    b.push_back("        MaxHealth = " + health);
    b.push_back("        InitialHealth = " + health);
    b.push_back("    End");
}

// Returns the block as lines and does not write it, because addFiller needs the number of lines so
// far to reach the target.
Block objectBlock(const Plan& p, const Object& o) {
    Block b;
    const std::string fname = kFactions[o.faction].name;
    const std::vector<std::string>& upgrades = p.upgrades[o.faction];
    if (o.kind == Kind::Child)
        b.push_back("ChildObject " + o.name + " " + o.parent);
    else
        b.push_back("Object " + o.name);
    if (chance(0.3)) b.push_back("    ; --- " + displayText(o));
    if (!o.label.empty()) b.push_back("    DisplayName = " + o.label);
    b.push_back("    Side = " + fname);

    // Evaluated for every kind, although only units, hordes, heroes and children use it. This is
    // why cls must be a valid index into kClasses even for buildings, eggs and props.
    const std::string movement = o.kind == Kind::Hero ? "INFANTRY" : (kClasses[o.cls].cavalry ? "CAVALRY" : "INFANTRY");
    switch (o.kind) {
        case Kind::Horde:
            b.push_back("    EditorSorting = UNIT");
            b.push_back("    KindOf = PRELOAD SELECTABLE CAN_ATTACK " + movement + " HORDE SCORE");
            b.push_back("    BuildCost = " + costValue(p));
            {
                // Some values as real data write them: a comment-less tail
                // the game ignores, an expression with blanks.
                const int time = uniform(10, 60);
                // Multiples of 7 get the tail: a time of 14 is written as "14 originally 45".
                b.push_back("    BuildTime = " + num(time) + (time % 7 == 0 ? " originally 45" : ""));
                const int points = uniform(2, 16);
                // Both forms mean the same number: 6 points become "#MULTIPLY( 6 5 )", which is
                // 30, and 7 points become 35 directly.
                b.push_back("    CommandPoints = " +
                            (points % 3 == 0 ? "#MULTIPLY( " + num(points) + " 5 )" : num(points * 5)));
            }
            b.push_back("    CommandSet = " + o.commandSet);
            addDraw(b, o, 0);
            addLocomotor(b, p, o, "SET_NORMAL", false);
            b.push_back(std::string("    Behavior = ") + (kClasses[o.cls].cavalry ? "HorseHordeContain" : "HordeContain") +
                        " ModuleTag_HordeContain");
            b.push_back("        ObjectStatusOfContained = UNSELECTABLE ENCLOSED");
            {
                const int slots = kClasses[o.cls].cavalry ? uniform(4, 8) : uniform(8, 20);
                b.push_back("        Slots = " + num(slots));
                // A few hordes hold two groups: a leader and the others.
                if (slots % 5 == 0) b.push_back("        InitialPayload = " + o.unit + " 1");
                // The payloads must add up to Slots: 10 slots give one leader and 9 others, 12
                // slots a single group of 12.
                b.push_back("        InitialPayload = " + o.unit + " " + num(slots % 5 == 0 ? slots - 1 : slots));
                for (int r = 1; r <= std::min(slots, 3); ++r)
                    b.push_back("        RankInfo = RankNumber:" + num(r) + " UnitType:" + o.unit +
                                " Position:X:" + num(r * 10) + " Y:0");
            }
            b.push_back("    End");
            b.push_back("    Behavior = StancesBehavior ModuleTag_Stances");
            b.push_back("        StanceTemplate = " + o.stance);
            b.push_back("    End");
            if (chance(0.5)) {
                b.push_back("    Behavior = AttributeModifierUpgrade ModuleTag_Banner");
                b.push_back("        TriggeredBy = Upgrade_" + fname + "Banner");
                b.push_back("        AttributeModifier = " + fname + "UpgradeBonus" + padded(uniform(1, 10), 2));
                b.push_back("    End");
            }
            break;
        case Kind::Unit:
        case Kind::Hero: {
            const bool hero = o.kind == Kind::Hero;
            b.push_back("    EditorSorting = UNIT");
            b.push_back("    KindOf = PRELOAD SELECTABLE CAN_ATTACK ATTACK_NEEDS_LINE_OF_SIGHT " + movement +
                        (hero ? " HERO" : "") + " SCORE");
            b.push_back("    BuildCost = " + costValue(p));
            b.push_back("    BuildTime = " + num(uniform(1, 60)));
            if (hero) {
                b.push_back("    CommandPoints = " + num(uniform(0, 20)));
                b.push_back("    CommandSet = " + o.commandSet);
            }
            b.push_back("    VisionRange = " + num(uniform(10, 40) * 10));
            // A rough figure for the lines besides the animations. Each further 14 lines of target
            // allow one state, so a target of 150 gives (150 - 45) / 14 = 7 states; the filler
            // takes up the rest.
            const int fixedLines = 45;
            addDraw(b, o, std::max(0, (o.target - fixedLines) / 14));
            // Decides two things that belong together: the second armor set here and the
            // ArmorUpgrade behaviour below that switches it on.
            const bool heavy = chance(0.5);
            addArmorSets(b, p, o, heavy);
            b.push_back("    WeaponSet");
            b.push_back("        Conditions = None");
            b.push_back("        Weapon = PRIMARY " + o.primary);
            b.push_back("    End");
            if (!o.toggle.empty()) {
                b.push_back("    WeaponSet");
                b.push_back("        Conditions = WEAPONSET_TOGGLE_1");
                b.push_back("        Weapon = PRIMARY " + o.toggle);
                b.push_back("    End");
            }
            addLocomotor(b, p, o, "SET_NORMAL", chance(0.2));
            if (chance(0.4)) addLocomotor(b, p, o, "SET_WANDER", false);
            addBody(b, p, false);
            if (heavy) {
                b.push_back("    Behavior = ArmorUpgrade ModuleTag_ArmorUpgrade");
                b.push_back("        TriggeredBy = Upgrade_" + fname + "HeavyArmor");
                b.push_back("        ArmorSetFlag = PLAYER_UPGRADE");
                b.push_back("    End");
            }
            // Sets the flag under which the toggle weapon set above counts; without this behaviour
            // that set could not be reached by an upgrade.
            if (!o.toggle.empty()) {
                b.push_back("    Behavior = WeaponSetUpgrade ModuleTag_WeaponSetUpgrade");
                b.push_back("        TriggeredBy = " + pick(upgrades));
                b.push_back("        WeaponSetFlags = WEAPONSET_TOGGLE_1");
                b.push_back("    End");
            }
            if (chance(0.6)) {
                // Two triggers go with RequiresAllTriggers = Yes, one with No.
                const bool both = chance(0.3);
                b.push_back("    Behavior = AttributeModifierUpgrade ModuleTag_Modifier");
                b.push_back("        TriggeredBy = " + pick(upgrades) + (both ? " " + pick(upgrades) : ""));
                b.push_back("        AttributeModifier = " + fname + "UpgradeBonus" + padded(uniform(1, 10), 2));
                b.push_back(std::string("        RequiresAllTriggers = ") + (both ? "Yes" : "No"));
                b.push_back("    End");
            }
            if (hero) {
                b.push_back("    Behavior = StancesBehavior ModuleTag_Stances");
                b.push_back("        StanceTemplate = " + o.stance);
                b.push_back("    End");
            }
            if (!o.crush.empty()) b.push_back((o.revenge ? "    CrushRevengeWeapon = " : "    CrushWeapon = ") + o.crush);
            break;
        }
        case Kind::Child:
            b.push_back("    KindOf = PRELOAD SELECTABLE CAN_ATTACK " + movement + " SCORE");
            b.push_back("    BuildCost = " + costValue(p));
            addBody(b, p, false);
            if (chance(0.5)) addArmorSets(b, p, o, false);
            break;
        case Kind::Structure:
            b.push_back("    EditorSorting = STRUCTURE");
            b.push_back("    KindOf = PRELOAD SELECTABLE IMMOBILE STRUCTURE SCORE_CREATE");
            b.push_back("    BuildCost = " + costValue(p));
            b.push_back("    BuildTime = " + num(uniform(10, 90)));
            b.push_back("    CommandSet = " + o.commandSet);
            addDraw(b, o, std::max(0, (o.target - 30) / 14));
            b.push_back("    ArmorSet");
            b.push_back("        Conditions = None");
            b.push_back("        Armor = " + pick(p.armors[o.faction]));
            b.push_back("    End");
            // Only towers were given a weapon in planObjects.
            if (!o.primary.empty()) {
                b.push_back("    WeaponSet");
                b.push_back("        Conditions = None");
                b.push_back("        Weapon = PRIMARY " + o.primary);
                b.push_back("    End");
            }
            addBody(b, p, true);
            b.push_back("    Behavior = ProductionUpdate ModuleTag_Production");
            b.push_back("        MaxQueueEntries = 9");
            b.push_back("    End");
            break;
        case Kind::Egg:
            b.push_back("    EditorSorting = SYSTEM");
            b.push_back(std::string("    KindOf = IMMOBILE UNATTACKABLE NO_COLLIDE") + (o.cls == 1 ? " STRUCTURE" : ""));
            addDraw(b, o, 0);
            b.push_back("    Behavior = LifetimeUpdate ModuleTag_Lifetime");
            // The two ranges do not overlap, 1000 to 30000 and 31000 to 60000, so the minimum
            // stays below the maximum.
            b.push_back("        MinLifetime = " + num(uniform(1, 30) * 1000));
            b.push_back("        MaxLifetime = " + num(uniform(31, 60) * 1000));
            b.push_back("    End");
            break;
        case Kind::Prop:
            b.push_back("    EditorSorting = MISC_NATURE");
            b.push_back(std::string("    KindOf = ") + (o.cls < 2 ? "PRELOAD SELECTABLE CRITTER" : "IMMOBILE OPTIMIZED_PROP"));
            addDraw(b, o, 1);
            if (o.cls < 2) addLocomotor(b, p, o, "SET_NORMAL", false);
            addBody(b, p, false);
            break;
    }
    // Leaves one line for End. The blank line after it is not part of target; planObjects added it
    // separately. Must come last, when the fixed lines are all in place.
    addFiller(b, p, o, o.target - static_cast<int>(b.size()) - 1);
    b.push_back("End");
    b.push_back("");
    return b;
}

// ---- weapons -------------------------------------------------------------------

void writeWeapon(Output& out, const Plan& p, const Weapon& w) {
    out.line("Weapon ", w.name);
    // A warhead is not fired by itself, so it gets neither range nor timing, only its nuggets.
    if (!w.warhead) {
        out.line("    AttackRange = ", w.bow ? rangeValue(p) : (chance(0.2) ? "#ADD( " + pick(p.macros.range) + " 5 )" : num(uniform(15, 40))));
        out.line("    RadiusDamageAffects = ENEMIES NEUTRALS");
        if (w.bow) {
            out.line("    ClipSize = 1");
            // Min lies between 1000 and 2500 and Max between 2600 and 4000, so Min is always the
            // smaller.
            out.line("    ClipReloadTime = ", chance(0.5) ? "Min:" + num(uniform(10, 25) * 100) + " Max:" + num(uniform(26, 40) * 100)
                                                         : timeValue(p));
            out.line("    PreAttackDelay = ", num(uniform(1, 8) * 100));
            out.line("    PreAttackType = ", chance(0.8) ? "PER_POSITION" : "PER_SHOT");
        } else if (!w.crush) {
            // Counts the melee weapons over the whole file, crush weapons left out. The fifth gets
            // Min 1000 and Max 1500, middle 1250; the tenth Min 500 and Max 1000, middle 750;
            // after that the two ranges alternate.
            static int delays = 0;
            // Every fifth delay a range, whose middle counts.
            if (++delays % 5 == 0)
                out.line("    DelayBetweenShots = Min:", num(500 + delays % 10 * 100), " Max:", num(1000 + delays % 10 * 100));
            else
                out.line("    DelayBetweenShots = ", timeValue(p));
            out.line("    FiringDuration = ", num(uniform(5, 20) * 100));
            out.line("    PreAttackDelay = ", num(uniform(1, 8) * 100));
            out.line("    PreAttackType = ", chance(0.9) ? "PER_SHOT" : "PER_ATTACK");
        }
        out.line("    FireFX = FX_", kFactions[w.faction].name, "Attack", num(uniform(1, 30)));
    }
    for (std::size_t i = 0; i < w.nuggets.size(); ++i) {
        const NuggetPlan& n = w.nuggets[i];
        std::string type;
        // Drawn before the kind of nugget is known. A projectile nugget prints no type but still
        // uses up the draws, so moving this into the branch below would change the file from there
        // on.
        if (w.crush)
            type = "CRUSH";
        else if (w.warhead)
            type = i == 1 ? "FLAME" : (chance(0.8) ? "PIERCE" : pick(kDamageTypes));
        else
            type = chance(0.6) ? "SLASH" : pick(kDamageTypes);
        // A nugget either launches a warhead or does damage itself. The upgrade conditions further
        // down apply to both.
        if (!n.warhead.empty()) {
            out.line("    ProjectileNugget");
            out.line("        ProjectileTemplateName = ", n.warhead, "Projectile");
            out.line("        WarheadTemplateName = ", n.warhead);
        } else {
            out.line("    DamageNugget");
            out.line("        Damage = ", chance(0.1) ? "#MULTIPLY( " + pick(p.macros.damage) + " 125% )" : damageValue(p));
            out.line("        Radius = ", w.crush ? "5.0" : "0.0");
            out.line("        DelayTime = 0");
            out.line("        DamageType = ", type);
            out.line("        DamageFXType = ", w.bow || w.warhead ? "PIERCE" : "SWORD_SLASH");
            out.line("        DeathType = NORMAL");
            if (chance(0.3)) out.line("        AcceptDamageAdd = ", chance(0.5) ? "Yes" : "No");
        }
        if (!n.required.empty()) out.line("        RequiredUpgradeNames = ", n.required);
        if (!n.forbidden.empty()) out.line("        ForbiddenUpgradeNames = ", n.forbidden);
        out.line("    End");
    }
    // One nugget per turn of a kind chosen at random. None of them has an upgrade condition.
    for (int i = 0; i < w.extra; ++i) {
        switch (uniform(0, 2)) {
            case 0:
                out.line("    MetaImpactNugget");
                out.line("        HeroResist = 0.5");
                out.line("        ShockWaveAmount = ", num(uniform(5, 40)), ".0");
                out.line("        ShockWaveRadius = ", num(uniform(5, 30)));
                break;
            case 1:
                out.line("    DOTNugget");
                out.line("        Damage = ", num(uniform(1, 10)));
                out.line("        DamageType = POISON");
                out.line("        DamageInterval = 500");
                break;
            default:
                out.line("    AttributeModifierNugget");
                out.line("        AttributeModifierName = ", kFactions[w.faction].name, "SpellBonus", padded(uniform(1, 50), 5));
                out.line("        Radius = ", num(uniform(10, 80)));
                break;
        }
        out.line("    End");
    }
    out.line("End");
    out.line("");
}

// Has to stay the last section: going by the line it prints first, the optimized copy ends before
// the first function, so any data after it would be missing there.
void writeScriptTail(Output& out) {
    out.line("; --- Skripte: die optimierte Kopie endet vor der ersten function-Zeile");
    for (int i = 1; i <= 5; ++i) {
        out.line("function GeneratedScript", num(i), "(self)");
        out.line("    local amount = ", num(uniform(1, 100)));
        out.line("    if amount > 50 then");
        out.line("        return amount");
        out.line("    end");
        out.line("end");
        out.line("");
    }
}

// Rounds down. The shares main hands out come to about 0.94 of the total; the rest is left to the
// sections without a budget, such as name groups, levels, stances and command sets.
std::size_t share(std::size_t total, double fraction) { return static_cast<std::size_t>(static_cast<double>(total) * fraction); }

int usage() {
    std::fprintf(stderr, "Aufruf: brumlok-generate <Zeilen> <Ausgabedatei>\n");
    return 2;
}

}  // namespace

// Returns 2 for a wrong call, 1 for a failure while planning or writing, and 0 once everything has
// been flushed.
int main(int argc, char** argv) {
    if (argc != 3) return usage();
    char* end = nullptr;
    const long long wanted = std::strtoll(argv[1], &end, 10);
    // An empty argument and trailing characters, as in "100k", are refused. A number too large for
    // long long comes back from strtoll as the largest value and fails the upper limit.
    if (*argv[1] == '\0' || *end != '\0' || wanted < 10000 || wanted > 100000000) {
        std::fprintf(stderr, "Die Zeilenzahl muss zwischen 10000 und 100000000 liegen.\n");
        return usage();
    }
    const std::size_t total = static_cast<std::size_t>(wanted);

    try {
        Plan plan;
        // Small files get fewer factions, so that the blocks every faction
        // brings along do not outgrow the requested size.
        plan.factions = static_cast<int>(std::clamp<std::size_t>(total / 20000, 2, 12));
        // The order is fixed: planObjects takes stance templates from planPools, and planButtons
        // needs the finished objects and upgrades. The armor count is a tenth of its line share,
        // since an armor block takes about ten lines.
        planMacros(plan, share(total, 0.03));
        planPools(plan, share(total, 0.03) / 10);
        planObjects(plan, share(total, 0.72));
        const std::vector<Button> buttons = planButtons(plan, share(total, 0.05));

        // Opened only after planning, so a failure up to here leaves an existing file untouched.
        Output out(argv[2]);
        out.line("; Generierte Testdaten für brumlok-load-bench (erste Zeile: wird nie gelesen)");
        out.line("#define BRUMLOK_GENERATED 1");
        out.line("");
        // Stands first because later sections name these macros. The groups follow for the same
        // reason: the levels use them as targets.
        writeMacros(out, plan);
        const std::vector<Group> groups = writeGroups(out, plan);
        writeStringTable(out, plan, buttons, share(total, 0.08));
        writeArmor(out, plan);
        writeModifierLists(out, plan, share(total, 0.025));
        writeLevels(out, plan, groups);
        writeStances(out, plan);
        writeButtons(out, buttons);
        writeCommandSets(out, plan);
        for (std::size_t i = 0; i < plan.firstHalf; ++i) out.lines(objectBlock(plan, plan.objects[i]));
        out.line("; --- Waffen");
        for (const auto& w : plan.weapons) writeWeapon(out, plan, w);
        out.line("; --- Weitere Objekte");
        for (std::size_t i = plan.firstHalf; i < plan.objects.size(); ++i) out.lines(objectBlock(plan, plan.objects[i]));
        writeScriptTail(out);
        // Writes what is still in the buffer. It comes before the message, so that a write error
        // ends in the handler below and no success is reported.
        out.flush();
        std::printf("%zu Zeilen geschrieben: %zu Objekte, %zu Waffen\n", out.count(), plan.objects.size(),
                    plan.weapons.size());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Fehler: %s\n", e.what());
        return 1;
    }
}
