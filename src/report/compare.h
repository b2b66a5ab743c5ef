#pragma once
// What changed between two versions of a data file, as patch notes: the
// export tables of both versions matched by object name.
//
//     const Comparison changes = compareTables(exportObjects(alt, ...), exportObjects(neu, ...));
//     std::string notes = writeComparisonMarkdown(changes, header);

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "report/export.h"

// A load note at the place a value comes from: a value read as 0, a name
// that names nothing. The value says nothing about the unit then.
struct ValueNote {
    bool Neu = false;  // in the new file, else in the old one
    std::size_t Line = 0;
    std::string File;  // the file of the line in a folder; empty for the data file
    std::string Text;  // the note's text, without the object when it is the row's own
};

// The notes of one load that values of the report can come from, by the
// object they stand at. Notes that only inform are left out: they take no
// verdict away.
class ValueNoteIndex {
public:
    // `neu`: the notes are of the new file of a comparison.
    ValueNoteIndex(const LoadNotes* notes, bool neu);
    // Adds the notes on the value under `heading` of `object`'s row: its
    // own, or where `unit` (a horde's unit) gives that value, the unit's,
    // and the horde's own note on a unit it does not find; and the notes on
    // that value at `line`, the line it was read from (a parent's line,
    // for a value a child inherits).
    void add(std::vector<ValueNote>& out, const std::string& object, const std::string& unit,
             const std::string& heading, LineNo line = 0) const;

private:
    bool neu_ = false;
    std::unordered_multimap<std::string_view, const LoadNote*> notes_;
    std::unordered_multimap<LineNo, const LoadNote*> byLine_;
};

// One value that differs: numbers by at least 1e-9, texts at all, or a
// value present on one side only.
struct ValueChange {
    std::string Heading;
    ExportCell Old;
    ExportCell New;
    Better Direction = Better::None;
    std::vector<ValueNote> Notes;
};

enum class Verdict { None, Improvement, Weakening };

// Improvement or weakening by the direction of the value; none for texts,
// for a value missing on one side and for a value with a load note.
Verdict verdictOf(const ValueChange& change);

// "Bauzeit: 20 → 25 (+5; +25 %) – Verschlechterung"; without the share when
// the old value is 0, without the difference when a side is no number
// ("–" stands for a missing value), without the verdict when there is none.
// Notes follow instead of a verdict: "– Hinweis NEU Zeile 412: ...".
std::string changeLine(const ValueChange& change);
// "NEU Zeile 412: ..." for each note, joined by "; ".
std::string notesText(const std::vector<ValueNote>& notes);

struct ListedObject {
    std::string Name;
    std::string DisplayText;
};

struct ChangedObject {
    std::string Name;
    std::string DisplayText;  // the new one
    std::vector<ValueChange> Changes;  // in column order
};

// Each section ordered by object name (byte order).
struct Comparison {
    std::vector<ListedObject> Neu;
    std::vector<ListedObject> Entfernt;
    std::vector<ChangedObject> Geaendert;
    // The report's messages of either file, each after the file's name.
    StringList Messages;
    // How many notes the load of either file found.
    std::size_t NotesAlt = 0;
    std::size_t NotesNeu = 0;
};

// Objects are matched by name only, never by display text or position. A
// value is matched to the notes of its file by object (the row's object,
// or a horde's unit) and by the key its value comes from.
Comparison compareTables(const ExportTable& alt, const ExportTable& neu, const LoadNotes* altNotes = nullptr,
                         const LoadNotes* neuNotes = nullptr);

// Two sets of registries with the same objects (the data as loaded and
// with what-if edits), exported with the same options for the objects
// `names` and compared.
Comparison compareData(const Registries& alt, const LoadNotes* altNotes, const Registries& neu,
                       const LoadNotes* neuNotes, const StringList& names, const ExportOptions& options);

struct ComparisonHeader {
    std::string Alt;  // the files as given
    std::string Neu;
    std::string Category;
    int LevelNumber = 1;
    std::string StanceWord;
    StringList Upgrades;
};

std::string writeComparisonMarkdown(const Comparison& comparison, const ComparisonHeader& header);
// One line per new or removed object and per changed value:
// Abschnitt, Objectname, Anzeigename, Wert, Alt, Neu, Differenz, Prozent, Bewertung.
std::string writeComparisonCsv(const Comparison& comparison, CsvStyle style);
