#pragma once
// The unit report: one object's values for a level, a stance and a set of
// owned upgrades, and the lines of the report panes. This is the whole
// computation behind the window's "Auswerten"; it needs no window, so an
// export or the tour can run exactly the same steps.
//
// Typical use, as the window's evaluate action does it for one column:
//
//     CheckList upgrades;                  // the column's upgrade check list
//     LevelSelector levels;                // the level selector's entries
//     ColumnPanes panes;                   // the column's five memos, cleared
//     ReportState state{DamageType, SpeicherStances};
//     ReportOptions options;               // level 0, normal stance
//     for (const ReportCall& call : columnCalls({"GondorFighter", "GondorFighterHorde", true}, Categories::all()))
//         Objecte(Data, call.Name, call.Flags, /*refill=*/true, options, upgrades, levels, panes, state);
//
// Then check upgrades or pick a level in `options` and run the calls again
// with refill false: the list keeps its items, the level items their place.
//
// Records changed by a report, until the next load: the object's `Weapon`
// (the weapon last used for a damage value), `Armor` (the armor in effect)
// and, for the member unit of a pair, `Stances` (taken over from the horde).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "arith/selection.h"
#include "model/registries.h"

// What a report call prints (the E1 to E12 of the window's description).
struct ReportFlags {
    bool E1 = false;   // "Baukosten"
    bool E2 = false;   // "Bauzeit"
    bool E3 = false;   // "Leben"
    bool E4 = false;   // "Armor" and the Armor tab
    bool E5 = false;   // "Geschwindigkeit"
    bool E6 = false;   // "Schaden"
    bool E7 = false;   // "Schadensart"
    bool E8 = false;   // "Angriffsdauer"
    bool E9 = false;   // "Angriffsreichweite"
    bool E10 = false;  // crush damage
    bool E11 = false;  // "CP"
    bool E12 = false;  // the column's primary object: name, abilities, keeps its stances
};

// The category check boxes of the window, by their captions.
struct Categories {
    bool Kosten = true;              // CheckBox1
    bool Ausbildungszeit = true;     // CheckBox2
    bool Leben = true;               // CheckBox3
    bool Ruestung = true;            // CheckBox4
    bool Geschwindigkeit = true;     // CheckBox5
    bool Schaden = true;             // CheckBox6
    bool Schadensart = true;         // CheckBox7
    bool Angriffsdauer = true;       // CheckBox8
    bool Angriffsreichweite = true;  // CheckBox9
    bool Ueberreitschaden = true;    // CheckBox10
    bool Kommandeurspunkte = true;   // CheckBox13
    static Categories all() { return {}; }
};

// One column of the window: a unit alone, or a horde with its member unit.
struct ColumnInput {
    std::string Unit;   // Edit1 / Edit3, as typed
    std::string Horde;  // Edit2 / Edit4, as typed
    bool WithHorde = false;
};

struct ReportCall {
    std::string Name;
    ReportFlags Flags;
};

// The report calls of a column, primary object first: for a pair the horde
// prints cost, build time, command points, speed, name and abilities, the
// unit its fighting values; a unit alone prints everything.
std::vector<ReportCall> columnCalls(const ColumnInput& column, const Categories& categories);

struct ReportOptions {
    // The level the user chose (the global `Level`), 0 for the first. An
    // object with fewer levels is evaluated at its last one, an object
    // without levels at none; this value itself is never changed.
    int Level = 0;
    // The stance (the index of ComboBox6): 0 offensive, 1 normal, 2 defensive.
    int Stance = 1;
};

// The entries of ComboBox6, by index.
extern const char* const kStanceCaptions[3];

// The state that outlives one report call (the globals of the same names).
struct ReportState {
    std::string DamageType;
    // The primary object's stances, handed to the member unit of a pair.
    // Null counts as an empty stance record.
    Ref<const TStances> SpeicherStances;
};

// The shared level selector (ComboBox1) after a call.
struct LevelSelector {
    StringList Items;   // "Level " + rank, one per level of the object
    int Selected = -1;  // the level used, -1 for none
};

// The five written memos of a report column. The evaluation clears them
// before the column's first call; each call appends, and clears `Bonus`.
struct ColumnPanes {
    StringList Main;       // Memo1 / Memo11
    StringList Bonus;      // Memo2 / Memo12
    StringList Armor;      // Memo3 / Memo7, tab "Armor"
    StringList Weapon;     // Memo4 / Memo8, tab "Weapon"
    StringList Abilities;  // Memo5 / Memo9, tab "Fähigkeiten Set"
};

// The values of one object under one modifier list and check list.
struct ValueSet {
    double Health = 0;
    double ArmorBonus = 0;  // 0.25 for +25 %
    double Speed = 0;
    double Duration = 0;    // attack duration
    double Range = 0;       // attack range
    double Crush = 0;       // crush damage
    std::vector<double> Damage;  // per entry of ObjectValues::DamageTypes
};

struct ObjectValues {
    std::string Name;
    double Anzahl = 0;     // member slots of a horde, unrounded
    double BuildCost = 0;  // rounded to two decimals, like every value below
    double BuildTime = 0;
    double CP = 0;
    std::string ArmorName;
    bool ArmorChanged = false;  // the checked upgrades switch the armor set
    std::string CrushString;
    std::vector<std::string> DamageTypes;  // of the weapon in effect, in nugget order, each once
    int LevelUsed = -1;                    // index of the level evaluated, -1 for none
    ValueSet Full;           // with the chosen level, stance and upgrades
    ValueSet PreviousLevel;  // without the bonus of the level used
    ValueSet NormalStance;   // with the normal stance in place of the chosen one
    ValueSet WithoutUpgrades;
};

struct ObjectReport {
    bool Found = false;
    // The message box to show, empty when there is none ("Das Object ...
    // konnte nicht gefunden werden.").
    std::string Message;
    ObjectValues Values;  // only when found
};

// Reports the object named `S` (found ignoring the case of A to Z): updates
// the column's upgrade check list `upgrades` (with `refill`, appends the
// object's upgrades and places one disabled item per level at the end, as
// the evaluate action does; in every case checks the items of the levels up
// to the one used and unchecks the others), fills `levels`, writes the lines
// into `panes` and returns the values. Changes the object's `Weapon`,
// `Armor` and `Stances` as described at the top. Throws ConversionError
// when a value cannot be rounded (far beyond any real unit's values).
ObjectReport Objecte(const Registries& data, std::string_view S, const ReportFlags& E, bool refill,
                     const ReportOptions& options, CheckList& upgrades, LevelSelector& levels, ColumnPanes& panes,
                     ReportState& state);

// The calls of `columnCalls` in order, each message passed to `onMessage`
// as soon as its call returns. An error ends the column at that call.
std::vector<ObjectReport> evaluateColumn(const Registries& data, const ColumnInput& column,
                                         const Categories& categories, bool refill, const ReportOptions& options,
                                         CheckList& upgrades, LevelSelector& levels, ColumnPanes& panes,
                                         ReportState& state,
                                         const std::function<void(const std::string&)>& onMessage = {});

// The same calls without writing a line: the values with everything that
// applies (`Full` and the plain values; the bonus sets and `ArmorChanged`,
// which only make lines, stay empty) and the changes to the upgrade list,
// the level selector, the state and the objects are exactly those of
// evaluateColumn. For the values of many objects at once.
std::vector<ObjectReport> evaluateColumnValues(const Registries& data, const ColumnInput& column, bool refill,
                                               const ReportOptions& options, CheckList& upgrades,
                                               LevelSelector& levels, ReportState& state);
