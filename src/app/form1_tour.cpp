// The optimized copy and the guided tour.
#include "app/form1.h"

#include <QProgressBar>

#include "app/dialogs.h"
#include "app/guard.h"
#include "loader/optimize.h"
#include "model/registries.h"

void TForm1::Button12Click() {
    runGuarded([this] { Optimieren(); }, [this] { hideProgressAfterError(); });
}

void TForm1::Button13Click() {
    runGuarded([this] { Hilfe(); });
}

void TForm1::Optimieren() {
    ProgressBar1->setValue(0);
    // Asks for the file if the remembered one is gone; the label shows the
    // copy only from the next call on.
    Dateipfad();
    ProgressBar1->show();
    OptimizeOptions options;
    options.dataFile = Datei;
    // The loaded data stay as they are: the copy is read by the next load.
    writeOptimizedCopy(options, [this](int position) { ProgressBar1->setValue(position); });
    dialogs().message(QStringLiteral("Es wurde erfolgreich eine optimierte Kopie erstellt.\r\n"
                                     "Solange exakt die selbe Datei ausgewählt ist, wird automatisch die Kopie "
                                     "genommen."));
    ProgressBar1->hide();
}

void TForm1::Hilfe() {}
