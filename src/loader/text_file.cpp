#include "loader/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

std::string reason() { return std::strerror(errno); }

}  // namespace

std::string readWholeFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw FileError("Die Datei \"" + path + "\" kann nicht ge\xC3\xB6" "ffnet werden: " + reason());
    std::string data;
    struct stat st {};
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        throw FileError("\"" + path + "\" ist ein Ordner und keine Datei.");
    }
    if (st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) throw FileError("Die Datei \"" + path + "\" kann nicht gelesen werden.");
    return data;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c != '\n' && c != '\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> readTextLines(const std::string& path) { return splitLines(readWholeFile(path)); }

void writeTextLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string data;
    std::size_t total = 0;
    for (const auto& l : lines) total += l.size() + 2;
    data.reserve(total);
    for (const auto& l : lines) {
        data += l;
        data += "\r\n";
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw FileError("Die Datei \"" + path + "\" kann nicht erstellt werden: " + reason());
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) throw FileError("Die Datei \"" + path + "\" konnte nicht vollst\xC3\xA4ndig geschrieben werden.");
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
