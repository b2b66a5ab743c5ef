#include "report/comparison_table.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "model/lookups.h"
#include "model/text.h"
#include "report/compare.h"

namespace {

// What one column offers the table: the object that prints cost, build
// time, command points and speed (the horde of a pair), and the one that
// prints the fighting values (its unit). Null where it was not found.
struct Side {
    const ObjectValues* primary = nullptr;
    const ObjectValues* fighter = nullptr;
    bool pair = false;  // a horde with its unit, both found
    std::string object;  // whose row the values are, for their notes
    std::string unit;    // a pair's unit, which gives the fighting values
    const TObjecte* primaryObject = nullptr;
    const TObjecte* fighterObject = nullptr;
    const ColumnReport* column = nullptr;

    explicit Side(const ColumnReport& report) : column(&report) {
        if (report.Objects.empty()) return;
        if (report.Objects.front().Found) primary = &report.Objects.front().Values;
        if (report.fighter().Found) fighter = &report.fighter().Values;
        pair = report.Objects.size() == 2 && primary && fighter;
        object = primary ? primary->Name : fighter ? fighter->Name : std::string();
        if (pair) unit = fighter->Name;
        if (primary) primaryObject = report.Objects.front().Object.get();
        if (fighter) fighterObject = report.fighter().Object.get();
    }

    // The line a value under `heading` was read from, where it is one line.
    LineNo lineOf(const std::string& heading) const {
        if (heading == heading::Leben) return fighterObject ? fighterObject->HealthLine : 0;
        if (!primaryObject) return 0;
        if (heading == heading::Baukosten) return primaryObject->BuildCostLine;
        if (heading == heading::Bauzeit) return primaryObject->BuildTimeLine;
        if (heading == heading::CP) return primaryObject->CPLine;
        if (heading == heading::Geschwindigkeit) return primaryObject->SpeedLine;
        return 0;
    }

    std::optional<double> damage(const std::string& type) const { return fighter ? damageOf(*fighter, type) : std::nullopt; }

    static std::optional<double> damageOf(const ObjectValues& values, const std::string& type) {
        for (std::size_t i = 0; i < values.DamageTypes.size(); ++i)
            // The panes print no damage that is not above 0.
            if (values.DamageTypes[i] == type && values.Full.Damage[i] > 0) return values.Full.Damage[i];
        return std::nullopt;
    }

    // The horde's total of a value over every member with its count.
    std::optional<double> hordeTotalOf(const std::function<std::optional<double>(const ObjectValues&)>& valueOf) const {
        if (!pair) return std::nullopt;
        return hordeTotal(*column->Objects.front().Object, fighter->Name,
                          [&](const std::string& member) -> std::optional<double> {
                              if (equalIgnoringCase(member, fighter->Name)) return valueOf(*fighter);
                              for (const ObjectReport& other : column->Members)
                                  if (other.Found && equalIgnoringCase(other.Values.Name, member))
                                      return valueOf(other.Values);
                              return std::nullopt;
                          });
    }
};

ExportCell numberOr(const ObjectValues* values, double ObjectValues::*field) {
    return values ? ExportCell::number(values->*field) : ExportCell{};
}
ExportCell fullOr(const ObjectValues* values, double ValueSet::*field) {
    return values ? ExportCell::number(values->Full.*field) : ExportCell{};
}
ExportCell cellOf(const std::optional<double>& value) {
    return value ? ExportCell::number(*value) : ExportCell{};
}

std::string shown(const ExportCell& cell) {
    switch (cell.Type) {
    case ExportCell::Kind::Number: return formatNumber(cell.Number);
    case ExportCell::Kind::Text: return cell.Text;
    default: return {};
    }
}

const char* markText(Standing standing) {
    switch (standing) {
    case Standing::Better: return " \xE2\x96\xB2";  // " ▲"
    case Standing::Worse: return " \xE2\x96\xBC";   // " ▼"
    default: return "";
    }
}

ComparisonRow makeRow(std::string label, Better direction, ExportCell one, ExportCell two,
                      std::array<std::vector<ValueNote>, 2> notes) {
    ComparisonRow row;
    row.Notes = std::move(notes);
    row.Label = std::move(label);
    row.Direction = direction;
    row.One = std::move(one);
    row.Two = std::move(two);
    const bool numbers = row.One.Type == ExportCell::Kind::Number && row.Two.Type == ExportCell::Kind::Number;
    if (numbers) {
        row.HasDifference = true;
        row.Difference = cents(row.Two.Number - row.One.Number);
        if (row.One.Number != 0) {
            row.HasPercent = true;
            row.Percent = cents((row.Two.Number - row.One.Number) / std::fabs(row.One.Number) * 100);
        }
    }
    // Unit 2 measured against unit 1, as a later version against an earlier.
    std::vector<ValueNote> all = row.Notes[0];
    all.insert(all.end(), row.Notes[1].begin(), row.Notes[1].end());
    const Verdict verdict = verdictOf(ValueChange{row.Label, row.One, row.Two, direction, std::move(all)});
    if (verdict == Verdict::Improvement) row.Marks = {Standing::Worse, Standing::Better};
    if (verdict == Verdict::Weakening) row.Marks = {Standing::Better, Standing::Worse};

    row.Cells[0] = row.Label;
    row.Cells[1] = shown(row.One) + markText(row.Marks[0]);
    row.Cells[2] = shown(row.Two) + markText(row.Marks[1]);
    if (row.HasDifference) row.Cells[3] = signedNumber(row.Difference);
    if (row.HasPercent) row.Cells[4] = signedNumber(row.Percent) + " %";
    return row;
}

std::string caption(const Side& side, const char* fallback) {
    return side.primary ? side.primary->Name : fallback;
}

}  // namespace

ComparisonTable comparisonTable(const ColumnReport& one, const ColumnReport& two, const Categories& shown,
                                const ValueNoteIndex* notes) {
    const Side sides[2] = {Side(one), Side(two)};
    ComparisonTable table;
    table.Headings = {"Wert", caption(sides[0], "Einheit 1"), caption(sides[1], "Einheit 2"), "Differenz",
                      "Differenz %"};

    // A row for a value of `heading`, judged by its direction, wherever a
    // side has that value.
    auto add = [&](bool wanted, const std::string& label, const std::string& heading,
                   const std::function<ExportCell(const Side&)>& value) {
        if (!wanted) return;
        ExportCell cells[2] = {value(sides[0]), value(sides[1])};
        if (cells[0].empty() && cells[1].empty()) return;
        std::array<std::vector<ValueNote>, 2> noted;
        for (int s = 0; s < 2; ++s)
            if (notes && !cells[s].empty())
                notes->add(noted[s], sides[s].object, sides[s].unit, heading, sides[s].lineOf(heading));
        table.Rows.push_back(
            makeRow(label, directionOf(heading), std::move(cells[0]), std::move(cells[1]), std::move(noted)));
    };
    auto same = [&](bool wanted, const std::string& heading, const std::function<ExportCell(const Side&)>& value) {
        add(wanted, heading, heading, value);
    };

    // Damage types in the order the columns name them, each once.
    std::vector<std::string> types;
    for (const Side& side : sides) {
        if (!side.fighter) continue;
        for (const std::string& type : side.fighter->DamageTypes)
            if (side.damage(type) && std::find(types.begin(), types.end(), type) == types.end())
                types.push_back(type);
    }

    // The member slots, as the panes print them: only where there are some.
    same(true, heading::Anzahl, [](const Side& s) {
        return s.primary && s.primary->Anzahl > 0 ? ExportCell::number(s.primary->Anzahl) : ExportCell{};
    });
    same(shown.Kosten, heading::Baukosten, [](const Side& s) { return numberOr(s.primary, &ObjectValues::BuildCost); });
    same(shown.Ausbildungszeit, heading::Bauzeit,
         [](const Side& s) { return numberOr(s.primary, &ObjectValues::BuildTime); });
    same(shown.Kommandeurspunkte, heading::CP, [](const Side& s) { return numberOr(s.primary, &ObjectValues::CP); });
    same(shown.Leben, heading::Leben, [](const Side& s) { return fullOr(s.fighter, &ValueSet::Health); });
    same(shown.Ruestung, heading::Armor,
         [](const Side& s) { return s.fighter ? ExportCell::text(s.fighter->ArmorName) : ExportCell{}; });
    same(shown.Geschwindigkeit, heading::Geschwindigkeit,
         [](const Side& s) { return fullOr(s.primary, &ValueSet::Speed); });
    for (const std::string& type : types)
        same(shown.Schaden, damageHeading(type), [&type](const Side& s) { return cellOf(s.damage(type)); });
    same(shown.Angriffsdauer, heading::Angriffsdauer,
         [](const Side& s) { return fullOr(s.fighter, &ValueSet::Duration); });
    same(shown.Angriffsreichweite, heading::Angriffsreichweite,
         [](const Side& s) { return fullOr(s.fighter, &ValueSet::Range); });
    // A crush weapon's damage and a crush revenge weapon's are not the same
    // value: each side's goes under the name its pane gives it.
    for (const bool revenge : {false, true})
        same(shown.Ueberreitschaden, revenge ? heading::Antiueberreitschaden : heading::Ueberreitschaden,
             [revenge](const Side& s) {
                 const bool match = s.fighter && (s.fighter->CrushString == heading::Antiueberreitschaden) == revenge;
                 return match ? ExportCell::number(s.fighter->Full.Crush) : ExportCell{};
             });

    // The horde as a whole: every member's count times its values.
    auto horde = [](const std::optional<double>& total) {
        return total ? ExportCell::number(cents(*total)) : ExportCell{};
    };
    add(shown.Leben, "Horde: " + heading::Leben, heading::Leben, [&](const Side& s) {
        return horde(s.hordeTotalOf([](const ObjectValues& v) { return std::optional<double>(v.Full.Health); }));
    });
    for (const std::string& type : types)
        add(shown.Schaden, "Horde: " + damageHeading(type), damageHeading(type), [&](const Side& s) {
            // Only where the unit reported deals this damage, as before.
            if (!s.damage(type)) return ExportCell{};
            return horde(s.hordeTotalOf([&](const ObjectValues& v) { return Side::damageOf(v, type); }));
        });
    return table;
}
