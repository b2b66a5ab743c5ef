#pragma once
// Every call into the operating system that the core makes, behind one
// portable face. Paths are UTF-8 on every system; on Windows they reach the
// wide-character API, so umlauts and other letters in a folder or file name
// work there as they do elsewhere. Failures come back as errno numbers, so
// that systemErrorText says them in German the same way on every system.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include <string_view>

namespace platform {

// A file opened for reading, closed with the object.
class InputFile {
public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    bool isOpen() const { return handle_ >= 0; }
    int openError() const { return error_; }  // errno number when not open
    bool isFolder() const;
    bool isRegularFile() const;
    std::uint64_t size() const;
    // Bytes read into `into`, 0 at the end, -1 with errno set on failure.
    long long read(char* into, std::size_t most);

private:
    int handle_ = -1;
    int error_ = 0;
};

// A block of memory straight from the system, its pages mapped up front
// where the system can; nullptr when there is not enough.
char* allocateBlock(std::size_t bytes);
void releaseBlock(char* block, std::size_t bytes);

// Heap tuning for a large load; no-ops where the C library has none.
void growHeapFor(std::size_t bytes);
void oneHeapForAllThreads();

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// The file's last access in local time, seconds rounded down to even ones
// (the resolution that packed DOS times keep); false when there is none.
bool lastAccessTime(const std::string& path, LocalTime& time);

bool isRegularFile(const std::string& path);
bool isFolder(const std::string& path);

// Which file or folder a path names: the same for every spelling of it (a
// relative path, "..", another case where the file system ignores case, a
// symbolic link, which is followed), different for two files.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint32_t links = 0;  // hard links to the file (names in folders)
    bool sameFile(const FileIdentity& other) const { return device == other.device && file == other.file; }
};
// False when the path names nothing that can be asked.
bool fileIdentity(const std::string& path, FileIdentity& identity);

// The file that a symbolic link at `path` leads to, through every link on
// the way; `path` itself when it is no link, or when a link leads nowhere
// that can be named (a loop).
std::string linkTarget(const std::string& path);

struct FolderEntry {
    std::string name;
    bool folder = false;
};
// The files and folders in a folder, in no particular order; empty when it
// cannot be read, and then `error`, where given, holds the errno number
// (0 when it could be read).
std::vector<FolderEntry> listFolder(const std::string& path, int* error = nullptr);

// The file's modification time in the file system's own ticks, as fine as
// the file system keeps it; false when there is none. Two versions of a
// file written within the same second must differ here.
bool modificationTicks(const std::string& path, std::int64_t& ticks);

// Creates `path`, failing when it exists; the errno number or 0.
int createNewFile(const std::string& path, int& handle);
// Writes all bytes; the errno number or 0.
int writeAll(int handle, std::string_view bytes);
// Flushes to the disk and closes; the errno number or 0 (closed either way).
int flushAndClose(int handle);
// Gives the new file the permissions of the one it replaces, where the
// system knows such a thing.
void keepPermissionsOf(const std::string& existing, int handle);
// Puts `from` in the place of `to`, replacing `to` in one step; the errno number or 0.
int replaceFile(const std::string& from, const std::string& to);
void removeFile(const std::string& path);
long processId();

// A UTF-8 string as a path and back, the same on every system (a plain
// std::string would be taken in the ANSI code page on Windows).
inline std::filesystem::path toPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}
inline std::string fromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

}  // namespace platform
