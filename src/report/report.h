#pragma once
// The unit report: one column's values for a level, a stance and a set of
// owned upgrades, and the lines of the report panes. This is the whole
// computation behind the window's "Auswerten"; it needs no window, so the
// export, the comparison and the tour run exactly the same steps.
//
// A report is a computation: it reads the registries and its request and
// returns everything it found. It writes into no record, so the same
// request gives the same report whatever was evaluated before.
//
//     ColumnRequest request;
//     request.Column = {"GondorFighter", "GondorFighterHorde", true};
//     request.Refill = true;                // "Auswerten": fill the upgrade list
//     ColumnReport report = evaluateColumn(Data, request);
//
// Then check upgrades in `report.Upgrades` or pick another level, and ask
// again with that list and `Refill` false: the list keeps its items, the
// level items their place.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arith/selection.h"
#include "arith/trace.h"
#include "model/registries.h"

// What a report call prints: one switch per kind of line, set from the
// window's category boxes and the call's role in its column.
struct ReportFlags {
    bool cost = false;            // "Baukosten"
    bool buildTime = false;       // "Bauzeit"
    bool health = false;          // "Leben"
    bool armor = false;           // "Armor" and the Armor tab
    bool speed = false;           // "Geschwindigkeit"
    bool damage = false;          // "Schaden"
    bool damageType = false;      // "Schadensart"
    bool attackDuration = false;  // "Angriffsdauer"
    bool attackRange = false;     // "Angriffsreichweite"
    bool crush = false;           // crush damage
    bool commandPoints = false;   // "CP"
    bool primaryObject = false;   // the column's primary object: name, abilities, keeps its stances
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

// The level selector (ComboBox1), one for both columns.
struct LevelSelector {
    StringList Items;   // "Level " + rank, one per level of the object
    int Selected = -1;  // the level used, -1 for none
};

// The five written memos of a report column. Each object of the column
// appends its lines, but the bonus pane holds only the last object's.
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
    double Anzahl = 0;     // member slots of a horde, unrounded; of its unit where it holds several
    // "1 × IsengardRam": the other units of a horde of several, with their counts.
    std::string OtherMembers;
    // The object of its BuildVariations whose values these are, and the
    // other names of the list ("B, C"); empty for an object built as itself.
    std::string Variation;
    std::string OtherVariations;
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
    // With ColumnRequest::Target: the damage of each type of the nuggets
    // that reach the one fought, under `Full`'s modifiers, in nugget order.
    std::vector<std::pair<std::string, double>> TargetDamage;
};

// Everything a column's report depends on besides the registries.
struct ColumnRequest {
    ColumnInput Column;
    Categories Shown;  // the categories to print
    ReportOptions Options;
    // The column's upgrade list as it stands: its items and check marks.
    CheckList Upgrades;
    // Fill the list anew for the objects now named, as after "Auswerten"
    // (the window's `Button`). An empty list is filled in any case.
    bool Refill = false;
    // Only the values with everything that applies (`Full` and the plain
    // values; the bonus sets and `ArmorChanged` stay empty), no lines: for
    // the values of many objects at once.
    bool ValuesOnly = false;
    // Record how each printed value came about (`ObjectReport::Traces`).
    bool Trace = false;
    // The object to fight (the unit that takes the hits), null for none:
    // fills ObjectValues::TargetDamage.
    const TObjecte* Target = nullptr;
};

// One object of a column.
struct ObjectReport {
    bool Found = false;
    // The message box to show, empty when there is none ("Das Object ...
    // konnte nicht gefunden werden.").
    std::string Message;
    // The rest only when found.
    // The object whose values these are: the one named, or the variation
    // of its BuildVariations it is built as.
    Ref<const TObjecte> Object;
    // In effect under the column's upgrades: the weapon gives the damage
    // types, the attack duration and range and the Weapon tab.
    Ref<const TWeapon> Weapon;
    Ref<const TArmor> Armor;
    // The stances the values were computed with: the object's own, or for
    // the member unit of a pair those of the pair's primary object.
    Ref<const TStances> Stances;
    ObjectValues Values;
    // With `ColumnRequest::Trace`: the history of every value this object
    // prints, in the order of computation, its last step equal to the value.
    std::vector<ValueTrace> Traces;
};

// One column: a unit alone, or a horde with its member unit.
// "1 × IsengardRam, 2 × Warg": the horde's other units than `unit` with
// their counts; empty for a horde of one unit.
std::string otherMembersText(const TObjecte& horde, std::string_view unit);

struct ColumnReport {
    // One per call of `columnCalls`, in order: the primary object (the horde
    // of a pair, or the unit alone), then the member unit of a pair.
    std::vector<ObjectReport> Objects;
    // For a horde of several units reported with one of them: the values of
    // its other units, in payload order, for the horde's totals.
    std::vector<ObjectReport> Members;
    ColumnPanes Panes;   // empty with ValuesOnly
    CheckList Upgrades;  // the column's upgrade list after the report
    // The level selector as the last object found leaves it; nothing when no
    // object was found, and the selector stays as it was.
    std::optional<LevelSelector> Levels;
    // For a pair whose horde holds another unit than the one typed: "Achtung:
    // Die Horde ... enthält ..., nicht ...", also the last line of the main
    // pane. Empty otherwise.
    std::string Warning;

    // The object whose fighting values the column shows (the unit).
    const ObjectReport& fighter() const { return Objects.back(); }
};

// Reports the column's objects (found ignoring the case of A to Z) and
// returns their values, the lines of the panes and the upgrade list: with a
// refill it holds the objects' upgrades and one disabled item per level at
// the end, as the evaluate action leaves it; in every case the items of the
// levels up to the one used are checked and the other level items not.
// `onMessage` gets each message as soon as its call is done, with the column
// as far as it has come. An error ends the column at that call: throws
// ConversionError when a value cannot be rounded (far beyond any real
// unit's values) or a value divides by zero. Before the error is passed on,
// `sofar`, when given, receives the column as far as it came: the lines
// written, the upgrade list and the level selector as the calls before the
// error left them, which the window keeps on show.
using ReportMessage = std::function<void(const ColumnReport& sofar, const std::string& message)>;
ColumnReport evaluateColumn(const Registries& data, const ColumnRequest& request, const ReportMessage& onMessage = {},
                            ColumnReport* sofar = nullptr);

// An upgrade list filled anew for the objects now named (`fresh`, as a
// refill left it) with the user's ticks of the list before: an upgrade
// ticked there stays ticked where `fresh` offers an upgrade of that name
// the user can switch. The items of the levels follow the level.
void keepTicks(const CheckList& before, CheckList& fresh);

// The percentage the Armor pane shows for an armor row under an armor
// bonus: the row's share divided by (1 + bonus), as a rounded percentage,
// with its steps in `t`. Throws ConversionError for a bonus of -100 %.
double armorPercent(const TArmorZeile& row, double armorBonus, Trace* t = nullptr);
