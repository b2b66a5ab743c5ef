#pragma once
// The record an optimized copy keeps of the data file it was made from, and
// the copy that a load may read in the file's place: the data source finds
// it, "Laden Optimieren" writes it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a copy records of the data file it was made from.
struct CopyRecord {
    std::uintmax_t size = 0;
    std::int64_t modified = 0;  // the file system's modification time, in its own ticks
    std::string path;           // absolute
    bool operator==(const CopyRecord&) const = default;
};
// The record of the data file as it is now; nothing when it cannot be found.
std::optional<CopyRecord> recordOf(const std::string& dataFile);
// The copy's first line: a ";" comment, which the load drops.
std::string recordLine(const CopyRecord& record);
std::optional<CopyRecord> parseRecordLine(std::string_view line);

struct FoundCopy {
    enum class State { None, Current, Outdated };
    State state = State::None;
    std::string path;
};
// The copy at the copy path of `dataFile` in the folder, and whether it was
// made from the file as it is now. A copy without a record (from an earlier
// version of the program) is outdated.
FoundCopy findCopy(const std::string& variablen, const std::string& dataFile);
