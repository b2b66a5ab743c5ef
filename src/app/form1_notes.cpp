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
    Button14 = new QPushButton(QStringLiteral("Hinweise (0)"));
    Button14->setToolTip(QStringLiteral("Stellen der Datei, die der Loader stillschweigend \xC3\xBC" "bergeht: Namen, "
                                        "die ins Leere zeigen, und Werte, die als 0 gelesen werden"));
    Button14->setEnabled(false);
    connect(Button14, &QPushButton::clicked, this, &TForm1::Button14Click);
}

void TForm1::Button14Click() {
    runGuarded([this] {
        if (!NotesWindow) NotesWindow = new TNotesWindow(this);
        NotesWindow->setNotes(notes_);
        NotesWindow->show();
        NotesWindow->raise();
        NotesWindow->activateWindow();
    });
}

void TForm1::notesLoaded(std::shared_ptr<const LoadNotes> notes) {
    notes_ = std::move(notes);
    const std::size_t total = notes_ ? notes_->total() : 0;
    Button14->setText(QStringLiteral("Hinweise (%1)").arg(total));
    Button14->setEnabled(total > 0);
    if (NotesWindow) NotesWindow->setNotes(notes_);
}
