#include "commands/check.h"

#include <exception>
#include <ostream>

#include "loader/load.h"
#include "loader/loaded_files.h"

int Pruefen(const std::string& dataFile, std::ostream& out, std::ostream& err, const std::string& language,
            const FileBytes* edited) {
    LoadNotes notes;
    LoadOptions options;
    options.dataFile = dataFile;
    options.language = language;
    options.notes = &notes;
    options.editedFiles = edited;
    // A build script checks what it ships: the file itself, never a copy.
    options.useCopy = false;
    LoadResult loaded;
    try {
        loaded = loadDataWithReport(options);
    } catch (const LoadError& e) {
        err << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        err << "Fehler beim Laden von \"" << options.dataFile << "\": " << germanText(e) << "\n";
        return 2;
    }
    // The lists and the notes file only serve later work; the check itself
    // is complete without them.
    std::string unwritten;
    writeLoadFiles(options.variablen, loaded.lists, &notes, filesOfLoad(*loaded.data, loaded.fileRead), &unwritten);
    if (!unwritten.empty()) err << "Hinweis: " << unwritten << "\n";
    out << notesHeading(notes) << "\n";
    for (const LoadNote& note : notes.notes()) out << noteLine(note) << "\n";
    out.flush();
    return notes.total() == 0 ? 0 : 1;
}
