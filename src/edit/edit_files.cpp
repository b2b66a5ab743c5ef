#include "edit/edit_files.h"

#include <set>

#include "edit/unified_diff.h"
#include "loader/platform.h"
#include "loader/text_file.h"

namespace {

bool sameFile(const SourceStamp& now, const SourceStamp& atLoad) {
    return now.Size == atLoad.Size && now.Time == atLoad.Time && atLoad.Time != 0;
}

EditError changedSinceLoad(const std::string& path, const std::string& consequence) {
    return EditError("Die Datei \"" + path + "\" wurde seit dem Laden ge\xC3\xA4ndert" + consequence + " Bitte neu laden.");
}

}  // namespace

std::string readAsLoaded(const SourceStamp& atLoad) {
    const std::string& path = atLoad.Path;
    const char* consequence = ": die ge\xC3\xA4nderten Werte h\xC3\xA4tten andere Zeilen.";
    if (!sameFile(stampOf(path), atLoad)) throw changedSinceLoad(path, consequence);
    std::string bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const FileError& e) {
        throw EditError(e.what());
    }
    // Changed while it was read.
    if (bytes.size() != atLoad.Size || !sameFile(stampOf(path), atLoad)) throw changedSinceLoad(path, consequence);
    return bytes;
}

std::string readForEdit(const Registries& data, const std::string& file, SourceStamp& stamp) {
    if (!data.Lines) {
        SourceStamp atLoad = data.Source;
        atLoad.Copy = false;
        std::string bytes = readAsLoaded(atLoad);
        stamp = atLoad;
        return bytes;
    }
    // A folder's load keeps one stamp for all its files: the sum of their
    // sizes and the latest modification among them.
    const char* consequence = ": die ge\xC3\xA4nderten Werte h\xC3\xA4tten andere Zeilen.";
    stamp = stampOf(file);
    if (stamp.Time == 0 || stamp.Time > data.Source.Time) throw changedSinceLoad(file, consequence);
    std::string bytes;
    try {
        bytes = readWholeFile(file);
    } catch (const FileError& e) {
        throw EditError(e.what());
    }
    if (!(stampOf(file) == stamp) || bytes.size() != stamp.Size) throw changedSinceLoad(file, consequence);
    return bytes;
}

FileBytes editedFileBytes(const EditList& edits) {
    // Each edited file's bytes made once: a data file may be 30 MB.
    FileBytes bytes;
    std::set<std::string> seen;
    for (const ValueEdit& edit : edits.edits()) {
        if (!seen.insert(edit.File).second) continue;
        std::string edited = edits.editedBytes(edit.File);
        if (edited != edits.loadedBytes(edit.File)) bytes.emplace(edit.File, std::move(edited));
    }
    return bytes;
}

void savePatch(const EditList& edits, const std::string& baseFolder, const std::string& patchFile) {
    writeFile(patchFile, unifiedDiff(edits, baseFolder));
}

std::vector<std::string> writeEdits(EditList& edits) {
    const std::vector<std::string> files = edits.changedFiles();
    const char* nothing = "; es wurde nichts geschrieben.";
    for (const std::string& path : files) {
        if (!sameFile(stampOf(path), edits.stampAtLoad(path))) throw changedSinceLoad(path, nothing);
        std::string now;
        try {
            now = readWholeFile(path);
        } catch (const FileError& e) {
            throw EditError(std::string(e.what()) + " Es wurde nichts geschrieben.");
        }
        // Size and time can stay the same across a change (a file system
        // with coarse times, a tool that sets the time back).
        if (now != edits.loadedBytes(path)) throw changedSinceLoad(path, nothing);
        // The new bytes replace the file under this one name: its other names
        // would keep the old bytes. Written in place instead, a failure on the
        // way would leave the file half written under every name.
        platform::FileIdentity identity;
        if (platform::fileIdentity(path, identity) && identity.links > 1)
            throw EditError("Die Datei \"" + path + "\" hat " + std::to_string(identity.links) +
                            " Namen (feste Verkn\xC3\xBCpfung, Hardlink): Geschrieben w\xC3\xBCrde sie von den "
                            "anderen Namen getrennt, die die alten Werte behielten. Es wurde nichts geschrieben.");
    }
    std::vector<std::string> written;
    for (const std::string& path : files) {
        try {
            writeFile(path, edits.editedBytes(path));
        } catch (const FileError& e) {
            std::string text = e.what();
            if (written.empty()) {
                text += " Es wurde nichts geschrieben.";
            } else {
                text += " Schon geschrieben:";
                for (const std::string& w : written) text += " \"" + w + "\"";
                text += ".";
            }
            throw EditError(text);
        }
        edits.markWritten(path, stampOf(path));
        written.push_back(path);
    }
    return written;
}
