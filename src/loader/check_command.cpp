#include "loader/check_command.h"

#include <exception>
#include <ostream>
#include <string_view>

#include "loader/load.h"

bool isCheckCommand(int argc, const char* const* argv) {
    return argc > 1 && std::string_view(argv[1]) == kCheckOption;
}

int Pruefen(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    if (argc != 3 || std::string_view(argv[2]).empty()) {
        err << "Aufruf: brumlok-searcher " << kCheckOption << " DATEI\n"
            << "L\xC3\xA4" "dt DATEI mit dem Ordner Variablen des Arbeitsverzeichnisses und nennt die Hinweise.\n"
            << "Ende mit 0 ohne Hinweise, 1 mit Hinweisen, 2 wenn die Datei nicht geladen werden kann.\n";
        return 2;
    }
    LoadNotes notes;
    LoadOptions options;
    options.dataFile = argv[2];
    options.notes = &notes;
    // A build script checks what it ships: the file itself, never a copy.
    options.useCopy = false;
    try {
        loadData(options);
    } catch (const LoadError& e) {
        err << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        err << "Fehler beim Laden von \"" << options.dataFile << "\": " << germanText(e) << "\n";
        return 2;
    }
    out << notesHeading(notes) << "\n";
    for (const LoadNote& note : notes.notes()) out << noteLine(note) << "\n";
    out.flush();
    return notes.total() == 0 ? 0 : 1;
}
