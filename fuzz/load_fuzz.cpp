// Fuzz target: a whole load from raw bytes, in memory. The bytes are the
// data file; the scan and the resolution pass run as in a real load, only
// the list files are not written. Errors that a load reports (a value that
// cannot be converted, a rank that is not a whole number) are expected;
// anything else, a crash, a hang or a sanitizer report, is a fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "loader/line_breaks.h"
#include "loader/resolve.h"
#include "loader/scanner.h"

namespace {

// The keywords of the NuggetList.txt that comes with the program.
const StringList kNuggets = {"DamageNugget",           "ProjectileNugget", "DOTNugget",       "MetaImpactNugget",
                             "AttributeModifierNugget", "ParalyzeNugget",  "WeaponOCLNugget"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    Registries data;
    CategoryLists lists;
    int lastStep = 0;
    // The bar moves forward, one step at a time, at most 1000 times.
    const ProgressFn progress = [&](int step) {
        if (step != lastStep + 1 || step > 1000) std::abort();
        lastStep = step;
    };
    try {
        Scanner scanner(data, lists, kNuggets);
        scanner.scan(text, countLines(text), progress);
        resolveReferences(data);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
