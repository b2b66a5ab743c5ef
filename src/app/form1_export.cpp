// "Exportieren": the values of every unit, horde and hero as a CSV file for
// German spreadsheets, computed by the report exactly as the command line's
// export does, with the options the window shows.
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QComboBox>

#include <map>

#include "app/check_list.h"
#include "app/command_line.h"
#include "app/dialogs.h"
#include "app/form1.h"
#include "app/guard.h"
#include "loader/text_file.h"
#include "report/export.h"

namespace {

// Below this many objects an export is over before a progress bar could
// tell anything.
constexpr std::size_t kProgressFromObjects = 1000;

// Hints beyond this many would make the box taller than the screen.
constexpr std::size_t kShownHints = 10;

}  // namespace

void TForm1::buildExport() {
    // Below the categories in the middle column (placed by buildWindow).
    exportButton = new QPushButton(QStringLiteral("Exportieren"));
    exportButton->setToolTip(QStringLiteral(
        "Schreibt die Werte aller Einheiten, Horden und Helden mit dem gewählten Level, der Stance und den "
        "angekreuzten Upgrades der ersten Einheit als CSV-Datei."));
    connect(exportButton, &QPushButton::clicked, this, &TForm1::exportButtonClick);
}

void TForm1::exportButtonClick() {
    runGuarded(
        [this] {
            if (data().ObjectList.empty()) {
                dialogs().message(QStringLiteral("Es sind keine Objecte geladen, die exportiert werden könnten."));
                return;
            }
            const QString path = dialogs().saveFileName(QStringLiteral("Exportieren"), QStringLiteral("Export.csv"),
                                                        QStringLiteral("CSV-Dateien (*.csv);;Alle Dateien (*)"));
            if (path.isEmpty()) return;
            const ExportTable table = Exportieren(path);
            QString text = QStringLiteral("Der Export wurde gespeichert:\r\n%1\r\n(%2 Objecte)")
                               .arg(path)
                               .arg(static_cast<qulonglong>(table.Rows.size()));
            const StringList& hints = table.Messages;
            if (!hints.empty()) text += QStringLiteral("\r\n\r\nHinweise:");
            for (std::size_t i = 0; i < hints.size() && i < kShownHints; ++i)
                text += QStringLiteral("\r\n") + QString::fromStdString(hints[i]);
            if (hints.size() > kShownHints)
                text += QStringLiteral("\r\n… und %1 weitere").arg(static_cast<qulonglong>(hints.size() - kShownHints));
            dialogs().message(text);
        },
        [this] { hideProgressAfterError(); });
}

ExportTable TForm1::Exportieren(const QString& path) {
    refuseDataInUse(data(), path);
    // The objects of the lists of the data in place, as the name edits offer them.
    const SharedData data = loadedData();
    const StringList names = categoryObjects(data->lists, kDefaultCategory);
    const ExportOptions options = viewOptions().exportOptions();

    const bool showProgress = names.size() >= kProgressFromObjects;
    if (showProgress) {
        progressBar->show();
        progressBar->setValue(0);
    }
    ExportTable table = exportObjects(data->registries, names, options, [this, showProgress](int position) {
        if (showProgress) progressBar->setValue(position);
    });
    ExportHeader settings;
    settings.DataFile = dataSource_;
    settings.LevelNumber = options.Level + 1;
    settings.StanceWord = stanceWord(options.Stance);
    settings.Upgrades = options.Upgrades;
    writeFile(path.toStdString(), writeCsv(table, CsvStyle::German, &settings));
    progressBar->hide();
    return table;
}
