/*
 * Turns a list of object names into one table and writes that table as CSV, Markdown or JSON.
 * exportObjects drives it: a RowMaker evaluates the names one by one through the report into
 * RowValues, and the columns are settled only afterwards, because they depend on which damage
 * types turned up in the rows. tabulate then lays the values out as cells, and the writers work
 * from the finished ExportTable and the settings passed with it, not from the game data. Column
 * order and cell order are kept in separate places (tabulate and addTableCells) and must change
 * together. The functions at the top choose the names to export and check the options before a
 * run.
 */
#include "report/export.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_set>

#include "arith/numbers.h"
#include "report/report.h"
#include "report/unit_table.h"

// The exact spelling matters: categoryObjects compares with == and passes the name on to listOf.
// Text typed by a user goes through categoryNamed first, which returns the spelling used here.
const char* const kCategoryNames[8] = {
    "Alle", "Ohne Eggs", ("Geb\xC3\xA4" "ude"), "Einheiten", "Horden", "Helden", "Eggs", "Sonstige",
};

// The single blank before the type is what directionOf looks for when it recognises such a
// heading, so the two have to change together.
std::string damageHeading(const std::string& type) {
    return type.empty() ? heading::Schaden : heading::Schaden + " " + type;
}

std::string damagePerSecondHeading(const std::string& type) {
    return type.empty() ? heading::SchadenProSekunde : heading::SchadenProSekunde + " " + type;
}

Better directionOf(std::string_view h) {
    struct Entry {
        const std::string& heading;
        Better better;
    };
    // Paying less, waiting less and striking more often are the gains;
    // everything else is better when there is more of it.
    static const Entry table[] = {
        {heading::Objectname, Better::None},
        {heading::Anzeigename, Better::None},
        {heading::Einheit, Better::None},
        {heading::Variante, Better::None},
        {heading::Armor, Better::None},
        {heading::Anzahl, Better::More},
        {heading::Baukosten, Better::Less},
        {heading::Bauzeit, Better::Less},
        {heading::CP, Better::Less},
        {heading::Leben, Better::More},
        {heading::Geschwindigkeit, Better::More},
        {heading::Angriffsdauer, Better::Less},
        {heading::Angriffsreichweite, Better::More},
        {heading::Ueberreitschaden, Better::More},
        {heading::Antiueberreitschaden, Better::More},
        {heading::Schaden, Better::More},
        {heading::SchadenProSekunde, Better::More},
        {heading::Seite, Better::None},
        {heading::HordeLeben, Better::More},
        {heading::HordeSchadenProSekunde, Better::More},
        {heading::LebenPro100Kosten, Better::More},
        {heading::SchadenProSekundePro100Kosten, Better::More},
        {heading::SchadenProSekundeProCP, Better::More},
        {heading::HordeLebenPro100Kosten, Better::More},
        {heading::HordeSchadenProSekundePro100Kosten, Better::More},
        {heading::HordeSchadenProSekundeProCP, Better::More},
        {heading::TrefferGegenZiel, Better::Less},
        {heading::SekundenGegenZiel, Better::Less},
    };
    // Exact headings are tried before prefixes. "Schaden/s/100 Kosten" needs its own entry, since
    // a slash and not a blank follows "Schaden/s" there.
    for (const Entry& entry : table)
        if (h == entry.heading) return entry.better;
    // Headings with a damage type are open-ended and so are matched by prefix plus blank:
    // "Schaden/s SLASH" passes with the first prefix and "Schaden SLASH" with the second.
    // "Schaden/s Summe" has no entry in the table and gets its direction here too.
    for (const std::string& prefix : {heading::SchadenProSekunde, heading::Schaden})
        if (h.size() > prefix.size() && h.substr(0, prefix.size()) == prefix && h[prefix.size()] == ' ')
            return Better::More;
    // tabulate asks for the direction of every column it creates, so a new fixed heading that
    // neither the table nor the prefixes cover makes each export that uses it throw.
    throw std::invalid_argument("Unbekannter Wert: " + std::string(h));
}

// ---- which objects -------------------------------------------------------------

std::optional<std::string> categoryNamed(std::string_view text) {
    // The result is the name as kCategoryNames or kDefaultCategory spells it, not the text passed
    // in, so it can go straight to categoryObjects.
    const std::string wanted = foldedCopy(text);
    for (const char* name : kCategoryNames)
        if (equalsFolded(name, wanted)) return std::string(name);
    if (equalsFolded(kDefaultCategory, wanted)) return kDefaultCategory;
    return std::nullopt;
}

StringList categoryObjects(const std::function<const StringList&(const std::string&)>& listOf,
                           std::string_view category) {
    // Copies the wanted names in list order and keeps the first of any duplicates: A, B, A gives
    // A, B. The set holds views into the names of the list, so the list must not change or go away
    // while this runs.
    auto once = [](const StringList& names, auto&& wanted) {
        StringList out;
        std::unordered_set<std::string_view> seen;
        for (const std::string& name : names)
            if (wanted(name) && seen.insert(name).second) out.push_back(name);
        return out;
    };
    if (category == kDefaultCategory) {
        // These views point into the lists that listOf returned, so those must still be alive when
        // "Alle" is filtered below.
        std::unordered_set<std::string_view> wanted;
        for (const char* list : {"Einheiten", "Horden", "Helden"})
            for (const std::string& name : listOf(list)) wanted.insert(name);
        // "Alle" decides both order and membership: a name found in "Helden" but not in "Alle" is
        // left out.
        return once(listOf("Alle"), [&](const std::string& name) { return wanted.count(name) > 0; });
    }
    for (const char* name : kCategoryNames)
        if (category == name) return once(listOf(name), [](const std::string&) { return true; });
    throw std::invalid_argument("Unbekannte Kategorie: " + std::string(category));
}

StringList categoryObjects(const CategoryLists& lists, std::string_view category) {
    return categoryObjects(
        [&lists](const std::string& name) -> const StringList& {
            // The lambda spells out its reference return type because a deduced one would be a
            // copy, and the caller would then hold views into a list that is already gone. A name
            // that the lists do not know gets the content of Sonstiges.
            const StringList* list = lists.named(name);
            return list ? *list : lists.Sonstiges;
        },
        category);
}

// ---- the rows ------------------------------------------------------------------

namespace {

// The damage of each type the window shows, only those above 0 as the
// panes print them.
DamageByType damageByTypeOf(const ObjectValues& values) {
    // Full.Damage runs parallel to DamageTypes, the same index meaning the same type. A type
    // missing from the result therefore stands for no damage, which tabulate shows as an empty
    // cell and not as 0.
    DamageByType damage;
    for (std::size_t i = 0; i < values.DamageTypes.size(); ++i)
        if (values.Full.Damage[i] > 0) damage.emplace_back(values.DamageTypes[i], values.Full.Damage[i]);
    return damage;
}

// What one row holds before the columns are known.
struct RowValues {
    // tabulate moves the name, the display text, the unit text, the variation and the armor out of
    // the row, so they must not be read after their cells are made.
    std::string name;
    std::string displayText;
    std::string unit;
    std::string unitText;  // the unit and, for a horde of several, the others
    std::string variation;  // the unit's BuildVariations object whose values these are
    std::string side;
    bool horde = false;
    // Null for a single object and for a horde the report did not find; without it the row gets no
    // horde totals.
    Ref<const TObjecte> hordeObject;   // the row's object where it is a horde
    std::vector<MemberValues> others;  // a horde's members beside its unit
    // primaryFound says that the name itself led to an object, unitFound that the one who fights
    // was found. A horde whose unit is missing has the first without the second and still shows
    // its cost and build time.
    bool primaryFound = false;
    bool unitFound = false;
    double anzahl = 0;
    double cost = 0;
    double time = 0;
    double cp = 0;
    double speed = 0;
    double health = 0;
    // Where cost, build time, CP, speed and health were read.
    LineNo costLine = 0, timeLine = 0, cpLine = 0, speedLine = 0, healthLine = 0;
    std::string armor;
    Ref<const TArmor> armorRecord;
    double armorBonus = 0;
    DamageByType damage;  // only the types the window shows
    DamageByType targetDamage;  // the same against the target: only the nuggets that reach it
    double duration = 0;
    double range = 0;
    double crush = 0;
    bool revenge = false;  // the crush damage is that of a crush revenge weapon
};

// Evaluates one object after another with the same options and the same target. It keeps
// references to the registries and the options, so both must outlive it; the text index and the
// set of wanted upgrades are built once and serve all rows.
class RowMaker {
public:
    RowMaker(const Registries& data, const ExportOptions& options, const TObjecte* target)
        : data_(data), options_(options), target_(target), textByLabel_(data.StringTableList) {
        wanted_.insert(options.Upgrades.begin(), options.Upgrades.end());
    }

    // Evaluates the object once as after a fresh start and a second time only if the options
    // change something. Failures do not throw but add to messages, and the row comes back with
    // whatever could be filled in.
    RowValues make(const std::string& name, StringList& messages) {
        RowValues row;
        row.name = name;
        const Ref<const TObjecte> primary = findObjectIgnoringCase(data_, name);
        // The row is returned with its name alone, so that the table still has one row per
        // requested name.
        if (!primary) {
            messages.push_back("Das Object " + name + " konnte nicht gefunden werden.");
            return row;
        }
        row.primaryFound = true;
        row.side = primary->Side;
        if (std::size_t text = textByLabel_.first(data_.StringTableList, primary->DisplayName); text != NameIndex::npos)
            row.displayText = data_.StringTableList[text].Wert;
        // An object that names an Einheit counts as a horde; everything below that differs between
        // hordes and single objects hangs on this.
        const bool horde = !primary->Einheit.empty();
        row.unit = primary->Einheit;
        row.unitText = row.unit;
        const std::string others = otherMembersText(*primary, row.unit);
        // The literal is split after the escape because a hex escape takes in all hex digits that
        // follow, and the e of "erdem" would be read as one of them.
        if (!others.empty()) row.unitText += " (au\xC3\x9F" "erdem " + others + ")";
        row.horde = horde;

        // The report's own calls, without its lines: "Auswerten" after a
        // fresh start, at the first level and the normal stance.
        ColumnRequest request;
        // For a horde the column gets the unit and the horde; for a single object both names are
        // the same.
        request.Column = {horde ? row.unit : name, name, horde};
        request.Options = ReportOptions{0, 1};
        // The first evaluation has to fill the upgrade list, since the loop below can only check
        // items that the report offers for this object.
        request.Refill = true;
        request.ValuesOnly = true;
        request.Target = target_;
        ColumnReport report = evaluateColumn(data_, request);
        // Then the user's choices, each of which evaluates again without
        // refilling the upgrade list.
        bool chosen = options_.Level != 0 || options_.Stance != 1;
        // Disabled upgrades stay unchecked even if asked for, and one that is already checked does
        // not by itself cause another evaluation.
        for (CheckItem& item : report.Upgrades)
            if (item.Enabled && !item.Checked && wanted_.count(item.Text)) chosen = item.Checked = true;
        if (chosen) {
            // The list moves into the request with its new checks. The report it came from is
            // replaced two steps later, so nothing reads the emptied list.
            request.Upgrades = std::move(report.Upgrades);
            request.Options = ReportOptions{options_.Level, options_.Stance};
            request.Refill = false;
            report = evaluateColumn(data_, request);
        }
        // Messages are taken from the final report only; collecting them after each evaluation
        // would name the same missing unit twice.
        for (const ObjectReport& object : report.Objects)
            if (!object.Message.empty()) messages.push_back(object.Message);

        // The first entry is the object asked for, so for a horde cost, build time, CP and speed
        // are the horde's own, while health, armor and damage come from the fighter below.
        const ObjectValues& p = report.Objects.front().Values;
        row.anzahl = p.Anzahl;
        row.cost = p.BuildCost;
        row.time = p.BuildTime;
        row.cp = p.CP;
        row.speed = p.Full.Speed;
        // Without a found object there is no record to take lines from, and the line numbers stay
        // 0, meaning no known line.
        if (const ObjectReport& primary = report.Objects.front(); primary.Found) {
            row.costLine = primary.Object->BuildCostLine;
            row.timeLine = primary.Object->BuildTimeLine;
            row.cpLine = primary.Object->CPLine;
            row.speedLine = primary.Object->SpeedLine;
        }
        const ObjectReport& fighter = report.fighter();
        row.unitFound = fighter.Found;
        if (fighter.Found) {
            const ObjectValues& u = fighter.Values;
            row.health = u.Full.Health;
            row.healthLine = fighter.Object->HealthLine;
            row.armor = u.ArmorName;
            row.armorRecord = fighter.Armor;
            row.armorBonus = u.Full.ArmorBonus;
            row.damage = damageByTypeOf(u);
            // Types that do nothing to the target are dropped, just as damageByTypeOf drops those
            // without damage.
            for (const auto& [type, damage] : u.TargetDamage)
                if (damage > 0) row.targetDamage.emplace_back(type, damage);
            row.duration = u.Full.Duration;
            row.range = u.Full.Range;
            row.crush = u.Full.Crush;
            // The report gives both kinds of crush damage in one number and tells them apart by
            // its label, which has to match this heading exactly.
            row.revenge = u.CrushString == heading::Antiueberreitschaden;
            row.variation = u.Variation;
        }
        if (horde && report.Objects.front().Found) row.hordeObject = report.Objects.front().Object;
        // A member that was not found is passed over and so adds nothing to the horde totals.
        for (const ObjectReport& member : report.Members) {
            if (!member.Found) continue;
            const ObjectValues& m = member.Values;
            row.others.push_back({m.Name, m.Full.Health, damagePerSecondOf(damageByTypeOf(m), m.Full.Duration)});
        }
        return row;
    }

    // Damage types in the order the weapons of the data file first use them.
    std::vector<std::string> orderTypes(const std::vector<RowValues>& rows) const {
        std::vector<std::string> types;
        for (const RowValues& row : rows)
            for (const auto& [type, damage] : row.damage)
                if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
        // A handful of types: a walk that stops once each has been met.
        std::vector<std::size_t> firstUse(types.size(), static_cast<std::size_t>(-1));
        std::size_t unmet = types.size();
        std::size_t use = 0;
        for (const Ref<TWeapon>& weapon : data_.WeaponList) {
            if (unmet == 0) break;
            for (const TDamageNugget& nugget : weapon->DamageNugget) {
                // Nuggets of other types are counted as well, which does no harm because only the
                // order of the numbers matters.
                ++use;
                const auto at = std::find(types.begin(), types.end(), nugget.DamageType);
                if (at == types.end()) continue;
                std::size_t& first = firstUse[static_cast<std::size_t>(at - types.begin())];
                if (first == static_cast<std::size_t>(-1)) {
                    first = use;
                    --unmet;
                }
            }
        }
        // Positions are sorted instead of the names, so that firstUse keeps fitting types during
        // the sort.
        std::vector<std::size_t> order(types.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        // The stable sort leaves types that no weapon uses in the order in which the rows brought
        // them up.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return firstUse[a] < firstUse[b]; });
        std::vector<std::string> ordered;
        for (std::size_t i : order) ordered.push_back(types[i]);
        return ordered;
    }

private:
    const Registries& data_;
    const ExportOptions& options_;
    const TObjecte* target_;  // the unit the target columns fight, null for none
    // First match by name, as the search reads display texts.
    NameIndex textByLabel_;
    std::unordered_set<std::string> wanted_;
};

ExportColumn column(const std::string& h, bool numeric) { return {h, directionOf(h), numeric, false}; }
ExportColumn derived(const std::string& h) { return {h, directionOf(h), true, true}; }

// Damage per second: the attack duration is given in milliseconds.
std::optional<ExportCell> perSecond(double damage, double duration) {
    // Without a duration there is no rate, and the cell stays empty rather than dividing by zero.
    // Otherwise 50 damage in 1500 ms is shown as 33.33, while Exact keeps 33.333... for
    // comparisons.
    if (duration == 0) return std::nullopt;
    const double exact = damage * 1000 / duration;
    return ExportCell::number(Runden(exact), exact);
}

// A figure the table derives, rounded only here: a sum or product of
// rounded parts would be off by a cent or more.
ExportCell numberOrEmpty(std::optional<double> value) {
    return value ? ExportCell::number(Runden(*value), *value) : ExportCell{};
}

// The columns of the table of all units behind the export's own; a row
// without its unit leaves the figures empty up to `columnCount`.
void addTableCells(const RowValues& row, const std::optional<TargetValues>& target, std::size_t columnCount,
                   std::vector<ExportCell>& cells) {
    // The side is known even if the unit is not, so it comes before the early return.
    cells.push_back(row.side.empty() ? ExportCell{} : ExportCell::text(row.side));
    if (!row.unitFound) {
        // Resizing adds empty cells for all remaining columns, those of the target included, which
        // keeps the row as wide as the heading.
        cells.resize(columnCount);
        return;
    }
    const bool horde = row.horde;
    const auto dps = damagePerSecondOf(row.damage, row.duration);
    cells.push_back(numberOrEmpty(dps));
    std::optional<HordeTotals> totals;
    // The totals need the dps of the row's unit and the other members together. Single objects
    // have no totals, and their horde columns stay empty.
    if (horde && row.hordeObject) totals = hordeTotals(*row.hordeObject, row.unit, row.health, dps, row.others);
    cells.push_back(numberOrEmpty(totals ? std::optional<double>(totals->Health) : std::nullopt));
    cells.push_back(numberOrEmpty(totals ? totals->DamagePerSecond : std::nullopt));
    // The 100 matches the headings that count per 100 Kosten; the figures per CP go without it. A
    // horde's totals are set against the same cost and CP, since the row holds the price of the
    // whole horde.
    cells.push_back(numberOrEmpty(efficiency(row.health, row.cost, 100)));
    cells.push_back(numberOrEmpty(efficiency(dps, row.cost, 100)));
    cells.push_back(numberOrEmpty(efficiency(dps, row.cp)));
    cells.push_back(numberOrEmpty(totals ? efficiency(totals->Health, row.cost, 100) : std::nullopt));
    cells.push_back(numberOrEmpty(totals ? efficiency(totals->DamagePerSecond, row.cost, 100) : std::nullopt));
    cells.push_back(numberOrEmpty(totals ? efficiency(totals->DamagePerSecond, row.cp) : std::nullopt));
    // tabulate adds the last two columns only for a target, so the cells have to stop here without
    // one.
    if (!target) return;
    // A horde fights with as many attackers as it has slots; a single unit, or a horde without
    // slots, counts as one.
    const double count = horde && row.anzahl > 0 ? row.anzahl : 1;
    cells.push_back(numberOrEmpty(hitsToKill(row.targetDamage, *target)));
    cells.push_back(numberOrEmpty(secondsToBeat(row.targetDamage, row.duration, count, *target)));
}

// Consumes the rows, moving their texts into the cells. The order of the columns here must match
// the order in which the loop below and addTableCells push cells. Two damage types give 25 + 2 * 2
// = 29 columns, and a target makes it 31.
ExportTable tabulate(std::vector<RowValues>&& rows, const std::vector<std::string>& types,
                     const std::optional<TargetValues>& target) {
    ExportTable table;
    auto& c = table.Columns;
    c = {column(heading::Objectname, false), column(heading::Anzeigename, false), column(heading::Einheit, false),
         column(heading::Variante, false),   column(heading::Anzahl, true),      column(heading::Baukosten, true),    column(heading::Bauzeit, true),
         column(heading::CP, true),          column(heading::Leben, true),        column(heading::Armor, false),
         column(heading::Geschwindigkeit, true)};
    for (const std::string& type : types) c.push_back(column(damageHeading(type), true));
    for (const std::string* h : {&heading::Angriffsdauer, &heading::Angriffsreichweite, &heading::Ueberreitschaden,
                                 &heading::Antiueberreitschaden})
        c.push_back(column(*h, true));
    // The types appear a second time in the same order, so that the damage and the damage per
    // second of a type hold the same place in their blocks.
    for (const std::string& type : types) c.push_back(column(damagePerSecondHeading(type), true));
    c.push_back(column(heading::Seite, false));
    for (const std::string* h :
         {&heading::SchadenProSekundeSumme, &heading::HordeLeben, &heading::HordeSchadenProSekunde,
          &heading::LebenPro100Kosten, &heading::SchadenProSekundePro100Kosten, &heading::SchadenProSekundeProCP,
          &heading::HordeLebenPro100Kosten, &heading::HordeSchadenProSekundePro100Kosten,
          &heading::HordeSchadenProSekundeProCP})
        c.push_back(derived(*h));
    if (target) {
        c.push_back(derived(heading::TrefferGegenZiel));
        c.push_back(derived(heading::SekundenGegenZiel));
    }

    auto text = [](std::string& s) { return s.empty() ? ExportCell{} : ExportCell::text(std::move(s)); };
    table.Rows.reserve(rows.size());
    for (RowValues& row : rows) {
        std::vector<ExportCell> cells;
        cells.reserve(c.size());
        cells.push_back(ExportCell::text(std::move(row.name)));
        cells.push_back(text(row.displayText));
        cells.push_back(text(row.unitText));
        cells.push_back(text(row.variation));
        if (!row.primaryFound) {
            // Fills the row with empty cells up to full width; only the name is known.
            cells.resize(c.size());
            table.Rows.push_back(std::move(cells));
            continue;
        }
        // The window shows the member slots only where there are some.
        cells.push_back(row.anzahl > 0 ? ExportCell::number(row.anzahl) : ExportCell{});
        // Keeps the line in the data file with the number, so that notes at that line can be
        // matched to this cell.
        auto read = [](double value, LineNo line) {
            ExportCell cell = ExportCell::number(value);
            cell.Line = line;
            return cell;
        };
        cells.push_back(read(row.cost, row.costLine));
        cells.push_back(read(row.time, row.timeLine));
        cells.push_back(read(row.cp, row.cpLine));
        const bool fights = row.unitFound;
        // Separates an unknown value from a real 0: a unit that was found shows its 0, one that
        // was not leaves the cell empty.
        auto fighting = [fights](double value) { return fights ? ExportCell::number(value) : ExportCell{}; };
        cells.push_back(fights ? read(row.health, row.healthLine) : ExportCell{});
        // An armor name that is empty still makes a Text cell, unlike the texts above, so JSON
        // writes an empty string for it and not null.
        cells.push_back(fights ? ExportCell::text(std::move(row.armor)) : ExportCell{});
        cells.push_back(read(row.speed, row.speedLine));
        auto damageOf = [&row](const std::string& type) -> std::optional<double> {
            for (const auto& [t, damage] : row.damage)
                if (t == type) return damage;
            return std::nullopt;
        };
        for (const std::string& type : types) {
            const auto damage = damageOf(type);
            cells.push_back(damage ? ExportCell::number(*damage) : ExportCell{});
        }
        cells.push_back(fighting(row.duration));
        cells.push_back(fighting(row.range));
        // The one crush value goes under one of two headings, and the other column stays empty for
        // this row.
        cells.push_back(row.revenge ? ExportCell{} : fighting(row.crush));
        cells.push_back(row.revenge ? fighting(row.crush) : ExportCell{});
        for (const std::string& type : types) {
            const auto damage = damageOf(type);
            const auto dps = damage ? perSecond(*damage, row.duration) : std::nullopt;
            cells.push_back(dps ? *dps : ExportCell{});
        }
        // By now some texts of the row have been moved out; this call reads side, unit and the
        // numbers, which are still in place.
        addTableCells(row, target, c.size(), cells);
        table.Rows.push_back(std::move(cells));
    }
    return table;
}

}  // namespace

namespace {

// The unit a target takes the hits with: a horde's (first) unit, else the
// object itself; null without a target or when it is not found.
const TObjecte* foughtUnit(const Registries& data, const std::string& target) {
    if (target.empty()) return nullptr;
    const Ref<const TObjecte> object = findObjectIgnoringCase(data, target);
    // The pointer is a bare one and owns nothing, so the registries must keep the object for as
    // long as the RowMaker uses it.
    if (!object || object->Einheit.empty()) return object.get();
    return findObjectIgnoringCase(data, object->Einheit).get();
}

}  // namespace

ExportTable exportObjects(const Registries& data, const StringList& names, const ExportOptions& options,
                          const ExportProgress& progress) {
    // The target is resolved before the first row because it goes into every evaluation, where it
    // decides the damage that reaches it.
    RowMaker maker(data, options, foughtUnit(data, options.Target));
    std::vector<RowValues> rows;
    rows.reserve(names.size());
    StringList messages;
    int position = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        rows.push_back(maker.make(names[i], messages));
        // Progress in thousandths, reported only when it rises: three names give 333, 666 and
        // 1000, while with 5000 names only every fifth one causes a call. An empty list does not
        // enter the loop, so nothing is divided by zero.
        const int reached = static_cast<int>((i + 1) * 1000 / names.size());
        if (progress && reached > position) progress(position = reached);
    }
    std::optional<TargetValues> target;
    if (!options.Target.empty()) {
        // The target is evaluated with the same level, stance and upgrades as the rows. Coming
        // after them, its messages stand at the end.
        const RowValues fought = maker.make(options.Target, messages);
        // Set even if the unit is not found, because the presence of this value decides whether
        // the target columns exist.
        target.emplace();
        if (fought.unitFound) {
            target->Count = fought.horde && fought.anzahl > 0 ? fought.anzahl : 1;
            target->Health = fought.health;
            target->Armor = fought.armorRecord;
            target->ArmorBonus = fought.armorBonus;
        }
    }
    // Has to happen before the rows are moved into tabulate. The target's own damage types are not
    // among the rows and add no columns.
    const std::vector<std::string> types = maker.orderTypes(rows);
    ExportTable table = tabulate(std::move(rows), types, target);
    table.Messages = std::move(messages);
    return table;
}

void checkOptionsFit(const std::vector<const Registries*>& files, const ExportOptions& options) {
    // Starts at 1 so that the first level fits even if no object lists any levels.
    std::size_t highest = 1;
    std::unordered_set<std::string> known;
    for (const Registries* data : files)
        for (const auto& object : data->ObjectList) {
            highest = std::max(highest, object->ExperienceLevel.size());
            known.insert(object->Upgrades->begin(), object->Upgrades->end());
        }
    // Level is an index while the message counts from 1: with a highest level of 10, indices 0 to
    // 9 pass and index 10 is reported as level 11.
    if (options.Level < 0 || static_cast<std::size_t>(options.Level) >= highest)
        throw OptionError("--level " + std::to_string(options.Level + 1) + " gibt es nicht: erlaubt ist 1 bis " +
                          std::to_string(highest) + ".");
    // Upgrades are compared letter by letter, as RowMaker does when it checks them; the target
    // below is looked up ignoring case.
    for (const std::string& upgrade : options.Upgrades)
        if (!known.count(upgrade))
            throw OptionError("Das Upgrade \"" + upgrade + "\" bietet kein Object der Datei an.");
    if (options.Target.empty()) return;
    for (const Registries* data : files)
        if (findObjectIgnoringCase(*data, options.Target)) return;
    throw OptionError("Das Ziel \"" + options.Target + "\" gibt es in der Datei nicht.");
}

// ---- writing ---------------------------------------------------------------------

std::string formatNumber(double value, char decimal) {
    std::string text = FloatToStr(value);
    if (decimal != ',') std::replace(text.begin(), text.end(), ',', decimal);
    return text;
}

double cents(double value) {
    // Halves go to the even neighbour in the default rounding mode: 0.125 becomes 0.12 and 0.375
    // becomes 0.38. Infinity and NaN pass through without an error.
    return std::nearbyint(value * 100) / 100;
}

std::string signedNumber(double value) {
    // A rounding to 0 is no change, not "-0".
    const double shown = cents(value) + 0.0;
    // Only the plus needs adding, since a negative number brings its own minus. 1.5 gives "+1,5",
    // and -0.001 rounds to zero and gets no sign.
    std::string text = shown > 0 ? "+" : "";
    return text.append(formatNumber(shown == 0 ? 0.0 : shown));
}

namespace {

// A spreadsheet would run such a text as a formula; the apostrophe makes
// it plain text there and shows what it is in any other reader.
bool looksLikeFormula(const std::string& text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

std::string csvField(const ExportCell& cell, char separator, char decimal) {
    if (cell.Type == ExportCell::Kind::Empty) return {};
    // Numbers need no quotes because each style keeps its decimal mark apart from its separator.
    // They also skip the formula test, so a negative value keeps its minus without an apostrophe.
    if (cell.Type == ExportCell::Kind::Number) return formatNumber(cell.Number, decimal);
    std::string text = looksLikeFormula(cell.Text) ? "'" + cell.Text : cell.Text;
    // Quotes are used only where the text would otherwise break the row apart; the test runs on
    // the text with its apostrophe already added.
    if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        // A quote inside a quoted field is doubled, so a"b is written as "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string markdownField(const ExportCell& cell) {
    if (cell.Type == ExportCell::Kind::Number) return formatNumber(cell.Number);
    std::string out;
    for (char c : cell.Text) {
        // The backslash is escaped along with the pipe; otherwise one already in the text just
        // before a pipe would cancel the escape and let the pipe split the cell.
        if (c == '|' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

// The parameter does not hide the namespace of the same name, because a name before :: is looked
// up without regard to variables.
std::string shownHeading(const std::string& heading) {
    if (heading == heading::Bauzeit) return heading + " (s)";
    if (heading == heading::Angriffsdauer) return heading + " (ms)";
    return heading;
}

std::string stanceWord(int stance) {
    static const char* const words[] = {"offensiv", "normal", "defensiv"};
    // An index outside 0 to 2 gives "normal" instead of reading past the array.
    return stance >= 0 && stance < 3 ? words[stance] : "normal";
}

namespace {

std::string joinedUpgrades(const StringList& upgrades) {
    std::string out;
    for (const std::string& name : upgrades) out += (out.empty() ? "" : ", ") + name;
    return out;
}

}  // namespace

std::string writeCsv(const ExportTable& table, CsvStyle style, const ExportHeader* settings) {
    const char separator = style == CsvStyle::German ? ';' : ',';
    const char decimal = style == CsvStyle::German ? ',' : '.';
    // The mark tells a German spreadsheet the text is UTF-8; scripts read it
    // as part of the first heading.
    std::string out = style == CsvStyle::German ? "\xEF\xBB\xBF" : "";
    // The settings are the same for all rows, so their cells are made once and appended to each
    // line.
    std::vector<ExportCell> tail;
    if (settings)
        tail = {ExportCell::number(settings->LevelNumber), ExportCell::text(settings->StanceWord),
                ExportCell::text(joinedUpgrades(settings->Upgrades))};
    auto line = [&](const std::vector<ExportCell>& cells, const std::vector<ExportCell>& end) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) out += separator;
            out += csvField(cells[i], separator, decimal);
        }
        // The separator comes before each of these cells, which relies on the table having at
        // least one column in front of them.
        for (const ExportCell& cell : end) out += separator + csvField(cell, separator, decimal);
        out += "\r\n";
    };
    std::vector<ExportCell> headings;
    for (const ExportColumn& column : table.Columns) headings.push_back(ExportCell::text(shownHeading(column.Heading)));
    std::vector<ExportCell> tailHeadings;
    if (settings)
        tailHeadings = {ExportCell::text("Level"), ExportCell::text("Haltung"), ExportCell::text("Upgrades")};
    line(headings, tailHeadings);
    for (const auto& row : table.Rows) line(row, tail);
    return out;
}

std::string writeMarkdown(const ExportTable& table, const ExportHeader* settings) {
    std::string out;
    if (settings) {
        const std::string upgrades = settings->Upgrades.empty() ? "keine" : joinedUpgrades(settings->Upgrades);
        // The line is escaped like a cell because a file name may contain a pipe or a backslash.
        // The blank line after it ends the paragraph, so that the table begins a block of its own.
        out += markdownField(ExportCell::text("Datei: " + settings->DataFile + " \xC2\xB7 Level " +
                                              std::to_string(settings->LevelNumber) + " \xC2\xB7 Haltung " +
                                              settings->StanceWord + " \xC2\xB7 Upgrades: " + upgrades)) +
               "\n\n";
    }
    auto line = [&out](const std::vector<std::string>& fields) {
        out += "|";
        for (const std::string& field : fields) out += " " + field + " |";
        out += "\n";
    };
    std::vector<std::string> fields;
    for (const ExportColumn& column : table.Columns)
        fields.push_back(markdownField(ExportCell::text(shownHeading(column.Heading))));
    line(fields);
    fields.clear();
    // The colon on the right aligns the numbers of a column to the right.
    for (const ExportColumn& column : table.Columns) fields.push_back(column.Numeric ? "---:" : "---");
    line(fields);
    for (const auto& row : table.Rows) {
        fields.clear();
        for (const ExportCell& cell : row) fields.push_back(markdownField(cell));
        line(fields);
    }
    return out;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

namespace {

std::string jsonValue(const ExportCell& cell) {
    if (cell.Type == ExportCell::Kind::Text) return jsonString(cell.Text);
    // JSON has no notation for infinity or NaN, so these become null like an empty cell. The
    // decimal mark has to be a point whatever the program shows elsewhere.
    if (cell.Type == ExportCell::Kind::Number && std::isfinite(cell.Number)) return formatNumber(cell.Number, '.');
    return "null";
}

}  // namespace

// Pieces the text together by hand, so each string has to go through jsonString. Rows become
// objects with the plain headings as keys, without the units that shownHeading adds.
std::string writeJson(const ExportTable& table, const ExportHeader& header) {
    std::string out = "{\n";
    out += "  \"formatVersion\": " + std::to_string(kExportFormatVersion) + ",\n";
    out += "  \"programmVersion\": " + jsonString(header.ProgramVersion) + ",\n";
    out += "  \"datei\": {\"name\": " + jsonString(header.DataFile) + ", \"sha256\": " + jsonString(header.Sha256) +
           "},\n";
    out += "  \"optionen\": {\"kategorie\": " + jsonString(header.Category) +
           ", \"level\": " + std::to_string(header.LevelNumber) + ", \"haltung\": " + jsonString(header.StanceWord) +
           ", \"upgrades\": [";
    for (std::size_t i = 0; i < header.Upgrades.size(); ++i) out += (i ? ", " : "") + jsonString(header.Upgrades[i]);
    out += "]},\n  \"objekte\": [";
    for (std::size_t r = 0; r < table.Rows.size(); ++r) {
        out += r ? ",\n    {" : "\n    {";
        const auto& row = table.Rows[r];
        // Cells find their key by position, so a row must not be longer than Columns; tabulate
        // fills both to the same width.
        for (std::size_t i = 0; i < row.size(); ++i)
            out += (i ? ", " : "") + jsonString(table.Columns[i].Heading) + ": " + jsonValue(row[i]);
        out += "}";
    }
    // Without rows the array closes on the line where it opened, giving "objekte": [].
    out += table.Rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}
