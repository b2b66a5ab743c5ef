// brumlok-table-bench <file> [runs]
//
// The table of all units on a large file: one load, then per run the rows
// of the first 5,000 units, hordes and heroes built into the window's model
// (the export's computation and the model reset behind a sorting proxy), a
// sort by a number and by a name, and a filter by side, by text and by
// damage type; before them the copy of the registries the window's worker
// reads. Prints each step's median and fastest wall-clock time in
// milliseconds; the load is the measure the other steps are read against.

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/unit_table_window.h"
#include "loader/load.h"
#include "report/export.h"
#include "working_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr std::size_t kRows = 5000;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: brumlok-table-bench <Datei> [Läufe]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    try {
        const std::string file = std::filesystem::absolute(argv[1]).string();
        WorkingFolder folder;
        CategoryLists lists;
        LoadOptions load;
        load.dataFile = file;
        load.writeListFiles = false;
        load.categoryLists = &lists;
        const auto started = Clock::now();
        const auto data = loadData(load);
        const double loaded = millisecondsSince(started);

        StringList names = categoryObjects(lists, kDefaultCategory);
        if (names.size() > kRows) names.resize(kRows);
        const std::unordered_set<std::string> hordes(lists.Horden.begin(), lists.Horden.end());
        const std::unordered_set<std::string> heroes(lists.Helden.begin(), lists.Helden.end());

        UnitTableModel model;
        UnitTableFilter filter;
        filter.setSourceModel(&model);
        filter.setSortRole(Qt::UserRole);
        std::map<std::string, std::vector<double>> times;
        auto timed = [&times](const char* step, auto&& body) {
            const auto start = Clock::now();
            body();
            times[step].push_back(millisecondsSince(start));
        };
        QString side;
        for (int run = 0; run < runs; ++run) {
            filter.setFilters({}, {}, {}, {});
            filter.sort(-1);
            // What the window does on the user-interface thread before it
            // hands the rows to the worker.
            timed("0 Kopie der Registries", [&] {
                const auto copy = std::make_shared<const Registries>(*data);
                if (copy->ObjectList.size() != data->ObjectList.size()) std::abort();
            });
            timed("1 Tabelle bauen", [&] {
                ExportTable table = exportObjects(*data, names, ExportOptions{});
                std::vector<std::string> categories;
                categories.reserve(table.Rows.size());
                for (const auto& row : table.Rows)
                    categories.push_back(hordes.count(row[0].Text)  ? "Horden"
                                         : heroes.count(row[0].Text) ? "Helden"
                                                                     : "Einheiten");
                model.setTable(std::move(table), std::move(categories));
            });
            if (side.isEmpty()) {
                const int column = model.columnOf(heading::Seite);
                for (int row = 0; row < model.rowCount() && side.isEmpty(); ++row)
                    side = model.index(row, column).data().toString();
            }
            timed("2 Sortieren nach Schaden/s/100 Kosten",
                  [&] { filter.sort(model.columnOf(heading::SchadenProSekundePro100Kosten), Qt::DescendingOrder); });
            timed("3 Sortieren nach Objectname", [&] { filter.sort(0, Qt::AscendingOrder); });
            timed("4 Filtern nach Seite", [&] { filter.setFilters({}, side, {}, {}); });
            timed("5 Filtern nach Text", [&] { filter.setFilters(QStringLiteral("horde"), {}, {}, {}); });
            timed("6 Filtern nach Schadensart", [&] { filter.setFilters({}, {}, {}, QStringLiteral("SLASH")); });
        }
        std::printf("Laden: %.0f ms, %d Zeilen in der Tabelle, %d Läufe\n", loaded, model.rowCount(), runs);
        std::printf("%-40s %10s %10s\n", "", "Median ms", "Min ms");
        for (auto& [step, values] : times) {
            std::sort(values.begin(), values.end());
            std::printf("%-40s %10.1f %10.1f\n", step.c_str(), values[values.size() / 2], values.front());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Fehler: %s\n", e.what());
        return 1;
    }
    return 0;
}
