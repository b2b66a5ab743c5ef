#include "loader/copy_record.h"

#include <charconv>
#include <filesystem>
#include <fstream>

#include "loader/data_file.h"
#include "loader/line_text.h"
#include "loader/platform.h"
#include "loader/text_file.h"

namespace {

// "Zeilen wie Datei": the copy's lines have the file's numbers. Copies of
// earlier versions, whose lines were numbered on their own, lack it and
// count as outdated.
constexpr std::string_view kRecordStart = "; Optimierte Kopie, Zeilen wie Datei | Gr\xC3\xB6\xC3\x9F" "e ";
constexpr std::string_view kRecordModified = " | \xC3\x84nderung ";
constexpr std::string_view kRecordPath = " | Datei ";

// Reads a whole number at the front of `text` and removes it.
template <class Number>
bool takeNumber(std::string_view& text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool takePrefix(std::string_view& text, std::string_view prefix) {
    if (!startsWith(text, prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// The first line of a file, read no further than needed.
std::string firstLineOf(const std::string& path) {
    std::ifstream in(platform::toPath(path), std::ios::binary);
    std::string line;
    char c;
    // A record is short; a line beyond this is none.
    constexpr std::size_t kLongest = 65536;
    while (line.size() < kLongest && in.get(c) && c != '\r' && c != '\n') line += c;
    return line;
}

}  // namespace

std::optional<CopyRecord> recordOf(const std::string& dataFile) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path path = platform::toPath(dataFile);
    if (dataFile.empty() || !fs::is_regular_file(path, ec)) return std::nullopt;
    CopyRecord record;
    record.size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    if (!platform::modificationTicks(dataFile, record.modified)) return std::nullopt;
    record.path = platform::fromPath(fs::absolute(path, ec).lexically_normal());
    if (ec) return std::nullopt;
    return record;
}

std::string recordLine(const CopyRecord& record) {
    return std::string(kRecordStart) + std::to_string(record.size) + std::string(kRecordModified) +
           std::to_string(record.modified) + std::string(kRecordPath) + record.path;
}

std::optional<CopyRecord> parseRecordLine(std::string_view line) {
    CopyRecord record;
    if (!takePrefix(line, kRecordStart) || !takeNumber(line, record.size) || !takePrefix(line, kRecordModified) ||
        !takeNumber(line, record.modified) || !takePrefix(line, kRecordPath) || line.empty())
        return std::nullopt;
    record.path.assign(line);
    return record;
}

FoundCopy findCopy(const std::string& variablen, const std::string& dataFile) {
    FoundCopy found;
    found.path = copyPathIn(variablen, dataFile);
    if (!fileExists(found.path)) return found;
    const std::optional<CopyRecord> recorded = parseRecordLine(firstLineOf(found.path));
    const std::optional<CopyRecord> now = recordOf(dataFile);
    found.state = recorded && now && *recorded == *now ? FoundCopy::State::Current : FoundCopy::State::Outdated;
    return found;
}
