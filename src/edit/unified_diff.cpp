#include "edit/unified_diff.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "loader/data_source.h"
#include "loader/platform.h"

namespace {

constexpr std::size_t kContext = 3;

// Lines as patch tools count them: each ends after its LF; a CR is part of
// the line's bytes, and the last line may have no LF.
std::vector<std::string_view> patchLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        const std::size_t length = lf == std::string_view::npos ? text.size() : lf + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

void appendLine(std::string& out, char mark, std::string_view line) {
    out += mark;
    out += line;
    if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

std::string range(std::size_t first, std::size_t count) {
    // The count is left out for one line, as diff writes it.
    std::string out = std::to_string(first + 1);
    if (count != 1) out.append(1, ',').append(std::to_string(count));
    return out;
}

}  // namespace

std::string folderOf(const std::string& file) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::absolute(platform::toPath(file)).lexically_normal().parent_path();
    return platform::fromPath(folder);
}

std::string patchBaseFolder(const std::string& dataSource) {
    return isDataFolder(dataSource) ? sourceFileKey(dataSource) : folderOf(dataSource);
}

std::string patchPath(const std::string& file, const std::string& baseFolder) {
    namespace fs = std::filesystem;
    const fs::path path = fs::absolute(platform::toPath(file)).lexically_normal();
    fs::path base = fs::absolute(platform::toPath(baseFolder)).lexically_normal();
    if (!base.has_filename()) base = base.parent_path();  // "folder/" is "folder"
    const fs::path relative = path.lexically_relative(base);
    const std::u8string generic = relative.generic_u8string();
    const std::string name(reinterpret_cast<const char*>(generic.data()), generic.size());
    const auto outside = [&] {
        return EditError("Die Datei \"" + file + "\" liegt nicht im Ordner \"" + baseFolder +
                         "\": der Patch kann sie nicht nennen.");
    };
    if (relative.empty() || relative.is_absolute() || name == "." || name.empty()) throw outside();
    for (const fs::path& part : relative)
        if (part == "..") throw outside();
    // A line break in the name would end the patch's header line early.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            throw EditError("Der Name der Datei \"" + file +
                            "\" enth\xC3\xA4lt ein Steuerzeichen: der Patch kann sie nicht nennen.");
    return name;
}

std::string fileDiff(std::string_view before, std::string_view after, const std::string& relativePath) {
    const std::vector<std::string_view> old = patchLines(before);
    const std::vector<std::string_view> now = patchLines(after);
    if (old.size() != now.size())
        throw EditError("Eine \xC3\x84nderung hat die Zahl der Zeilen von \"" + relativePath + "\" ver\xC3\xA4ndert.");
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < old.size(); ++i)
        if (old[i] != now[i]) changed.push_back(i);
    if (changed.empty()) return {};

    // GNU patch takes a name up to a TAB, so a name with a blank gets one
    // after it, as git writes it.
    const char* tab = relativePath.find(' ') == std::string::npos ? "" : "\t";
    std::string out = "--- a/" + relativePath + tab + "\n+++ b/" + relativePath + tab + "\n";
    for (std::size_t c = 0; c < changed.size();) {
        // One hunk: changes whose contexts meet or touch share it.
        std::size_t last = c;
        while (last + 1 < changed.size() && changed[last + 1] - changed[last] <= 2 * kContext + 1) ++last;
        const std::size_t from = changed[c] >= kContext ? changed[c] - kContext : 0;
        const std::size_t to = std::min(old.size(), changed[last] + kContext + 1);
        out += "@@ -" + range(from, to - from) + " +" + range(from, to - from) + " @@\n";
        for (std::size_t i = from; i < to;) {
            if (old[i] == now[i]) {
                appendLine(out, ' ', old[i++]);
                continue;
            }
            std::size_t run = i;
            while (run < to && old[run] != now[run]) ++run;
            for (std::size_t k = i; k < run; ++k) appendLine(out, '-', old[k]);
            for (std::size_t k = i; k < run; ++k) appendLine(out, '+', now[k]);
            i = run;
        }
        c = last + 1;
    }
    return out;
}

std::string unifiedDiff(const EditList& edits, const std::string& baseFolder) {
    std::string out;
    for (const std::string& file : edits.changedFiles())
        out += fileDiff(edits.loadedBytes(file), edits.editedBytes(file), patchPath(file, baseFolder));
    return out;
}
