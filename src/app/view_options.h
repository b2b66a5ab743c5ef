#pragma once
// The window's choices as one value, read from its controls in one place:
// what the report, the export, the table of all units and the list of
// changes evaluate with.

#include <string>

#include "report/export.h"
#include "report/report.h"

struct ViewOptions {
    int level = 0;   // from 0
    int stance = 1;  // 0 offensive, 1 normal, 2 defensive
    // The upgrades checked (and offered) for unit 1.
    StringList upgrades;
    Categories categories;
    bool firstIsHorde = false;
    bool secondIsHorde = false;

    // The options of a row of the export and of the table.
    ExportOptions exportOptions() const {
        ExportOptions options;
        options.Level = level;
        options.Stance = stance;
        options.Upgrades = upgrades;
        return options;
    }
    // "Level 2, Haltung Offensiv, Upgrades: A, B", as the list of changes
    // names what it compared.
    std::string describe() const {
        std::string text = "Level " + std::to_string(level + 1) + ", Haltung " + stanceWord(stance);
        for (std::size_t i = 0; i < upgrades.size(); ++i) text += (i == 0 ? ", Upgrades: " : ", ") + upgrades[i];
        return text;
    }
};
