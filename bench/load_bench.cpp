// brumlok-load-bench <file> [runs=5] [kopie]
// brumlok-load-bench <file> einmal|einmal-hinweise
//
// Times the whole load of a data file as the window's first load does it,
// without the window: read, scan, resolution and list files. Each run starts
// from nothing in a fresh temporary working folder that holds what the
// loader expects (Variablen/NuggetList.txt, Variablen/Kopien/), so no
// optimized copy can stand in for the file. Prints the median and the fastest
// run and the peak resident memory of the process.
//
// With "kopie" the optimized copy of the file is written first (timed as
// well) and the loads read it, as every start after "Laden Optimieren" does.
//
// The window collects the notes of every load; each run therefore loads the
// file twice, with and without the notes (in turns, so that neither is
// always second). What the notes cost is the median of the runs' ratios of
// processor time (user and system, page faults included): the two loads of
// one run meet the same state of the machine, and on a shared machine the
// time spent waiting for a processor says nothing about the load.

#include <sys/resource.h>

#include <algorithm>
#include <malloc.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "loader/load.h"
#include "loader/notes.h"
#include "loader/optimize.h"
#include "working_folder.h"

namespace fs = std::filesystem;

namespace {

struct FileSize {
    std::size_t lines = 0;
    std::size_t bytes = 0;
};

// Counts lines the way the loader splits them (CR LF, LF or CR end a line; a
// final line break starts no further line), streaming so that the count
// does not add the file's size to the memory peak.
FileSize measure(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Die Datei " + path.string() + " kann nicht gelesen werden.");
    std::vector<char> buffer(1 << 20);
    FileSize size;
    bool lastWasCr = false;
    bool openLine = false;  // characters seen since the last line end
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        size.bytes += got;
        for (std::size_t i = 0; i < got; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                if (!lastWasCr) ++size.lines;  // the LF of a CR LF was counted with the CR
                openLine = false;
            } else if (c == '\r') {
                ++size.lines;
                openLine = false;
            } else {
                openLine = true;
            }
            lastWasCr = (c == '\r');
        }
    }
    if (openLine) ++size.lines;
    return size;
}

double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;  // ru_maxrss is in KiB on Linux
}

int usage() {
    std::fprintf(stderr, "Aufruf: brumlok-load-bench <Datendatei> [Läufe=5] [kopie]\n"
                         "        brumlok-load-bench <Datendatei> einmal|einmal-hinweise\n");
    return 2;
}

}  // namespace

// "einmal" and "einmal-hinweise": one load, with the list files, without or
// with the notes and without any timing, for counting instructions and
// cache misses (valgrind --tool=callgrind --cache-sim=yes), where the
// machine's timings are too noisy to show a few per cent.
int loadOnce(const char* file, bool withNotes) {
    LoadOptions options{fs::absolute(file).string()};
    WorkingFolder folder;
    LoadNotes notes;
    if (withNotes) options.notes = &notes;
    const auto data = loadData(options, {});
    std::printf("%zu Objekte, %zu Hinweise\n", data->ObjectList.size(), notes.total());
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && (std::string(argv[2]) == "einmal" || std::string(argv[2]) == "einmal-hinweise")) {
        try {
            return loadOnce(argv[1], std::string(argv[2]) == "einmal-hinweise");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Fehler beim Laden: %s\n", e.what());
            return 1;
        }
    }
    const bool fromCopy = argc == 4 && std::string(argv[3]) == "kopie";
    if (argc < 2 || argc > 4 || (argc == 4 && !fromCopy)) return usage();
    int runs = 5;
    if (argc >= 3) {
        char* end = nullptr;
        const long value = std::strtol(argv[2], &end, 10);
        if (*argv[2] == '\0' || *end != '\0' || value < 1 || value > 1000) return usage();
        runs = static_cast<int>(value);
    }

    try {
        const fs::path file = fs::absolute(argv[1]);
        const FileSize size = measure(file);

        std::vector<double> seconds;
        std::vector<double> secondsWithoutNotes;
        std::vector<double> cpu;
        std::vector<double> cpuWithoutNotes;
        std::size_t objects = 0, weapons = 0, macros = 0, texts = 0, levels = 0, notes = 0;
        {
            WorkingFolder folder;
            if (fromCopy) {
                const auto start = std::chrono::steady_clock::now();
                const std::string copy = writeOptimizedCopy({file.string()}).path;
                const auto stop = std::chrono::steady_clock::now();
                const FileSize copySize = measure(copy);
                std::printf("Kopie:        %.3f s geschrieben, %zu Zeilen, %zu Bytes (%.1f MB)\n",
                            std::chrono::duration<double>(stop - start).count(), copySize.lines, copySize.bytes,
                            copySize.bytes / 1e6);
            }
            auto timedLoad = [&](bool withNotes) {
                LoadNotes collected;
                LoadOptions options{file.string()};
                if (withNotes) options.notes = &collected;
                const double cpuStart = processorSeconds();
                const auto start = std::chrono::steady_clock::now();
                auto data = loadData(options, {});
                const auto stop = std::chrono::steady_clock::now();
                (withNotes ? cpu : cpuWithoutNotes).push_back(processorSeconds() - cpuStart);
                (withNotes ? seconds : secondsWithoutNotes).push_back(std::chrono::duration<double>(stop - start).count());
                objects = data->ObjectList.size();
                weapons = data->WeaponList.size();
                macros = data->GameDataList.size();
                texts = data->StringTableList.size();
                levels = data->ExperienceLevelList.size();
                if (withNotes) notes = collected.total();
                // Releasing the registries is not part of the load; it happens here,
                // outside the timed span, before the next run starts. Handing the
                // freed heap back keeps the peak that of one load, not of the
                // fragments several loads leave behind.
                data.reset();
                malloc_trim(0);
            };
            for (int run = 0; run < runs; ++run) {
                timedLoad(run % 2 == 0);
                timedLoad(run % 2 != 0);
            }
        }

        auto medianOf = [](std::vector<double> values) {
            std::sort(values.begin(), values.end());
            const std::size_t n = values.size();
            return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
        };
        const double median = medianOf(seconds);
        const double medianWithoutNotes = medianOf(secondsWithoutNotes);
        std::vector<double> ratios;
        for (std::size_t i = 0; i < cpu.size(); ++i) ratios.push_back(cpu[i] / cpuWithoutNotes[i]);
        const double notesCost = 100.0 * (medianOf(ratios) - 1.0);
        const double fastest = *std::min_element(seconds.begin(), seconds.end());
        const double peak = peakResidentBytes();
        const double mb = 1e6;

        std::printf("Datei:        %s\n", file.c_str());
        std::printf("Zeilen:       %zu\n", size.lines);
        std::printf("Größe:        %zu Bytes (%.1f MB)\n", size.bytes, size.bytes / mb);
        std::printf("Inhalt:       %zu Objekte, %zu Waffen, %zu Makros, %zu Texte, %zu Level\n",
                    objects, weapons, macros, texts, levels);
        std::printf("Hinweise:     %zu\n", notes);
        std::printf("Läufe:        %d (je mit und ohne Hinweise)\n", runs);
        std::printf("Median:       %.3f s (ohne Hinweise %.3f s)\n", median, medianWithoutNotes);
        std::printf("Hinweise:     %+.1f %% Prozessorzeit (Median der Läufe)\n", notesCost);
        std::printf("Minimum:      %.3f s (ohne Hinweise %.3f s)\n", fastest,
                    *std::min_element(secondsWithoutNotes.begin(), secondsWithoutNotes.end()));
        std::printf("Zeilen/s:     %.0f (Median)\n", size.lines / median);
        std::printf("Spitzen-RSS:  %.1f MB (%.2f x Dateigröße)\n", peak / mb,
                    size.bytes ? peak / static_cast<double>(size.bytes) : 0.0);
        // One line for scripts: lines bytes median min lines/s peakMB ratio notes notes-cost-%
        std::printf("ERGEBNIS\t%zu\t%zu\t%.3f\t%.3f\t%.0f\t%.1f\t%.2f\t%zu\t%.1f\n", size.lines, size.bytes, median,
                    fastest, size.lines / median, peak / mb, size.bytes ? peak / static_cast<double>(size.bytes) : 0.0,
                    notes, notesCost);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Fehler beim Laden: %s\n", e.what());
        return 1;
    }
}
