/*
 * Gathers the paths a load read and keeps an output from landing on one of them. Files are
 * compared by the identity the file system gives, not by their spelling. The refusal builds on
 * that search and throws when it names a file.
 */
#include "loader/loaded_files.h"

#include "loader/platform.h"
#include "loader/text_file.h"

std::vector<std::string> filesOfLoad(const Registries& data, const std::string& fileRead) {
    std::vector<std::string> files;
    if (data.Lines) {
        files = data.Lines->Absolute;
        files.insert(files.end(), data.Lines->Tables.begin(), data.Lines->Tables.end());
    }
    // The data file; for a folder the folder itself.
    if (!data.Source.Path.empty()) files.push_back(data.Source.Path);
    if (!fileRead.empty()) files.push_back(fileRead);
    return files;
}

std::string loadedFileAt(const std::string& output, const std::vector<std::string>& loaded) {
    platform::FileIdentity out;
    if (!platform::fileIdentity(output, out)) return {};
    // A loaded file whose identity cannot be had is passed over, and the search goes on.
    for (const std::string& file : loaded) {
        platform::FileIdentity identity;
        if (platform::fileIdentity(file, identity) && identity.sameFile(out)) return file;
    }
    return {};
}

void refuseLoadedFile(const std::string& output, const std::vector<std::string>& loaded) {
    const std::string file = loadedFileAt(output, loaded);
    if (file.empty()) return;
    // A match under another spelling names both paths, since the user would not recognize the
    // loaded file in the output's.
    const std::string what = file == output ? " wurde geladen" : " ist die geladene Datei \"" + file + "\"";
    throw FileError("Die Datei \"" + output + "\"" + what + " und wird nicht \xC3\xBC" "berschrieben.");
}
