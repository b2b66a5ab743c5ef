/*
 * Treats the settings file as a list of lines whose index decides their meaning. The two getters
 * only interpret a list already read, while the writer goes through the disk itself.
 */
#include "app/settings.h"

#include <string_view>

#include "loader/line_text.h"
#include "loader/text_file.h"
#include "model/text.h"

std::vector<std::string> readSettings() {
    std::vector<std::string> lines = readTextLines(kSettingsFile);
    if (lines.empty())
        throw FileError("Die Einstellungsdatei \"" + kSettingsFile +
                        "\" ist leer. Ihre erste Zeile muss den Pfad der Spieldatei enthalten (sie darf leer sein).");
    return lines;
}

std::string settingsLanguage(const std::vector<std::string>& settings) {
    constexpr std::string_view key = "Sprache=";
    // Starts at 1 so that a path is never taken for an option; the first match wins.
    for (std::size_t i = 1; i < settings.size(); ++i)
        if (settings[i].compare(0, key.size(), key) == 0) return std::string(trim(std::string_view(settings[i]).substr(key.size())));
    return {};
}

std::string settingsPath(const std::vector<std::string>& settings) {
    // Saved by an editor on a German Windows, the line may be Windows-1252.
    std::string path;
    // at() throws std::out_of_range on an empty list, which readSettings never returns.
    toUtf8(settings.at(0), path);
    return path;
}

void writeSettingsPath(const std::string& path) {
    // Read afresh, so the options on disk are kept; an empty file throws before anything is
    // written.
    std::vector<std::string> lines = readSettings();
    lines[0] = path;
    writeTextLines(kSettingsFile, lines);
}
