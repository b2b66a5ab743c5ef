/*
 * Runs one load and turns its outcome into text and an exit code. The load fills `notes` through a
 * pointer; they are printed only once it has returned, so a thrown error leaves `out` untouched.
 */
#include "loader/check_command.h"

#include <exception>
#include <ostream>

#include "loader/load.h"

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
    try {
        loadData(options);
    } catch (const LoadError& e) {
        err << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        // Unlike a LoadError, whose text stands alone, other exceptions get the file's name.
        err << "Fehler beim Laden von \"" << options.dataFile << "\": " << germanText(e) << "\n";
        return 2;
    }
    out << notesHeading(notes) << "\n";
    for (const LoadNote& note : notes.notes()) out << noteLine(note) << "\n";
    out.flush();
    return notes.total() == 0 ? 0 : 1;
}
