#include "loader/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "loader/line_breaks.h"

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

// Writes all bytes; false with errno set when the system refuses.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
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

void setWriteFaultHook(WriteFaultHook hook) { writeFaultHook() = std::move(hook); }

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

FileBuffer FileBuffer::read(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError("Die Datei \"" + path + "\" kann nicht ge\xC3\xB6" "ffnet werden: " + reason());
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError("\"" + path + "\" ist keine lesbare Datei.");
    }
    FileBuffer buffer;
    // Room for a file that grows while it is read; beyond that it is read
    // in a second pass below.
    std::size_t capacity = static_cast<std::size_t>(st.st_size) + 65536;
    void* block = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block != MAP_FAILED) {
        // Large pages where the system offers them, and all pages mapped in
        // one call instead of one fault each; both are only hints.
        madvise(block, capacity, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
        madvise(block, capacity, MADV_POPULATE_WRITE);
#endif
    }
    if (block == MAP_FAILED) {
        ::close(fd);
        throw FileError("F\xC3\xBCr die Datei \"" + path + "\" ist nicht genug Speicher frei.");
    }
    buffer.data_ = static_cast<char*>(block);
    buffer.capacity_ = capacity;
    LineCounter counter;
    for (;;) {
        if (buffer.size_ == buffer.capacity_) {
            ::close(fd);
            // Still growing: take what another program is writing as it stands now.
            std::string whole = readWholeFile(path);
            FileBuffer grown;
            void* more = mmap(nullptr, whole.size() + 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (more == MAP_FAILED) throw FileError("F\xC3\xBCr die Datei \"" + path + "\" ist nicht genug Speicher frei.");
            grown.data_ = static_cast<char*>(more);
            grown.capacity_ = whole.size() + 1;
            grown.size_ = whole.size();
            std::memcpy(grown.data_, whole.data(), whole.size());
            grown.lines_ = countLines(whole);
            return grown;
        }
        // Pieces small enough to count their lines while they are still in the cache.
        constexpr std::size_t kPiece = 1 << 20;
        ssize_t n = ::read(fd, buffer.data_ + buffer.size_, std::min(kPiece, buffer.capacity_ - buffer.size_));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            std::string why = reason();
            ::close(fd);
            throw FileError("Die Datei \"" + path + "\" kann nicht gelesen werden: " + why);
        }
        if (n == 0) break;
        counter.feed(std::string_view(buffer.data_ + buffer.size_, static_cast<std::size_t>(n)));
        buffer.size_ += static_cast<std::size_t>(n);
    }
    ::close(fd);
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
    if (data_) munmap(data_, capacity_);
    data_ = nullptr;
    size_ = capacity_ = lines_ = 0;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    line_breaks::forEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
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
    writeFile(path, data);
}

void writeFile(const std::string& path, std::string_view bytes) {
    // Beside the target, so that the rename stays on one file system and
    // replaces the old file in one step: a full disk, a crash or a refusal
    // leaves at most a stray temporary file, never a short file, and the old
    // file stays whole until the new one is complete.
    const std::size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto fail = [&](const std::string& what, int code) -> FileError {
        return FileError("Die Datei \"" + path + "\" " + what + ": " + systemErrorText(code) + ".");
    };
    if (name.empty()) throw fail("kann nicht geschrieben werden", EISDIR);

    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = folder + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt >= 100)) throw fail("kann nicht erstellt werden", errno);
    }
    // A file that is replaced keeps its permissions.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(fd, existing.st_mode & 07777);

    int error = 0;
    const std::string_view firstHalf = bytes.substr(0, bytes.size() / 2);
    if (!writeAll(fd, firstHalf)) error = errno;
    if (!error) error = injectedFault(WriteStep::Writing);
    if (!error && !writeAll(fd, bytes.substr(firstHalf.size()))) error = errno;
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (error) {
        ::unlink(temp.c_str());
        throw fail("konnte nicht vollst\xC3\xA4ndig geschrieben werden", error);
    }
    error = injectedFault(WriteStep::Renaming);
    if (!error && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temp.c_str());
        throw fail("kann nicht ersetzt werden", error);
    }
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
