/*
 * Matches two export tables by object name and writes the differences as Markdown or CSV.
 * compareTables indexes the rows, columns and load notes of both sides, lines their columns up in
 * one merged order, and sorts the objects into new, removed and changed. Each changed value
 * becomes a ValueChange holding both cells and the notes on them. Verdict, difference and
 * percentage are not stored but worked out from it by helpers that both writers share, so the two
 * outputs agree. The notes have to be attached before verdictOf is asked, because a single note
 * takes the verdict away.
 */
#include "report/compare.h"

#include <algorithm>
#include <cmath>

#include "loader/notes.h"

#include "arith/numbers.h"

namespace {

// Smaller differences are noise of the arithmetic, not a change.
constexpr double kNoChange = 1e-9;

// Decides whether a value is listed as changed at all. A missing cell and a number differ by their
// kind alone, so a value that appears or disappears counts as a change. Numbers are compared by
// Number, not Exact: a difference that shows only in Exact is not reported.
bool same(const ExportCell& a, const ExportCell& b) {
    if (a.Type != b.Type) return false;
    if (a.Type == ExportCell::Kind::Number) return std::fabs(a.Number - b.Number) < kNoChange;
    return a.Text == b.Text;
}

bool bothNumbers(const ValueChange& c) {
    return c.Old.Type == ExportCell::Kind::Number && c.New.Type == ExportCell::Kind::Number;
}

std::string shown(const ExportCell& cell) {
    switch (cell.Type) {
    case ExportCell::Kind::Number: return formatNumber(cell.Number);
    case ExportCell::Kind::Text: return cell.Text;
    default: return "\xE2\x80\x93";  // "–"
    }
}

// The change and its share of the old value, in percent, both from the
// values before their rounding and rounded to two decimals only then.
double differenceOf(const ValueChange& c) {
    return cents(c.New.Exact - c.Old.Exact);
}
double percentOf(const ValueChange& c) {
    // Dividing by the absolute old value keeps the sign of the change for negative values: from
    // -50 to -40 gives 10 / 50 * 100 = +20, where dividing by -50 would give -20. The old value
    // must not be 0; callers check that first.
    return cents((c.New.Exact - c.Old.Exact) / std::fabs(c.Old.Exact) * 100);
}

// Whether a note at a line with `key` concerns the value under `heading`.
bool concerns(NoteKey key, const std::string& heading) {
    // rfind with position 0 matches only at the start of the heading, so it covers every damage
    // column whatever type follows the common prefix. Attack duration and range belong here too,
    // since a note on the weapon set puts them in doubt as well.
    auto damage = [&heading] {
        return heading.rfind(heading::Schaden, 0) == 0 || heading == heading::Angriffsdauer ||
               heading == heading::Angriffsreichweite;
    };
    switch (key) {
    case NoteKey::BuildCost: return heading == heading::Baukosten;
    case NoteKey::BuildTime: return heading == heading::Bauzeit;
    case NoteKey::CommandPoints: return heading == heading::CP;
    case NoteKey::MaxHealth: return heading == heading::Leben;
    case NoteKey::Slots: return heading == heading::Anzahl;
    case NoteKey::Speed: return heading == heading::Geschwindigkeit;
    case NoteKey::DisplayName: return heading == heading::Anzeigename;
    case NoteKey::InitialPayload: return heading == heading::Einheit;
    case NoteKey::BuildVariations: return heading == heading::Variante;
    case NoteKey::ArmorSet: return heading == heading::Armor;
    case NoteKey::WeaponSet: return damage();
    case NoteKey::CrushWeapon: return heading == heading::Ueberreitschaden || heading == heading::Antiueberreitschaden;
    // A note with this key concerns every heading, so it takes the verdict from each changed value
    // of the object.
    case NoteKey::ChildObject: return true;  // it inherits nothing
    case NoteKey::None: break;
    }
    return false;
}

// The values of a horde's row that its unit gives: those of the fighter.
bool fromUnit(const std::string& heading) {
    // Headings not named here, such as build cost, build time, command points and speed, are
    // looked up under the horde itself. A heading added to the fighter's values has to be added
    // here too, or its notes are searched under the wrong object.
    return heading == heading::Leben || heading == heading::Armor || heading == heading::Variante ||
           heading.rfind(heading::Schaden, 0) == 0 ||
           heading == heading::Angriffsdauer || heading == heading::Angriffsreichweite ||
           heading == heading::Ueberreitschaden || heading == heading::Antiueberreitschaden;
}

const char* verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Improvement: return "Verbesserung";
    case Verdict::Weakening: return "Verschlechterung";
    default: return "";
    }
}

// Columns of both tables: the old order, with each column only the new
// table has placed after its neighbour there.
std::vector<ExportColumn> mergedColumns(const ExportTable& alt, const ExportTable& neu) {
    // For a heading in both tables the old table's column is kept, and with it the old Direction
    // and Derived flag.
    std::vector<ExportColumn> merged = alt.Columns;
    auto at = [&merged](const std::string& h) {
        return std::find_if(merged.begin(), merged.end(), [&](const ExportColumn& c) { return c.Heading == h; });
    };
    for (std::size_t i = 0; i < neu.Columns.size(); ++i) {
        if (at(neu.Columns[i].Heading) != merged.end()) continue;
        // The left neighbour is always found, because the loop has already met it in the old
        // columns or inserted it. Old A, B, D and new A, C, B, E give A, C, B, D after C and A, C,
        // B, E, D after E. A new first column goes to the very front.
        auto before = i == 0 ? merged.begin() : at(neu.Columns[i - 1].Heading) + 1;
        merged.insert(before, neu.Columns[i]);
    }
    return merged;
}

struct RowName {
    // The object name is the first cell of a row, so every row needs at least one cell.
    std::string_view operator()(const std::vector<ExportCell>& row) const { return row.front().Text; }
};
struct HeadingName {
    std::string_view operator()(const ExportColumn& column) const { return column.Heading; }
};

struct RowIndex {
    IndexedList<std::vector<std::vector<ExportCell>>, RowName> rowOf;  // by object name, first row wins
    IndexedList<std::vector<ExportColumn>, HeadingName> columnOf;

    explicit RowIndex(const ExportTable& table) : rowOf(table.Rows), columnOf(table.Columns) {}
    // The table passed must be the one the index was built from, as row and column are positions
    // in it. Rows have to be as wide as the column list. A heading the table does not have gives
    // an empty cell instead of an error, so optional columns need no check by the caller.
    ExportCell cell(const ExportTable& table, std::size_t row, const std::string& heading) const {
        const std::size_t column = columnOf.first(heading);
        return column == NameIndex::npos ? ExportCell{} : table.Rows[row][column];
    }
};

ListedObject listed(const ExportTable& table, const RowIndex& index, std::size_t row) {
    return {table.Rows[row].front().Text, index.cell(table, row, heading::Anzeigename).Text};
}

template <class T>
void byName(std::vector<T>& items) {
    // The sort is not stable, which does no harm here: compareTables lists each name once, so no
    // two items tie.
    std::sort(items.begin(), items.end(), [](const T& a, const T& b) { return a.Name < b.Name; });
}

std::string nameWithText(const std::string& name, const std::string& text) {
    return text.empty() ? name : name + " (" + text + ")";
}

}  // namespace

// Without notes the index stays empty and add() finds nothing. The maps hold pointers to the
// notes, so the LoadNotes must outlive the index.
ValueNoteIndex::ValueNoteIndex(const LoadNotes* all, bool neu) : neu_(neu) {
    if (!all) return;
    for (const LoadNote& note : all->notes())
        if (note.owner == NoteOwner::Object && note.key != NoteKey::None && !noteOnlyInforms(note.kind)) {
            notes_.emplace(note.record, &note);
            byLine_.emplace(static_cast<LineNo>(note.scanLine), &note);
        }
}

void ValueNoteIndex::add(std::vector<ValueNote>& out, const std::string& object, const std::string& unit,
                         const std::string& heading, LineNo line) const {
    // Collects the notes from up to three lookups, then sorts and copies them. The same note can
    // be reached both by its object and by its line, so take() compares pointers and keeps it
    // once.
    std::vector<const LoadNote*> found;
    auto take = [&](const LoadNote* note, bool wanted) {
        if (wanted && std::find(found.begin(), found.end(), note) == found.end()) found.push_back(note);
    };
    const bool unitsValue = fromUnit(heading);
    // For a horde with a known unit, a note on health is searched under the unit, one on build
    // cost under the horde. Without a unit the object is its own source.
    const std::string& source = !unit.empty() && unitsValue ? unit : object;
    for (auto [at, to] = notes_.equal_range(source); at != to; ++at) take(at->second, concerns(at->second->key, heading));
    // A horde whose unit is not found has none of its values: its note on
    // the unit is the note on each of them.
    if (unitsValue)
        for (auto [at, to] = notes_.equal_range(object); at != to; ++at)
            take(at->second, at->second->key == NoteKey::InitialPayload);
    if (line != 0)
        for (auto [at, to] = byLine_.equal_range(line); at != to; ++at) take(at->second, concerns(at->second->key, heading));
    // The maps are unordered, so without this sort the order of the notes in the output would not
    // be fixed.
    std::sort(found.begin(), found.end(),
              [](const LoadNote* a, const LoadNote* b) { return a->scanLine < b->scanLine; });
    for (const LoadNote* note : found) {
        // The row already names its object, so that prefix is dropped from the text. A note found
        // under a horde's unit or a parent starts with a different name and keeps it, which tells
        // the reader where the note belongs.
        const std::string own = "Object " + object + ": ";
        const std::string text = note->text.rfind(own, 0) == 0 ? note->text.substr(own.size()) : note->text;
        out.push_back({neu_, note->line, note->file, text});
    }
}

Verdict verdictOf(const ValueChange& c) {
    // A value from a place the loader forgave says nothing about the unit.
    if (!bothNumbers(c) || c.Direction == Better::None || !c.Notes.empty()) return Verdict::None;
    const double difference = c.New.Number - c.Old.Number;
    if (std::fabs(difference) < kNoChange) return Verdict::None;
    const bool more = difference > 0;
    // Compares two yes/no answers: did the value rise, and is more better. Build time from 20 to
    // 25 rises while less is better, so they disagree and it is a weakening; from 25 to 20 both
    // are no, so it is an improvement.
    return more == (c.Direction == Better::More) ? Verdict::Improvement : Verdict::Weakening;
}

std::string changeLine(const ValueChange& c) {
    std::string line = c.Heading + ": " + shown(c.Old) + " \xE2\x86\x92 " + shown(c.New);  // "→"
    if (bothNumbers(c)) {
        line += " (" + signedNumber(differenceOf(c));
        // An old value of 0 has no share to give, and percentOf would divide by it.
        if (c.Old.Number != 0) line += "; " + signedNumber(percentOf(c)) + " %";
        line += ")";
    }
    if (const Verdict verdict = verdictOf(c); verdict != Verdict::None)
        line += std::string(" \xE2\x80\x93 ") + verdictText(verdict);
    for (const ValueNote& note : c.Notes) line += " \xE2\x80\x93 Hinweis " + notesText({note});
    return line;
}

std::string notesText(const std::vector<ValueNote>& notes) {
    std::string text;
    for (const ValueNote& note : notes) {
        if (!text.empty()) text += "; ";
        // A note with a file reads "NEU name:412: text", one without reads "NEU Zeile 412: text".
        const std::string place =
            note.File.empty() ? " Zeile " + std::to_string(note.Line) : " " + note.File + ":" + std::to_string(note.Line);
        text += std::string(note.Neu ? "NEU" : "ALT") + place + ": " + note.Text;
    }
    return text;
}

Comparison compareTables(const ExportTable& alt, const ExportTable& neu, const LoadNotes* altNotes,
                         const LoadNotes* neuNotes) {
    const RowIndex oldIndex(alt);
    const RowIndex newIndex(neu);
    const ValueNoteIndex oldNotes(altNotes, false);
    const ValueNoteIndex newNotes(neuNotes, true);
    const std::vector<ExportColumn> columns = mergedColumns(alt, neu);
    // Where each merged column stands in either table.
    constexpr std::size_t npos = NameIndex::npos;
    // Looked up once per column here, so the loop over the objects can index the rows directly.
    std::vector<std::size_t> oldColumn, newColumn;
    for (const ExportColumn& column : columns) {
        oldColumn.push_back(oldIndex.columnOf.first(column.Heading));
        newColumn.push_back(newIndex.columnOf.first(column.Heading));
    }
    // Declared outside the loops because before and after are references that may point to it.
    const ExportCell missing;
    Comparison result;
    // Each name once, at its first row.
    for (std::size_t row = 0; row < neu.Rows.size(); ++row) {
        const std::string& name = neu.Rows[row].front().Text;
        // The first test skips later rows of a repeated name, the second keeps only names the old
        // table lacks.
        if (newIndex.rowOf.first(name) == row && oldIndex.rowOf.first(name) == npos)
            result.Neu.push_back(listed(neu, newIndex, row));
    }
    for (std::size_t row = 0; row < alt.Rows.size(); ++row) {
        const std::string& name = alt.Rows[row].front().Text;
        if (oldIndex.rowOf.first(name) != row) continue;
        const std::size_t now = newIndex.rowOf.first(name);
        if (now == npos) {
            result.Entfernt.push_back(listed(alt, oldIndex, row));
            continue;
        }
        ChangedObject changed{name, newIndex.cell(neu, now, heading::Anzeigename).Text, {}};
        const auto& oldRow = alt.Rows[row];
        const auto& newRow = neu.Rows[now];
        // Each side keeps its own unit: when a horde changed its unit, the notes of each load are
        // searched under the unit that its file names.
        const std::string oldUnit = oldIndex.cell(alt, row, heading::Einheit).Text;
        const std::string newUnit = newIndex.cell(neu, now, heading::Einheit).Text;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // The name is what the rows were matched by, so it is not compared.
            if (columns[c].Heading == heading::Objectname || columns[c].Derived) continue;
            const ExportCell& before = oldColumn[c] == npos ? missing : oldRow[oldColumn[c]];
            const ExportCell& after = newColumn[c] == npos ? missing : newRow[newColumn[c]];
            if (same(before, after)) continue;
            ValueChange change{columns[c].Heading, before, after, columns[c].Direction, {}};
            // Both calls append to the same list, old notes first, so a note on either side is
            // enough to withhold the verdict.
            oldNotes.add(change.Notes, changed.Name, oldUnit, change.Heading, before.Line);
            newNotes.add(change.Notes, changed.Name, newUnit, change.Heading, after.Line);
            changed.Changes.push_back(std::move(change));
        }
        // An object whose compared values are all equal is left out entirely.
        if (!changed.Changes.empty()) result.Geaendert.push_back(std::move(changed));
    }
    byName(result.Neu);
    byName(result.Entfernt);
    byName(result.Geaendert);
    result.NotesAlt = altNotes ? altNotes->total() : 0;
    result.NotesNeu = neuNotes ? neuNotes->total() : 0;
    return result;
}

std::string writeComparisonMarkdown(const Comparison& comparison, const ComparisonHeader& header) {
    std::string out;
    auto line = [&out](const std::string& text) { out += text + "\n"; };
    line("# Vergleich");
    line("");
    line("- Alt: " + header.Alt);
    line("- Neu: " + header.Neu);
    std::string upgrades;
    for (const std::string& upgrade : header.Upgrades) upgrades += (upgrades.empty() ? "" : ", ") + upgrade;
    line("- Objekte: " + header.Category + "; Level " + std::to_string(header.LevelNumber) + ", Haltung " +
         header.StanceWord + ", Upgrades: " + (upgrades.empty() ? "keine" : upgrades));
    line("- Hinweise beim Laden: Alt " + std::to_string(comparison.NotesAlt) + ", Neu " +
         std::to_string(comparison.NotesNeu) +
         (comparison.NotesAlt + comparison.NotesNeu > 0
              ? " (Werte von Stellen mit Hinweis werden nicht bewertet; --pruefen nennt alle)"
              : ""));
    // Shared by the new and removed objects, which are plain lists. The changed ones are written
    // separately below, as each needs its own heading and a list of values.
    auto section = [&](const char* title, const std::vector<ListedObject>& objects) {
        line("");
        line(std::string("## ") + title);
        line("");
        if (objects.empty()) line("Keine.");
        for (const ListedObject& object : objects) line("- " + nameWithText(object.Name, object.DisplayText));
    };
    section("Neu", comparison.Neu);
    section("Entfernt", comparison.Entfernt);
    line("");
    line("## Ge\xC3\xA4ndert");
    if (comparison.Geaendert.empty()) {
        line("");
        line("Keine.");
    }
    for (const ChangedObject& object : comparison.Geaendert) {
        line("");
        line("### " + nameWithText(object.Name, object.DisplayText));
        line("");
        for (const ValueChange& change : object.Changes) line("- " + changeLine(change));
    }
    return out;
}

std::string writeComparisonCsv(const Comparison& comparison, CsvStyle style) {
    ExportTable table;
    for (const char* h : {"Abschnitt", "Objectname", "Anzeigename", "Wert", "Alt", "Neu", "Differenz", "Prozent",
                          "Bewertung", "Hinweis"})
        table.Columns.push_back({h, Better::None, false});
    // Turns an empty string into an empty cell, so a missing display text, verdict or note is not
    // written as a text value.
    auto text = [](const std::string& s) { return s.empty() ? ExportCell{} : ExportCell::text(s); };
    auto object = [&](const char* section, const std::string& name, const std::string& display) {
        std::vector<ExportCell> row{ExportCell::text(section), text(name), text(display)};
        // Pads the row to the full ten columns. The callers below write to fixed positions up to
        // 9, which would be out of bounds without it, and these positions must follow the order of
        // the headings above.
        row.resize(table.Columns.size());
        return row;
    };
    // First the notes of both loads, as the Markdown starts with them.
    std::vector<ExportCell> counts = object("Hinweise", "", "");
    counts[3] = ExportCell::text("Hinweise beim Laden");
    counts[4] = ExportCell::number(static_cast<double>(comparison.NotesAlt));
    counts[5] = ExportCell::number(static_cast<double>(comparison.NotesNeu));
    table.Rows.push_back(std::move(counts));
    for (const ListedObject& o : comparison.Neu) table.Rows.push_back(object("Neu", o.Name, o.DisplayText));
    for (const ListedObject& o : comparison.Entfernt) table.Rows.push_back(object("Entfernt", o.Name, o.DisplayText));
    for (const ChangedObject& o : comparison.Geaendert)
        for (const ValueChange& c : o.Changes) {
            // The object's name is repeated for each of its changed values, so every line can be
            // filtered or sorted by itself.
            std::vector<ExportCell> row = object("Ge\xC3\xA4ndert", o.Name, o.DisplayText);
            row[3] = ExportCell::text(c.Heading);
            row[4] = c.Old;
            row[5] = c.New;
            if (bothNumbers(c)) {
                row[6] = ExportCell::number(differenceOf(c));
                if (c.Old.Number != 0) row[7] = ExportCell::number(percentOf(c));
            }
            row[8] = text(verdictText(verdictOf(c)));
            row[9] = text(notesText(c.Notes));
            table.Rows.push_back(std::move(row));
        }
    return writeCsv(table, style);
}

Comparison compareData(const Registries& alt, const LoadNotes* altNotes, const Registries& neu,
                       const LoadNotes* neuNotes, const StringList& names, const ExportOptions& options) {
    // Both exports use the same names and options, so the differences come from the data alone.
    // The two temporary tables live until compareTables has returned.
    return compareTables(exportObjects(alt, names, options), exportObjects(neu, names, options), altNotes, neuNotes);
}
