// Fuzz target: the string-table readers on raw bytes, as a mod folder hands
// them a ".str" or a ".csf" file. The first byte chooses the reader. Besides
// crashes and hangs it checks that a ".csf" fault names an offset inside
// the file and that every text read is valid UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "loader/line_text.h"
#include "loader/string_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<TStringEntry> entries;
    if (data[0] % 2 == 0) {
        entries = readStrTable(bytes);
    } else {
        std::string problem;
        entries = readCsfTable(bytes, problem);
        if (!problem.empty()) {
            const std::size_t at = problem.find("(ab Byte ");
            if (at == std::string::npos) std::abort();
            if (std::strtoull(problem.c_str() + at + 9, nullptr, 10) > bytes.size()) std::abort();
        }
    }
    // Valid UTF-8 is what toUtf8 leaves as it is.
    std::string converted;
    for (const TStringEntry& entry : entries) {
        toUtf8(entry.Wert, converted);
        if (converted != entry.Wert) std::abort();
    }
    return 0;
}
