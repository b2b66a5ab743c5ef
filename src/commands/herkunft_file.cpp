#include "commands/herkunft_file.h"

#include "loader/data_source.h"
#include "loader/text_file.h"

void addSourceLines(Herkunft& h, const Registries& data, const FileBytes* edited) {
    if (h.File.empty()) return;
    if (data.Lines) {
        // A folder or a file with #include lines: read the same way again.
        SourceText now;
        try {
            now = readDataSource(h.File, data.Lines->Language, edited);
        } catch (const FileError&) {
            h.Warning = "\"" + h.File + "\" kann nicht gelesen werden: die Zeilen werden nicht gezeigt.";
            return;
        }
        SourceStamp stamp = now.stamp;
        stamp.Copy = data.Source.Copy;
        if (stamp != data.Source) {
            h.Warning = "\"" + h.File +
                        "\" wurde seit dem Laden ge\xC3\xA4ndert: die Zeilen werden nicht gezeigt. Bitte neu laden.";
            return;
        }
        addSourceLines(h, data, splitLineViews(now.view()));
        return;
    }
    SourceStamp now = stampOf(h.File);
    now.Copy = data.Source.Copy;
    if (now != data.Source || data.Source.Size == 0) {
        h.Warning = "Die Datei \"" + h.File +
                    "\" wurde seit dem Laden ge\xC3\xA4ndert (oder ist nicht lesbar): die Zeilen werden nicht gezeigt. "
                    "Bitte neu laden.";
        return;
    }
    // Only the lines the steps name are copied out of the file's bytes.
    std::string read;
    std::string_view bytes;
    try {
        const auto replaced = edited ? edited->find(sourceFileKey(h.File)) : FileBytes::const_iterator();
        if (edited && replaced != edited->end()) {
            bytes = replaced->second;
        } else {
            read = readWholeFile(h.File);
            bytes = read;
        }
    } catch (const FileError&) {
        h.Warning = "Die Datei \"" + h.File + "\" kann nicht gelesen werden: die Zeilen werden nicht gezeigt.";
        return;
    }
    addSourceLines(h, data, splitLineViews(bytes));
}
