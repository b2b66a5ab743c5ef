// The notes of the last load: the button that counts them and the window
// that lists them.
#include <QPushButton>

#include "app/form1.h"
#include "app/guard.h"
#include "app/notes_window.h"
#include "loader/notes.h"

void TForm1::buildNotesButton() {
    // In the middle column right above "Laden Optimieren": both concern the
    // load (placed by buildWindow).
    notesButton = new QPushButton(QStringLiteral("Hinweise (0)"));
    notesButton->setToolTip(QStringLiteral("Stellen der Datei, die der Loader stillschweigend \xC3\xBC" "bergeht: Namen, "
                                        "die ins Leere zeigen, und Werte, die als 0 gelesen werden"));
    notesButton->setEnabled(false);
    connect(notesButton, &QPushButton::clicked, this, &TForm1::notesButtonClick);
}

void TForm1::notesButtonClick() {
    runGuarded([this] {
        if (!NotesWindow) NotesWindow = new TNotesWindow(this);
        NotesWindow->setNotes(loadedData()->notes);
        NotesWindow->show();
        NotesWindow->raise();
        NotesWindow->activateWindow();
    });
}

void TForm1::notesLoaded(std::shared_ptr<const LoadNotes> notes) {
    const std::size_t total = notes ? notes->total() : 0;
    notesButton->setText(QStringLiteral("Hinweise (%1)").arg(total));
    notesButton->setEnabled(total > 0);
    if (NotesWindow) NotesWindow->setNotes(std::move(notes));
}
