// brumlok-export-bench laden <file>
// brumlok-export-bench export <file>
// brumlok-export-bench vergleich <alt> <neu>
//
// Times what the command line does, in a process of its own as the command
// line runs: one load alone ("laden", the measure for the other two), the
// load and the export of every object as CSV ("export", timed apart), and
// the comparison of two files as Markdown ("vergleich": both loads and
// exports and the comparison). Prints the wall-clock and processor time
// and the peak resident memory of the process; bench/run starts each mode
// several times, interleaved, and takes the medians. Works in a fresh
// working folder, so no optimized copy stands in for a file.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <exception>
#include <string>

#include "loader/load.h"
#include "commands/compare_files.h"
#include "report/compare.h"
#include "report/export.h"
#include "working_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Stopwatch {
    Clock::time_point wall = Clock::now();
    double cpu = processorSeconds();

    static double processorSeconds() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    double wallSeconds() const { return std::chrono::duration<double>(Clock::now() - wall).count(); }
    double cpuSeconds() const { return processorSeconds() - cpu; }
};

double peakResidentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

LoadOptions quietLoad(const std::string& file) {
    LoadOptions load;
    load.dataFile = file;
    load.writeListFiles = false;
    return load;
}

int usage() {
    std::fprintf(stderr,
                 "Aufruf: brumlok-export-bench laden|export <Datei>\n"
                 "        brumlok-export-bench vergleich <Alt> <Neu>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string mode = argv[1];
    const bool compare = mode == "vergleich";
    if ((!compare && mode != "laden" && mode != "export") || (compare && argc < 4)) return usage();
    try {
        // The files are named relative to where the benchmark was started.
        const std::string first = std::filesystem::absolute(argv[2]).string();
        const std::string second = compare ? std::filesystem::absolute(argv[3]).string() : std::string();
        WorkingFolder folder;
        const Stopwatch whole;
        if (mode == "laden") {
            const auto data = loadData(quietLoad(first));
            std::printf("ERGEBNIS\tladen\t%.3f\t%.3f\t%.1f\t%zu\n", whole.wallSeconds(), whole.cpuSeconds(),
                        peakResidentMB(), data->ObjectList.size());
        } else if (mode == "export") {
            CategoryLists lists;
            LoadOptions load = quietLoad(first);
            load.categoryLists = &lists;
            const auto data = loadData(load);
            const double loaded = whole.wallSeconds();
            const Stopwatch part;
            const ExportTable table = exportObjects(*data, categoryObjects(lists, "Alle"), ExportOptions{});
            const std::string csv = writeCsv(table, CsvStyle::German);
            std::printf("ERGEBNIS\texport\t%.3f\t%.3f\t%.3f\t%.1f\t%zu\n", loaded, part.wallSeconds(),
                        part.cpuSeconds(), peakResidentMB(), table.Rows.size());
        } else {
            // As the command line does it: the registries stay until the
            // process ends.
            static auto* const kept = new KeptRegistries;
            const Comparison changes =
                compareDataFiles(quietLoad(first), quietLoad(second), kDefaultCategory, ExportOptions{}, kept);
            const std::string notes = writeComparisonMarkdown(changes, ComparisonHeader{});
            std::printf("ERGEBNIS\tvergleich\t%.3f\t%.3f\t%.1f\t%zu\t%zu\t%zu\n", whole.wallSeconds(),
                        whole.cpuSeconds(), peakResidentMB(), changes.Neu.size(), changes.Entfernt.size(),
                        changes.Geaendert.size());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Fehler: %s\n", e.what());
        return 1;
    }
    return 0;
}
