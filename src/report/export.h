#pragma once
// The report's values of many objects at once, one row per object, and the
// table written as CSV, Markdown or JSON.
//
// Every row is computed by the report itself (report.h), the way the window
// shows that object after a fresh start: the object entered (a horde with
// its unit), "Auswerten" pressed, then the level and stance chosen and the
// upgrades checked. A report changes no record, so rows do not depend on
// each other or on what the window evaluated before.
//
//     ExportOptions options;                        // level 1, normal stance
//     const StringList names = categoryObjects(lists, kDefaultCategory);
//     const ExportTable table = exportObjects(data, names, options);
//     const std::string csv = writeCsv(table, CsvStyle::German);

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loader/load.h"
#include "model/registries.h"

// Whether more of a value is better. Texts have no direction.
enum class Better { More, Less, None };

struct ExportColumn {
    std::string Heading;
    Better Direction = Better::None;
    bool Numeric = false;
    // Figured from the other columns (the sum, horde totals, efficiency,
    // the fight against a target): a comparison names the values they come
    // from, not each figure again.
    bool Derived = false;
};

// A value of a row: a number, a text or nothing (where the window shows no
// line for it).
struct ExportCell {
    enum class Kind { Empty, Number, Text };
    Kind Type = Kind::Empty;
    double Number = 0;
    std::string Text;
    // The number before its rounding to two decimals, where the table
    // computes it (damage per second): comparisons take their differences
    // from it, so that a rounding does not show as a change of a cent.
    double Exact = 0;
    // The data file's line the value was read from, where it is one line
    // (cost, build time, CP, health, speed; a child's inherited value has
    // its parent's line); 0 otherwise. Notes at that line concern it.
    LineNo Line = 0;

    static ExportCell number(double value) { return {Kind::Number, value, {}, value}; }
    static ExportCell number(double value, double exact) { return {Kind::Number, value, {}, exact}; }
    static ExportCell text(std::string value) { return {Kind::Text, 0, std::move(value)}; }
    bool empty() const { return Type == Kind::Empty; }
};

// Columns, then one row per object with one cell per column. The first
// column is the object name.
struct ExportTable {
    std::vector<ExportColumn> Columns;
    std::vector<std::vector<ExportCell>> Rows;
    // The report's messages (an object that could not be found), in row order.
    StringList Messages;
};

// Headings of the fixed columns.
namespace heading {
inline const std::string Objectname = "Objectname";
inline const std::string Anzeigename = "Anzeigename";
inline const std::string Einheit = "Einheit";
// The object of a unit's BuildVariations whose values the row shows.
inline const std::string Variante = "Variante";
inline const std::string Anzahl = "Anzahl";
inline const std::string Baukosten = "Baukosten";
inline const std::string Bauzeit = "Bauzeit";
inline const std::string CP = "CP";
inline const std::string Leben = "Leben";
inline const std::string Armor = "Armor";
inline const std::string Geschwindigkeit = "Geschwindigkeit";
inline const std::string Angriffsdauer = "Angriffsdauer";
inline const std::string Angriffsreichweite = "Angriffsreichweite";
// The crush damage goes under the name the report gives it: a crush
// weapon's or a crush revenge weapon's.
inline const std::string Ueberreitschaden = "\xC3\x9C" "berreitschaden";
inline const std::string Antiueberreitschaden = "Anti\xC3\xBC" "berreitschaden";
// Followed by a blank and the damage type; a nugget without a type gives
// the bare word.
inline const std::string Schaden = "Schaden";
inline const std::string SchadenProSekunde = "Schaden/s";
// The table of all units: the faction, the sum over every damage type,
// horde totals, cost efficiency and the fight against a chosen target.
inline const std::string Seite = "Seite";
inline const std::string SchadenProSekundeSumme = "Schaden/s Summe";
inline const std::string HordeLeben = "Horde Leben";
inline const std::string HordeSchadenProSekunde = "Horde Schaden/s";
inline const std::string LebenPro100Kosten = "Leben/100 Kosten";
inline const std::string SchadenProSekundePro100Kosten = "Schaden/s/100 Kosten";
inline const std::string SchadenProSekundeProCP = "Schaden/s/CP";
inline const std::string HordeLebenPro100Kosten = "Horde Leben/100 Kosten";
inline const std::string HordeSchadenProSekundePro100Kosten = "Horde Schaden/s/100 Kosten";
inline const std::string HordeSchadenProSekundeProCP = "Horde Schaden/s/CP";
inline const std::string TrefferGegenZiel = "Treffer gegen Ziel";
inline const std::string SekundenGegenZiel = "Sekunden gegen Ziel";
}  // namespace heading

// "Schaden SLASH", "Schaden/s SLASH"; the bare word for the empty type.
std::string damageHeading(const std::string& type);
std::string damagePerSecondHeading(const std::string& type);

// Whether more of the value under `heading` is better: cost, build time,
// command points and attack duration are better when less; every other
// number when more; texts have no direction. Throws std::invalid_argument
// for a heading no export writes.
Better directionOf(std::string_view heading);

// ---- which objects -------------------------------------------------------------

// The names of the category lists, as the list files and the window's
// category boxes call them.
extern const char* const kCategoryNames[8];
// Units, hordes and heroes.
inline const std::string kDefaultCategory = "Einheiten, Horden, Helden";

// The category list name that `text` names, ignoring the case of A to Z
// ("gebäude" names "Gebäude"); nothing when it names none.
std::optional<std::string> categoryNamed(std::string_view text);

// The objects of a category, each name once, in the order of its list:
// one of kCategoryNames, or kDefaultCategory for the units, hordes and
// heroes in the order of "Alle". `listOf` gives the content of a list by
// its name; the list must stay until the call returns. Throws
// std::invalid_argument for any other category.
StringList categoryObjects(const std::function<const StringList&(const std::string&)>& listOf,
                           std::string_view category);
// The same for the lists of one load.
StringList categoryObjects(const CategoryLists& lists, std::string_view category);

// ---- the rows ------------------------------------------------------------------

struct ExportOptions {
    int Level = 0;   // index of the level, 0 for the first (the window's `Level`)
    int Stance = 1;  // 0 offensive, 1 normal, 2 defensive (ComboBox6)
    // The upgrades to check wherever an object's upgrade list offers them.
    StringList Upgrades;
    // A unit or horde to fight: adds the columns "Treffer gegen Ziel" and
    // "Sekunden gegen Ziel". Empty for none.
    std::string Target;
};

// Called with the new position (1 to 1000) at most 1000 times.
using ExportProgress = std::function<void(int)>;

// One row per name, in order. A name that finds no object still gives a
// row (its name only) and a message; so does the unit of a horde.
ExportTable exportObjects(const Registries& data, const StringList& names, const ExportOptions& options,
                          const ExportProgress& progress = {});

// Options that ask for what none of the files has: a level beyond the
// highest one, an upgrade no object knows. The text is German.
class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws OptionError unless the level is between 1 and the highest level of
// any of `files` (level 1 always fits), every upgrade is offered by some
// object of any of them and the target, if any, is an object of one of them.
void checkOptionsFit(const std::vector<const Registries*>& files, const ExportOptions& options);

// ---- writing ---------------------------------------------------------------------

enum class CsvStyle {
    German,  // byte-order mark, ";" between values, "," in numbers
    Script,  // no byte-order mark, "," between values, "." in numbers
};

// The heading a table shows for a column: a time names its unit
// ("Bauzeit (s)", "Angriffsdauer (ms)"). The column's own heading stays the
// value's name, which JSON keys and the comparison use.
std::string shownHeading(const std::string& heading);

// Numbers in the program's general format (up to 15 significant digits);
// `decimal` replaces the ",".
std::string formatNumber(double value, char decimal = ',');
// A change as the comparisons show it: "+" before a rise, rounded to two
// decimals like the report's values ("-5,71", not "-5,70999999999999").
std::string signedNumber(double value);
// `value` to two decimals; unlike Runden it never fails, for a difference
// or share that is only shown.
double cents(double value);

// What an export was made from and for.
struct ExportHeader {
    std::string ProgramVersion;
    std::string DataFile;  // as given
    std::string Sha256;    // of the data file, lower-case hex
    std::string Category;
    std::string StanceWord;  // "offensiv", "normal", "defensiv"
    int LevelNumber = 1;     // as given, 1 for the first level
    StringList Upgrades;
};

// The word of a stance index (ExportOptions::Stance).
std::string stanceWord(int stance);

// Every line ends with CR LF. Text values that a spreadsheet would take as
// a formula (beginning with =, +, -, @, a tab or CR) get a leading "'".
// With `settings`, every row ends with the columns "Level", "Haltung" and
// "Upgrades" (joined by ", "), so that a spreadsheet keeps what the values
// were computed for.
std::string writeCsv(const ExportTable& table, CsvStyle style, const ExportHeader* settings = nullptr);
// Markdown and JSON end their lines with LF alone, as a Unix tool's output
// does, on every platform; CSV keeps the CR LF of its convention.
// With `settings`, a first line names the file, level, stance and upgrades.
std::string writeMarkdown(const ExportTable& table, const ExportHeader* settings = nullptr);

inline constexpr int kExportFormatVersion = 1;

// {"formatVersion": 1, ..., "objekte": [{heading: value, ...}, ...]}; an
// empty value is null.
std::string writeJson(const ExportTable& table, const ExportHeader& header);

// The text of a JSON string literal, quotes included.
std::string jsonString(std::string_view text);
