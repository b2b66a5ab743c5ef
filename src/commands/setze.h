#pragma once
// The command line's what-if edits: "--setze NAME=WERT" put into the data
// files' own bytes, for a load of the edited data and for the patch. The
// files on disk stay as they are.
//
//     KeptRegistries kept;
//     const SettingEdits edits = applySettings(load, {"GONDOR_FIGHTER_HEALTH=250"}, &kept);
//     load.editedFiles = &edits.Bytes;

#include <string>
#include <vector>

#include "commands/export_file.h"
#include "edit/edit_list.h"
#include "loader/data_source.h"

struct SettingEdits {
    EditList List;
    // The edited bytes of every changed file, by absolute path.
    FileBytes Bytes;
    // The folder the patch's paths are relative to: the mod's folder, or a
    // single data file's own folder.
    std::string BaseFolder;
    // One German line for each setting that a later one of the same place
    // replaced.
    std::vector<std::string> Replaced;
    // One German line for each setting whose decimal comma was read as a
    // point ("2,5" written as "2.5").
    std::vector<std::string> CommaRead;
    // One German line for each value the game cannot mean (a negative
    // health, a percentage below -100 %): taken all the same.
    std::vector<std::string> Warnings;
};

// Loads `load.dataFile` as it is, finds the place of each "NAME=WERT" (a
// later one of the same place wins, and Replaced says so) and checks the new value as the loader
// reads it. Throws EditError with the German reason for a wrong setting (an
// unknown name, with the nearest names the data have, an inherited key, a
// value the loader cannot read), and
// LoadFailure when the data cannot be loaded. The unedited registries go to
// `keep` when given.
SettingEdits applySettings(const LoadOptions& load, const std::vector<std::string>& settings,
                           KeptRegistries* keep = nullptr);
