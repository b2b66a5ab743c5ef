// brumlok-edit-bench <data-file> [runs]
//
// Times a what-if edit in the real window on the offscreen platform, until
// every view shows it. The window loads the file as at start, shows two
// columns side by side (each a horde with its unit, as bench/report picks
// them), has the Herkunft page of column 1 on show and the table of all
// units open. Each run changes the value of one Herkunft line (a macro's,
// or else the first number the page can change) to a new number, the
// original +1 and +2 in turns, so that every run differs from the file and
// loads the edited lines; it measures
//   (a) from herkunftEdit until editsShown: the load of the edited lines
//       on the worker, then both columns, their Herkunft and the comparison
//       table refreshed;
//   (b) from editsShown until the table of all units has its new rows
//       (tableReady).
// (a) is split into the call itself, the wait until the worker's result
// reaches the window (the last call-out of a future before editsShown) and
// the rest, which the window's own thread spends putting the data in place
// and refreshing the views. A 1 ms timer records the event loop's longest
// wait meanwhile. After (a) the Herkunft line must show the new value, or
// the bench stops with an error: it measures only what reached the views.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/unit_table_window.h"
#include "loader/heap.h"
#include "model/registries.h"
#include "window_bench.h"
#include "working_folder.h"

namespace {

// The moment the last result of a future reached the user-interface thread:
// for the window's worker, the end of the load of the edited lines.
class CallOutClock : public QObject {
public:
    CallOutClock(const QElapsedTimer& clock, const qint64& shownAt) : clock_(clock), shownAt_(shownAt) {}
    qint64 last = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The table's rows, computed after editsShown, do not count.
        if (shownAt_ < 0 && event->type() == QEvent::FutureCallOut && qobject_cast<QFutureWatcherBase*>(watched))
            last = clock_.nsecsElapsed();
        return false;
    }

private:
    const QElapsedTimer& clock_;
    const qint64& shownAt_;
};

// The editable Herkunft line of column 1 to change: a macro's if there is
// one, else the first whose value is a whole number.
int editableRow(TForm1& form) {
    int fallback = -1;
    for (int row = 0; row < form.firstHerkunft->count(); ++row) {
        bool number = false;
        form.herkunftValue(0, row).toLongLong(&number);
        if (!number) continue;
        if (form.firstHerkunft->item(row)->text().contains(QStringLiteral("Makro"))) return row;
        if (fallback < 0) fallback = row;
    }
    return fallback;
}

double ms(qint64 nanoseconds) { return static_cast<double>(nanoseconds) / 1e6; }

struct Stats {
    double median, min, max;
};

Stats stats(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: %s <Datendatei> [Läufe]\n", argv[0]);
        return 2;
    }
    // As the program does it, before any thread is started.
    shareOneHeapAmongThreads();
    const std::string file = std::filesystem::absolute(argv[1]).string();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    try {
        WorkingFolder folder;
        QApplication app(argc, argv);
        NoBoxes boxes;
        setDialogs(&boxes);

        TForm1 form;
        form.startTimer->stop();
        form.show();
        QCoreApplication::processEvents();
        // The load as at start, on the window's worker.
        form.loadDataSource(file);
        if (!form.waitForWork(600000)) throw std::runtime_error("Die Ladung endet nicht.");

        const auto [first, second] = firstAndLastPair(form.data());
        putInColumns(form, first, second);
        form.AuswertenButton();
        form.firstUnitPages->setCurrentIndex(form.firstUnitPages->count() - 1);
        QCoreApplication::processEvents();

        QElapsedTimer clock;
        qint64 shownAt = -1;
        qint64 tableAt = -1;
        QEventLoop waiting;
        QObject::connect(&form, &TForm1::editsShown, [&] { shownAt = clock.nsecsElapsed(); });

        form.unitTableButtonClick();
        if (!form.UnitTable) throw std::runtime_error("Die Tabelle aller Einheiten ist nicht aufgegangen.");
        QObject::connect(form.UnitTable, &TUnitTableWindow::tableReady, [&] {
            tableAt = clock.nsecsElapsed();
            waiting.quit();
        });
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, &waiting, &QEventLoop::quit);
        clock.start();
        giveUp.start(600000);
        // A table of few rows is computed at once, before the connection.
        if (form.UnitTable->CountLabel->text().startsWith(QStringLiteral("Wird berechnet"))) waiting.exec();
        else tableAt = 0;
        if (tableAt < 0) throw std::runtime_error("Die Tabelle aller Einheiten wird nicht fertig.");
        const double firstTable = ms(tableAt);

        const int row = editableRow(form);
        if (row < 0) throw std::runtime_error("Die Herkunft von Spalte 1 hat keine Zeile mit einer Zahl, die sich ändern lässt.");
        const QString stepText = form.firstHerkunft->item(row)->text().trimmed();
        const long long original = form.herkunftValue(0, row).toLongLong();

        // The event loop's longest wait: the window must not stand still.
        QElapsedTimer sinceTick;
        qint64 longestWait = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestWait = std::max(longestWait, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        CallOutClock callOuts(clock, shownAt);
        app.installEventFilter(&callOuts);

        std::printf("Objekte: %zu, Spalten: %s/%s und %s/%s, Tabelle: %d Zeilen (erste Berechnung %.0f ms)\n",
                    form.data().ObjectList.size(), first.horde.c_str(), first.unit.c_str(), second.horde.c_str(),
                    second.unit.c_str(), form.UnitTable->model()->rowCount(), firstTable);
        std::printf("Geänderte Zeile der Herkunft (%d): %s\n", row, stepText.toStdString().c_str());
        std::printf("%4s %8s %10s %10s %10s %10s %10s %10s %12s\n", "Lauf", "Wert", "Aufruf ms", "Laden ms",
                    "Ansichten", "(a) ms", "(b) ms", "(a)+(b)", "längste Wart");
        std::vector<double> call, load, views, a, b, ab, waits;
        for (int run = 0; run < runs; ++run) {
            QCoreApplication::processEvents();
            const QString value = QString::number(original + 1 + run % 2);
            shownAt = tableAt = -1;
            callOuts.last = -1;
            longestWait = 0;
            sinceTick.start();
            ticker.start();
            clock.start();
            if (!form.herkunftEdit(0, row, value)) throw std::runtime_error("Die Änderung wurde nicht übernommen.");
            const qint64 returned = clock.nsecsElapsed();
            giveUp.start(600000);
            waiting.exec();
            ticker.stop();
            if (shownAt < 0 || tableAt < 0) throw std::runtime_error("Die Änderung erreicht nicht alle Ansichten.");
            if (tableAt < shownAt) throw std::runtime_error("Die Tabelle war vor den Ansichten des Fensters fertig.");
            // The views must show the edit, or nothing true was measured.
            if (form.herkunftValue(0, row) != value ||
                !form.firstHerkunft->item(row)->text().contains(QStringLiteral("= ") + value))
                throw std::runtime_error("Die Herkunft zeigt den neuen Wert " + value.toStdString() +
                                         " nicht: " + form.firstHerkunft->item(row)->text().toStdString());
            const qint64 loaded = callOuts.last >= 0 ? callOuts.last : returned;
            call.push_back(ms(returned));
            load.push_back(ms(loaded - returned));
            views.push_back(ms(shownAt - loaded));
            a.push_back(ms(shownAt));
            b.push_back(ms(tableAt - shownAt));
            ab.push_back(ms(tableAt));
            waits.push_back(ms(longestWait));
            std::printf("%4d %8s %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f %12.1f\n", run + 1,
                        value.toStdString().c_str(), call.back(), load.back(), views.back(), a.back(), b.back(),
                        ab.back(), waits.back());
        }
        app.removeEventFilter(&callOuts);

        std::printf("\n%d Läufe, ms:                         %10s %10s %10s\n", runs, "Median", "Min", "Max");
        const std::pair<const char*, const std::vector<double>*> rows[] = {
            {"  Aufruf herkunftEdit", &call},
            {"  Laden der geänderten Zeilen", &load},
            {"  Daten einsetzen, Ansichten", &views},
            {"(a) bis editsShown", &a},
            {"(b) editsShown bis tableReady", &b},
            {"(a)+(b) bis alle Ansichten", &ab},
            {"längste Wartezeit der Ereignisschleife", &waits},
        };
        for (const auto& [label, values] : rows) {
            const Stats s = stats(*values);
            std::printf("%-40s %10.1f %10.1f %10.1f\n", label, s.median, s.min, s.max);
        }
        const Stats sa = stats(a), sb = stats(b), sab = stats(ab);
        std::printf("ERGEBNIS\t%.3f\t%.3f\t%.3f\n", sa.median, sb.median, sab.median);
        setDialogs(nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
