#include "loader/optimize.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "loader/line_breaks.h"
#include "loader/line_text.h"
#include "loader/scanner.h"
#include "loader/text_file.h"

namespace {

constexpr std::string_view kStartMarker = "#define";
constexpr std::string_view kStopMarker = "function";

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && isTrimmed(s.back())) s.remove_suffix(1);
    return s;
}

// The scan reads two kinds of line whole, comment and all, when it looks at
// the line after them: the label line of a string-table entry, and a line
// naming MeleeBehavior before an "End". Such a line keeps its comment in the
// copy, or the copy would load to other labels or stance templates than
// the data file. `nextCleaned` is the next line as the scan sees it.
bool readWholeForNextLine(std::string_view raw, std::string_view nextCleaned) {
    const bool nextIsEntry = nextCleaned.size() >= 2 && nextCleaned.front() == '"' && nextCleaned.back() == '"';
    return nextIsEntry || (nextCleaned == "End" && contains(raw, "MeleeBehavior"));
}

std::string reason() { return std::strerror(errno); }

void makeFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw FileError("Der Ordner \"" + folder + "\" kann nicht angelegt werden: " + ec.message());
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw FileError(reason());
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(fd) != 0) throw FileError(reason());
}

// The file appears only complete: it is written beside its place and then
// renamed over it, so a full disk or a crash leaves at most a stray
// temporary file, never a short copy that the next start would load.
void replaceFile(const std::string& folder, const std::string& path, std::string_view bytes) {
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = folder + ".Kopie-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt >= 100))
            throw FileError("Die Datei \"" + path + "\" kann nicht erstellt werden: " + reason());
    }
    try {
        writeAll(fd, bytes);
    } catch (const FileError& e) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw FileError("Die Datei \"" + path + "\" konnte nicht vollst\xC3\xA4ndig geschrieben werden: " + e.what());
    }
    const bool closed = ::close(fd) == 0;
    if (!closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = reason();
        ::unlink(temp.c_str());
        throw FileError("Die Datei \"" + path + "\" kann nicht erstellt werden: " + why);
    }
}

}  // namespace

std::string_view processedLine(std::string_view raw) {
    std::string_view line = trim(raw);
    std::size_t cut = line.find(';');
    if (cut != std::string_view::npos) line = line.substr(0, cut);
    cut = line.find("//");
    if (cut != std::string_view::npos) line = line.substr(0, cut);
    return line;
}

std::string optimizedText(std::string_view text, std::size_t lineCount, const ProgressFn& progress) {
    std::string out;
    // Lines only get shorter; an LF alone may become CR LF.
    out.reserve(text.size() + lineCount);
    int position = 0;
    long long threshold = progressThreshold(lineCount, position);
    bool copying = false;

    // A kept line is written once the next line is known (see
    // readWholeForNextLine).
    bool pending = false;
    std::string_view pendingRaw;
    std::string_view pendingProcessed;
    auto writePending = [&](std::string_view nextCleaned) {
        if (!pending) return;
        out.append(readWholeForNextLine(pendingRaw, nextCleaned) ? trim(pendingRaw) : pendingProcessed);
        out.append("\r\n");
        pending = false;
    };

    const char* p = text.data();
    const char* const end = p + text.size();
    for (std::size_t index = 0; p < end; ++index) {
        const char* q = line_breaks::find(p, end);
        const std::string_view raw(p, static_cast<std::size_t>(q - p));
        if (q < end && *q == '\r' && q + 1 < end && q[1] == '\n') ++q;
        p = q + 1;

        if (static_cast<long long>(index) == threshold) {
            ++position;
            if (progress) progress(position);
            threshold = progressThreshold(lineCount, position);
        }
        const std::string_view processed = processedLine(raw);
        writePending(trimRight(processed));
        if (startsWith(processed, kStartMarker)) copying = true;
        if (startsWith(processed, kStopMarker)) break;
        if (!copying) continue;
        pending = true;
        // The first line of a data file is never read by a load; in a copy,
        // which is read from its first line, it must not define anything.
        const bool neverRead = index == 0;
        pendingRaw = neverRead ? std::string_view() : raw;
        pendingProcessed = neverRead ? std::string_view() : processed;
    }
    writePending({});
    return out;
}

std::string writeOptimizedCopy(const OptimizeOptions& options, const ProgressFn& progress) {
    // Its lines have no effect; an installation without it is incomplete.
    const std::string markerFile = options.variablen + "Optimieren.txt";
    if (readTextLines(markerFile).size() < 2)
        throw FileError("Die Datei \"" + markerFile + "\" muss mindestens zwei Zeilen enthalten.");
    if (options.dataFile.empty()) throw FileError("Es ist keine Datei ausgew\xC3\xA4hlt.");

    FileBuffer file = FileBuffer::read(options.dataFile);
    // Reading the file may have moved its last-access time (relatime moves
    // it on the first read after a change). The name is taken afterwards,
    // from the time the next start will find.
    const std::string name = copyName(GetFileLastAccessTime(options.dataFile));
    const std::string text = optimizedText(file.view(), file.lineCount(), progress);
    file.release();

    const std::string folder = options.variablen + "Kopien/";
    makeFolder(folder);
    const std::string path = folder + name;
    replaceFile(folder, path, text);
    return path;
}
