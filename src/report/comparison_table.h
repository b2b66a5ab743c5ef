#pragma once
// The comparison of the two report columns, one row per value: what the
// window's table shows beside the two units' panes. It is made from the
// very reports the panes are written from, so both always agree.
//
//     const ComparisonTable table = comparisonTable(reports[0], reports[1], shown);
//     for (const ComparisonRow& row : table.Rows) ...  // row.Cells, row.Marks
//
// Which value is better follows the export's direction table (directionOf):
// more health is better, more cost worse; texts are shown, not judged.

#include <array>
#include <string>
#include <vector>

#include "report/compare.h"
#include "report/export.h"
#include "report/report.h"

// How a side's value stands against the other side's.
enum class Standing { None, Better, Worse };

struct ComparisonRow {
    // What the value is: "Baukosten", "Schaden SLASH", "Horde: Leben", ...
    std::string Label;
    // The values of unit 1 and unit 2; empty where a side shows none.
    ExportCell One;
    ExportCell Two;
    Better Direction = Better::None;
    // Unit 2 - unit 1, only when both are numbers. The share is of unit 1's
    // value, in percent to two decimals, and absent where that is 0.
    bool HasDifference = false;
    double Difference = 0;
    bool HasPercent = false;
    double Percent = 0;
    // Unit 1's and unit 2's standing: one better, the other worse, or
    // neither when the values are equal, not numbers or not judged.
    std::array<Standing, 2> Marks{Standing::None, Standing::None};
    // The load notes at the places unit 1's and unit 2's values come from.
    // A value with one says nothing about its unit: the row is not judged.
    std::array<std::vector<ValueNote>, 2> Notes;
    // The texts of the table's columns: the label, unit 1, unit 2, the
    // difference, the share. A better value ends in " ▲", a worse in " ▼".
    std::array<std::string, 5> Cells;
};

struct ComparisonTable {
    // The column captions: "Wert", the names of both columns' primary
    // objects ("Einheit 1", "Einheit 2" where none was found), "Differenz",
    // "Differenz %".
    std::array<std::string, 5> Headings;
    std::vector<ComparisonRow> Rows;
};

// The rows of the values the panes print under `shown`, in the panes'
// order: cost, build time, command points, health, armor, speed, damage per
// type, attack duration, attack range, crush damage; then, where a column
// is a horde with its unit, its member slots and the horde's totals
// (slots x health, slots x damage per type), empty on a side that shows a
// unit alone. A row that neither side has a value for is left out.
// `notes`, when given, are those of the load both reports come from.
ComparisonTable comparisonTable(const ColumnReport& one, const ColumnReport& two, const Categories& shown,
                                const ValueNoteIndex* notes = nullptr);
