// brumlok-report-bench <data-file> [runs]
//
// Times the evaluate action (AuswertenButton) of the real window on the
// offscreen platform: two columns, each a horde with its unit, all
// categories on. The data file is loaded once without the window; the
// pairs are the first and the last horde of the file whose horde and unit
// both have levels and upgrades and whose unit has a weapon, so the
// evaluation does everything a real one does.

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/form1.h"
#include "loader/load.h"
#include "model/lookups.h"
#include "model/registries.h"
#include "window_bench.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: %s <Datendatei> [Läufe]\n", argv[0]);
        return 2;
    }
    const std::string file = std::filesystem::absolute(argv[1]).string();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 51;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    // The window works in the current directory; give it a Variablen folder.
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "brumlok-report-bench";
    std::filesystem::create_directories(work / "Variablen" / "Kopien");
    std::filesystem::copy_file(BRUMLOK_TEMPLATE_DIR "/NuggetList.txt", work / "Variablen" / "NuggetList.txt",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::current_path(work);

    try {
        QApplication app(argc, argv);
        NoBoxes boxes;
        setDialogs(&boxes);

        TForm1 form;
        form.startTimer->stop();
        form.show();
        QCoreApplication::processEvents();
        // Loaded as at start, with the name lists the typed names read.
        form.loadDataSource(file);
        if (!form.waitForWork(600000)) throw std::runtime_error("Die Ladung endet nicht.");
        const auto [first, second] = firstAndLastPair(form.data());
        putInColumns(form, first, second);

        form.AuswertenButton();  // the first run builds the name indexes
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            QCoreApplication::processEvents();
            QElapsedTimer clock;
            clock.start();
            form.AuswertenButton();
            times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        std::printf("Objekte: %zu, Paare: %s/%s (Upgrades %d) und %s/%s (Upgrades %d)\n", form.data().ObjectList.size(),
                    first.horde.c_str(), first.unit.c_str(), form.firstUpgrades->count(), second.horde.c_str(),
                    second.unit.c_str(), form.secondUpgrades->count());
        std::printf("Zeilen der Berichte: Spalte 1 %d + %d, Spalte 2 %d + %d\n", form.firstUnitValues->blockCount(),
                    form.firstUnitBonuses->blockCount(), form.secondUnitValues->blockCount(), form.secondUnitBonuses->blockCount());
        std::printf("AuswertenButton, %d Läufe: Median %.2f ms, Min %.2f ms, Max %.2f ms\n", runs, median,
                    times.front(), times.back());
        std::printf("ERGEBNIS\t%.3f\t%.3f\t%.3f\n", median, times.front(), times.back());
        setDialogs(nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
