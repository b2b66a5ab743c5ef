#pragma once
// The program's own settings file: line 1 remembers the data file in use,
// later lines hold options such as the language of a mod's string tables.

#include <string>
#include <vector>

#include "loader/data_file.h"

inline const std::string kSettingsFile = kVariablen + "Einstellungen.txt";

// Line 1 of the settings file; throws a clear error when the file is
// missing or holds no line.
std::vector<std::string> readSettings();
std::string settingsPath(const std::vector<std::string>& settings);
// The value of a later line "Sprache=german": the language folder of a mod
// folder's string tables; empty when there is none.
std::string settingsLanguage(const std::vector<std::string>& settings);
// Replaces line 1 and writes the whole file back; the other lines stay.
void writeSettingsPath(const std::string& path);
