#pragma once
// The records one load builds from the data file. Plain data: every record
// gets its defaults from member initializers and owns the lists it creates.
// References that several holders share (a parent's list seen by its child,
// a level shared by many objects, the records a report hands back) are
// shared_ptr, so nothing dangles when a new load replaces the registries.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using StringList = std::vector<std::string>;

template <class T>
using Ref = std::shared_ptr<T>;

template <class T>
Ref<T> makeRef() { return std::make_shared<T>(); }

// Line numbers of the data file (1 for its first line, 0 for none): where a
// value was read, so that a report value can name its sources.
using LineNo = std::uint32_t;

// ---- weapons and armor --------------------------------------------------

struct TDamageNugget {
    std::string Name;
    std::string DamageType;
    StringList Required;
    StringList Forbidden;
    double Damage = 0;
    bool DamageAdd = true;
    LineNo DamageLine = 0;
    // Its SpecialObjectFilter: 0 for none, else one more than its place in
    // Registries::ObjectFilters (a filter is rare; most nuggets carry none).
    std::uint32_t Filter = 0;
};

struct TWarhead {
    std::string Name;
    StringList Required;
    StringList Forbidden;
};

// A weapon's own DamageAdd flag is never read: each nugget carries its own.
struct TWeapon {
    std::string Name;
    double Duration = 0;
    double Range = 0;
    LineNo Line = 0;          // the header
    LineNo RangeLine = 0;
    LineNo DurationLine = 0;  // the timing key the duration was taken from
    // The duration is that key's value plus, for most attack kinds, the
    // PreAttackDelay; both parts are kept so that a trace starts at the
    // lines the duration is computed from (Duration == DurationBase + DurationDelay).
    double DurationBase = 0;
    double DurationDelay = 0;
    LineNo DelayLine = 0;
    const char* DurationKey = "";  // "ClipReloadTime", "FiringDuration", "DelayBetweenShots"
    bool WithDelay = false;        // the PreAttackDelay is a part
    ::StringList StringList;
    std::vector<TDamageNugget> DamageNugget;
    std::vector<TWarhead> Warhead;
};

inline const std::string kArmorLineDefault = "Armor = ";

struct TArmorZeile {
    std::string DamageType;
    std::string Anfang = kArmorLineDefault;
    double Wert = 0;
    LineNo Line = 0;
};

struct TArmor {
    std::string Name;
    std::vector<TArmorZeile> ArmorZeilenList;
};

// The SpecialObjectFilter of a damage nugget as the game reads an object
// filter: a rule word first (ALL, ANY, NONE), then relationship words and
// `+X` / `-X` entries, X a KindOf word or an object's name.
struct TObjectFilter {
    enum class Rule { None, Any, All };
    enum Relation : unsigned { Allies = 1, Enemies = 2, Neutral = 4, SamePlayer = 8 };
    std::string Text;  // as written after "="
    LineNo Line = 0;
    Rule Rules = Rule::All;
    unsigned Relations = 0;
    // The game applies a filter only once ALL, ANY or a `+` entry has set it:
    // NONE alone is the same as no filter at all.
    bool Active = false;
    // The game refuses a filter without a rule word first or with a word it
    // does not know; such a filter is taken as none.
    bool Readable = true;
    StringList Include;  // the words after "+"
    StringList Exclude;  // the words after "-"
};

// ---- modifiers, levels, commands, stances --------------------------------

struct TModifier {
    std::string Name;
    std::string Sonst;
    double Wert = 0;
    bool Prozent = false;
    LineNo Line = 0;
};

using ModifierLines = std::vector<TModifier>;

struct TModifierList {
    std::string Name;
    std::string Upgrade;
    double Duration = 0;
    LineNo Line = 0;
    // Shared: an experience level refers to this very list.
    Ref<ModifierLines> Modifier = makeRef<ModifierLines>();
};

struct TExperienceLevel {
    std::string Name;
    std::string Rank;
    // A level may name several upgrades and modifier lists; each counts, in
    // their order.
    StringList Upgrades;
    StringList Modifiers;
    std::string Exp1;
    std::string Exp2;
    // Duration and upgrade of the first list found.
    std::string MUpgrade;
    double MDuration = 0;
    LineNo Line = 0;
    // The lines of the lists found, in order: the very lines of the list
    // where only one is found.
    Ref<ModifierLines> MModifier = makeRef<ModifierLines>();
};

struct TCommandButton {
    std::string Name;
    StringList TextLabel;
    std::string Label1;
};

constexpr int kCommandSlots = 32;

// The empty record of a kind that a reference shows until the loader points
// it at a real one. Records are never changed after a load,
// so every holder can share one empty record of each kind instead of owning
// a copy (a command set with 32 buttons of its own would cost some 5 KB,
// once for every object of a large data file).
template <class T>
const Ref<const T>& emptyRecord() {
    static const Ref<const T> empty = std::make_shared<const T>();
    return empty;
}

struct TCommandSet {
    std::string Name;
    // Index 0 is slot 1; slots are numbered 1 to 32 in the data file.
    std::array<std::string, kCommandSlots> CommandButtonName;
    std::array<Ref<const TCommandButton>, kCommandSlots> CommandButton;
    TCommandSet() { CommandButton.fill(emptyRecord<TCommandButton>()); }
};

struct TStances {
    std::string Name;
    std::string Offensiv;
    std::string Normal;
    std::string Deffensiv;
    Ref<TModifierList> OffensivModifierList = makeRef<TModifierList>();
    Ref<TModifierList> NormalModifierList = makeRef<TModifierList>();
    Ref<TModifierList> DeffensivModifierList = makeRef<TModifierList>();
};

// ---- objects ---------------------------------------------------------------

struct TArmorSet {
    std::string Name;
    std::string Conditions;
};

struct TArmorUpgrade {
    std::string Conditions = "player_upgrade";
    StringList Required;
};

struct TWeaponSet {
    std::string Name;
    std::string Conditions;
};

struct TWeaponUpgrade {
    std::string Conditions = "player_upgrade";
    StringList Required;
};

struct TAttributeModifier {
    Ref<TModifierList> ModifierList = makeRef<TModifierList>();
    std::string Name;
    StringList Required;
    bool RequiresAllTriggers = false;
};

// One InitialPayload line of a horde: a unit and how many of it.
struct TPayload {
    std::string Name;
    double Count = 1;
    LineNo Line = 0;
};

inline const std::string kCrushStringDefault = "\xC3\x9C" "berreitschaden ";  // "Überreitschaden "

// An object has no fields Weapon, Armor, DamageAdd or Modifier of its own:
// nothing would fill or read them. The weapon and armor in effect depend on the
// upgrades, so the report hands them back; the damage bonus is each
// nugget's own; the modifiers come through AttributeModifier and Stances.
struct TObjecte {
    Ref<const TCommandSet> CommandSet = emptyRecord<TCommandSet>();
    Ref<const TWeapon> CrushWeapon = emptyRecord<TWeapon>();
    Ref<const TStances> Stances = emptyRecord<TStances>();

    std::string Name;
    std::string DisplayName;
    std::string Side;  // the faction as written, empty where none
    double BuildCost = 0;
    double BuildTime = 0;
    double CP = 0;
    double Health = 0;
    double Speed = 0;
    double Anzahl = 0;
    LineNo Line = 0;  // the header
    // Where each value was read; 0 where the block does not set it, which is
    // what a child inherits (a value of 0 that the block sets is its own).
    LineNo AnzahlLine = 0;
    LineNo BuildCostLine = 0;
    LineNo BuildTimeLine = 0;
    LineNo CPLine = 0;
    LineNo HealthLine = 0;
    LineNo SpeedLine = 0;
    std::string CrushDamageWeaponName;
    std::string CrushString = kCrushStringDefault;
    std::string CommandSetName;
    std::string StancesName;
    std::string Experience;
    std::string Einheit;  // the unit of the first payload
    std::vector<TPayload> Payloads;  // every InitialPayload line, in order
    // The objects this one is built as, one of them at random; a name the
    // data lack falls back to the object itself, as in the game.
    StringList BuildVariations;
    LineNo BuildVariationsLine = 0;
    std::string ChildObject;
    // The words of the object's KindOf line (its first), or its parent's
    // where its own block has none: the game copies a parent whole. One more
    // than its place in Registries::KindOfTexts, 0 for none: thousands of
    // objects share a handful of KindOf lines.
    std::uint32_t KindOf = 0;
    LineNo KindOfLine = 0;
    bool CrushDamageAdd = true;

    // Lists a child object may share with its parent.
    Ref<StringList> Upgrades = makeRef<StringList>();
    std::vector<Ref<TExperienceLevel>> ExperienceLevel;  // entries belong to ExperienceLevelList
    Ref<std::vector<TArmorSet>> ArmorSet = makeRef<std::vector<TArmorSet>>();
    Ref<std::vector<TArmorUpgrade>> ArmorUpgrade = makeRef<std::vector<TArmorUpgrade>>();
    Ref<std::vector<TWeaponSet>> WeaponSet = makeRef<std::vector<TWeaponSet>>();
    Ref<std::vector<TWeaponUpgrade>> WeaponUpgrade = makeRef<std::vector<TWeaponUpgrade>>();
    std::vector<TAttributeModifier> AttributeModifier;
};

// ---- name/value records of the scanner's own rules --------------------------

struct TExperience {
    std::string Name;
    std::string ExperienceLevel;
};

struct TGame {
    std::string Name;
    std::string Wert;
    LineNo Line = 0;
};

struct TStringEntry {
    std::string Name;
    std::string Wert;
    LineNo Line = 0;  // the label's line
};

struct TExperienceObject {
    std::string Name;
    std::string Experience;
};
