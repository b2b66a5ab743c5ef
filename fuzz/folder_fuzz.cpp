// Fuzz target: a whole load of a mod folder that the bytes lay out. The
// input is a list of records separated by 0xFF; the first byte of a record
// picks what it makes and where (a file, a folder or a symbolic link, at
// one of a few paths under data/ini, with the folders above made as
// needed), the rest is the file's bytes (#include lines among them) or, by
// its first byte, the link's target. Errors that a load reports (a folder that cannot be read,
// includes that nest too deep) are expected; anything else, a crash, a hang
// or a sanitizer report, is a fault.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "loader/load.h"
#include "loader/notes.h"

namespace fs = std::filesystem;

namespace {

// Few enough that records meet each other: includes find their files, links
// point into folders that exist.
const char* const kPlaces[] = {
    "a.ini", "b.ini", "c.inc", "sub", "sub/d.ini", "sub/e.inc", "sub/deeper", "sub/deeper/f.ini", "../g.str",
};
constexpr std::size_t kPlaceCount = sizeof kPlaces / sizeof kPlaces[0];
// Link targets: a file, a folder down, or one up into the mod. A link that
// would lead out of the mod (through another link) is not made, so that no
// input walks the rest of the disk.
const char* const kTargets[] = {".", "..", "../..", "a.ini", "sub", "../sub", "deeper", "c.inc", "fehlt", "e.inc"};
constexpr std::size_t kTargetCount = sizeof kTargets / sizeof kTargets[0];

const fs::path& workFolder() {
    static const fs::path folder = fs::temp_directory_path() / ("brumlok-fuzz-folder-" + std::to_string(getpid()));
    return folder;
}

// Whether the path, its links followed, stays in the mod folder.
bool inside(const fs::path& mod, const fs::path& path) {
    std::error_code error;
    const fs::path real = fs::weakly_canonical(path, error);
    if (error) return false;
    const fs::path relative = real.lexically_relative(fs::weakly_canonical(mod, error));
    return !error && !relative.empty() && *relative.begin() != "..";
}

void make(const fs::path& mod, std::string_view record) {
    if (record.empty()) return;
    const auto first = static_cast<unsigned char>(record.front());
    const fs::path place = mod / "data/ini" / kPlaces[(first / 3) % kPlaceCount];
    const std::string_view rest = record.substr(1);
    const char* target = kTargets[rest.empty() ? 0 : static_cast<unsigned char>(rest.front()) % kTargetCount];
    if (!inside(mod, place.parent_path()) || (first % 3 == 2 && !inside(mod, place.parent_path() / target))) return;
    std::error_code ignored;
    fs::create_directories(place.parent_path(), ignored);
    switch (first % 3) {
        case 0: {
            std::ofstream out(place, std::ios::binary);
            out.write(rest.data(), static_cast<std::streamsize>(rest.size()));
            break;
        }
        case 1: fs::create_directories(place, ignored); break;
        default:
            // A link may lead to a file, down, or back up into a folder above.
            fs::create_symlink(target, place, ignored);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    const fs::path& work = workFolder();
    std::error_code ignored;
    fs::remove_all(work, ignored);
    fs::create_directories(work / "data/ini", ignored);
    std::ofstream(work / "NuggetList.txt") << "DamageNugget\r\nProjectileNugget\r\n";
    for (std::size_t start = 0; start <= input.size();) {
        const std::size_t end = std::min(input.find('\xFF', start), input.size());
        make(work, input.substr(start, end - start));
        start = end + 1;
    }
    LoadNotes notes;
    LoadOptions options{work.string()};
    options.variablen = (work / "").string();
    options.writeListFiles = false;
    options.useCopy = false;
    options.notes = &notes;
    try {
        loadDataWithReport(options);
    } catch (const std::runtime_error&) {
    }
    fs::remove_all(work, ignored);
    return 0;
}
