#include "loader/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "loader/line_breaks.h"
#include "loader/platform.h"

namespace {

std::string reason() { return systemErrorText(errno); }

WriteFaultHook& writeFaultHook() {
    static WriteFaultHook hook;
    return hook;
}

// The error the fault seam asks for at `step`, or 0.
int injectedFault(WriteStep step) {
    const WriteFaultHook& hook = writeFaultHook();
    return hook ? hook(step) : 0;
}

}  // namespace

std::string systemErrorText(int code) {
    // The user reads German; the causes a user can mend are said in German,
    // and none of the system's own (English) texts reaches the user.
    switch (code) {
        case EACCES:
        case EPERM: return "keine Berechtigung";
        case EROFS: return "der Datentr\xC3\xA4ger ist schreibgesch\xC3\xBCtzt";
        case ENOENT: return "Datei oder Ordner nicht vorhanden";
        case ENOSPC: return "kein Platz mehr auf dem Datentr\xC3\xA4ger";
#ifdef EDQUOT
        case EDQUOT: return "der zugeteilte Speicherplatz ist ersch\xC3\xB6pft";
#endif
        case EISDIR: return "das ist ein Ordner";
        case ENOTDIR: return "ein Teil des Pfades ist kein Ordner";
        case EEXIST: return "eine Datei dieses Namens ist schon vorhanden";
        case EBUSY:
        case ETXTBSY: return "die Datei wird von einem anderen Programm benutzt";
        case EMFILE:
        case ENFILE: return "zu viele Dateien sind ge\xC3\xB6" "ffnet";
        case ENAMETOOLONG: return "der Name ist zu lang";
        case EFBIG: return "die Datei w\xC3\xA4re zu gro\xC3\x9F";
        case ENOMEM: return "nicht genug Arbeitsspeicher";
        case EINVAL: return "ung\xC3\xBCltiger Name oder ung\xC3\xBCltige Angabe";
        case EIO: return "Ein-/Ausgabefehler des Datentr\xC3\xA4gers";
        case EXDEV: return "Ziel und tempor\xC3\xA4re Datei liegen auf verschiedenen Datentr\xC3\xA4gern";
        case ELOOP: return "zu viele symbolische Verkn\xC3\xBCpfungen im Pfad";
        case ENOTEMPTY: return "der Ordner ist nicht leer";
        case EAGAIN: return "die Datei ist gerade gesperrt";
        default: return "Systemfehler Nr. " + std::to_string(code);
    }
}

std::string notAFileText(const std::string& path) {
    return "\"" + path + "\" ist weder eine Datei noch ein Ordner (etwa eine Pipe oder ein Ger\xC3\xA4t); gelesen "
           "werden nur Dateien und Ordner.";
}

void setWriteFaultHook(WriteFaultHook hook) { writeFaultHook() = std::move(hook); }

std::string readWholeFile(const std::string& path, bool* stoppedAtNul) {
    platform::InputFile file(path);
    if (!file.isOpen())
        throw FileError("Die Datei \"" + path + "\" kann nicht ge\xC3\xB6" "ffnet werden: " + systemErrorText(file.openError()));
    if (file.isFolder()) throw FileError("\"" + path + "\" ist ein Ordner und keine Datei.");
    if (!file.isRegularFile()) throw FileError(notAFileText(path));
    std::string data;
    char buffer[1 << 16];
    long long n;
    while ((n = file.read(buffer, sizeof buffer)) > 0) {
        // A file of gigabytes of zeros is neither read to its end nor given
        // room for all of it.
        if (stoppedAtNul && std::memchr(buffer, 0, static_cast<std::size_t>(n))) {
            *stoppedAtNul = true;
            return {};
        }
        if (data.empty()) data.reserve(static_cast<std::size_t>(file.size()));
        data.append(buffer, static_cast<std::size_t>(n));
    }
    if (n < 0) throw FileError("Die Datei \"" + path + "\" kann nicht gelesen werden.");
    return data;
}

FileBuffer FileBuffer::read(const std::string& path) {
    platform::InputFile file(path);
    if (!file.isOpen())
        throw FileError("Die Datei \"" + path + "\" kann nicht ge\xC3\xB6" "ffnet werden: " + systemErrorText(file.openError()));
    if (!file.isRegularFile()) throw FileError(notAFileText(path));
    FileBuffer buffer;
    // Room for a file that grows while it is read; beyond that it is read
    // in a second pass below.
    const std::size_t capacity = static_cast<std::size_t>(file.size()) + 65536;
    buffer.data_ = platform::allocateBlock(capacity);
    if (!buffer.data_) throw FileError("F\xC3\xBCr die Datei \"" + path + "\" ist nicht genug Speicher frei.");
    buffer.capacity_ = capacity;
    LineCounter counter;
    for (;;) {
        if (buffer.size_ == buffer.capacity_) {
            // Still growing: take what another program is writing as it stands now.
            std::string whole = readWholeFile(path);
            FileBuffer grown;
            grown.data_ = platform::allocateBlock(whole.size() + 1);
            if (!grown.data_) throw FileError("F\xC3\xBCr die Datei \"" + path + "\" ist nicht genug Speicher frei.");
            grown.capacity_ = whole.size() + 1;
            grown.size_ = whole.size();
            std::memcpy(grown.data_, whole.data(), whole.size());
            grown.lines_ = countLines(whole);
            return grown;
        }
        // Pieces small enough to count their lines while they are still in the cache.
        constexpr std::size_t kPiece = 1 << 20;
        const long long n = file.read(buffer.data_ + buffer.size_, std::min(kPiece, buffer.capacity_ - buffer.size_));
        if (n < 0) throw FileError("Die Datei \"" + path + "\" kann nicht gelesen werden: " + reason());
        if (n == 0) break;
        counter.feed(std::string_view(buffer.data_ + buffer.size_, static_cast<std::size_t>(n)));
        buffer.size_ += static_cast<std::size_t>(n);
    }
    buffer.lines_ = counter.count();
    return buffer;
}

FileBuffer::FileBuffer(FileBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      lines_(std::exchange(other.lines_, 0)) {}

FileBuffer& FileBuffer::operator=(FileBuffer&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        lines_ = std::exchange(other.lines_, 0);
    }
    return *this;
}

FileBuffer::~FileBuffer() { release(); }

void FileBuffer::release() {
    platform::releaseBlock(data_, capacity_);
    data_ = nullptr;
    size_ = capacity_ = lines_ = 0;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    line_breaks::forEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::vector<std::string_view> splitLineViews(std::string_view text) {
    std::vector<std::string_view> lines;
    lines.reserve(countLines(text));
    line_breaks::forEachLine(text, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

std::vector<std::string> readTextLines(const std::string& path) { return splitLines(readWholeFile(path)); }

SourceStamp stampOf(const std::string& path) {
    namespace fs = std::filesystem;
    SourceStamp stamp;
    stamp.Path = path;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(platform::toPath(path), error);
    if (error) return stamp;
    std::int64_t time = 0;
    if (!platform::modificationTicks(path, time)) return stamp;
    stamp.Size = size;
    stamp.Time = static_cast<long long>(time);
    return stamp;
}

void writeTextLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string data;
    std::size_t total = 0;
    for (const auto& l : lines) total += l.size() + 2;
    data.reserve(total);
    for (const auto& l : lines) {
        data += l;
        data += "\r\n";
    }
    writeFile(path, data);
}

void writeFile(const std::string& path, std::string_view bytes) {
    // Beside the target, so that the rename stays on one file system and
    // replaces the old file in one step: a full disk, a crash or a refusal
    // leaves at most a stray temporary file, never a short file, and the old
    // file stays whole until the new one is complete.
    // A symbolic link stays a link: the rename would put a plain file in its
    // place and leave the file it shares untouched, so the file it leads to
    // is written, with the temporary file in that file's folder.
    const std::string target = platform::linkTarget(path);
    const std::size_t slash = target.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    auto fail = [&](const std::string& what, int code) -> FileError {
        return FileError("Die Datei \"" + path + "\" " + what + ": " + systemErrorText(code) + ".");
    };
    if (name.empty()) throw fail("kann nicht geschrieben werden", EISDIR);

    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = folder + "." + name + "." + std::to_string(platform::processId()) + "-" + std::to_string(attempt) + ".tmp";
        const int error = platform::createNewFile(temp, fd);
        if (error && (error != EEXIST || attempt >= 100)) throw fail("kann nicht erstellt werden", error);
    }
    // A file that is replaced keeps its permissions.
    platform::keepPermissionsOf(target, fd);

    const std::string_view firstHalf = bytes.substr(0, bytes.size() / 2);
    int error = platform::writeAll(fd, firstHalf);
    if (!error) error = injectedFault(WriteStep::Writing);
    if (!error) error = platform::writeAll(fd, bytes.substr(firstHalf.size()));
    const int flushed = platform::flushAndClose(fd);
    if (!error) error = flushed;
    if (error) {
        platform::removeFile(temp);
        throw fail("konnte nicht vollst\xC3\xA4ndig geschrieben werden", error);
    }
    error = injectedFault(WriteStep::Renaming);
    if (!error) error = platform::replaceFile(temp, target);
    if (error) {
        platform::removeFile(temp);
        throw fail("kann nicht ersetzt werden", error);
    }
}

bool fileExists(const std::string& path) { return platform::isRegularFile(path); }
