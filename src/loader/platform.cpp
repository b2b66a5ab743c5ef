/*
 * Does the loader's file, memory and process work through two parallel sets of bodies, Win32 with
 * the Microsoft C runtime or POSIX, of which one is compiled; the folder calls at the end serve
 * both through std::filesystem. To save a file, createNewFile gives a handle, writeAll fills it,
 * keepPermissionsOf may copy the rights of an existing file onto it, and flushAndClose ends it;
 * replaceFile then works on names alone. The steps that can fail return 0 or an errno number on
 * both systems, so a caller needs one set of codes. The queries by path return false for an empty
 * path or a failed call.
 */
#include "loader/platform.h"

#include <cerrno>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdint>
#include <cstdlib>
#include <vector>
#endif

namespace platform {

#ifdef _WIN32

namespace {

// The length is passed explicitly, so the result counts no terminator: the two bytes C3 A4 give n
// = 1. Empty text returns early because the API treats a length of 0 as an error.
std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// Brings Win32 codes to the errno numbers the POSIX bodies return; a code without a case becomes
// EIO, so a failure can't turn into 0.
int errnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return ENOENT;
        case ERROR_ACCESS_DENIED: return EACCES;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EBUSY;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_INVALID_NAME: return EINVAL;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        default: return EIO;
    }
}

bool statOf(int handle, struct _stat64& st) { return _fstat64(handle, &st) == 0; }

}  // namespace

InputFile::InputFile(const std::string& path) {
    // Binary mode keeps CR LF pairs and a Ctrl-Z byte as they stand in the file; text mode would
    // change the one and stop at the other.
    handle_ = _wopen(wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (handle_ < 0) error_ = errno;
}

InputFile::~InputFile() {
    if (handle_ >= 0) _close(handle_);
}

bool InputFile::isFolder() const {
    struct _stat64 st {};
    return statOf(handle_, st) && (st.st_mode & _S_IFMT) == _S_IFDIR;
}

bool InputFile::isRegularFile() const {
    struct _stat64 st {};
    return statOf(handle_, st) && (st.st_mode & _S_IFMT) == _S_IFREG;
}

// 0 stands for an empty file and also for a size that can't be found.
std::uint64_t InputFile::size() const {
    struct _stat64 st {};
    return statOf(handle_, st) && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

long long InputFile::read(char* into, std::size_t most) {
    // _read reports its count as an int, so one call asks for at most 1 GiB. A request for 3 GiB
    // therefore comes back short, and the caller has to go on reading until 0.
    constexpr std::size_t kLargest = 1u << 30;
    return _read(handle_, into, static_cast<unsigned>(most < kLargest ? most : kLargest));
}

char* allocateBlock(std::size_t bytes) {
    return static_cast<char*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

void releaseBlock(char* block, std::size_t) {
    // MEM_RELEASE demands a size of 0 and the address VirtualAlloc returned; it gives back the
    // whole reservation, which is why the byte count is not used here.
    if (block) VirtualFree(block, 0, MEM_RELEASE);
}

// The heap tuning is done with glibc's mallopt, so there is nothing to do on Windows.
void growHeapFor(std::size_t) {}
void oneHeapForAllThreads() {}

bool lastAccessTime(const std::string& path, LocalTime& time) {
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (path.empty() || !GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data)) return false;
    SYSTEMTIME utc {}, local {};
    if (!FileTimeToSystemTime(&data.ftLastAccessTime, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return false;
    // Seconds are rounded down to an even number, 37 to 36, the same as in the POSIX body. The
    // time is assigned only after both conversions succeeded.
    time = {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond - local.wSecond % 2};
    return true;
}

bool isRegularFile(const std::string& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

// Device and file number together name the file itself, so two hard links to it give the same
// pair.
bool fileIdentity(const std::string& path, FileIdentity& identity) {
    if (path.empty()) return false;
    // Folders open only with the backup flag; nothing is read or changed.
    const HANDLE file = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info {};
    const bool ok = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!ok) return false;
    identity.device = info.dwVolumeSerialNumber;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 0x100000002.
    identity.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.links = info.nNumberOfLinks;
    return true;
}

// Returns the path unchanged when it is no link and also when a step fails, so the caller always
// has a name to go on with. The open follows a whole chain of links at once, with no loop as in
// the POSIX body.
std::string linkTarget(const std::string& path) {
    if (path.empty()) return path;
    const std::wstring name = wide(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
    const HANDLE file = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return path;
    std::wstring target(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()), FILE_NAME_NORMALIZED);
    // On success n leaves out the terminator; when the buffer is too small, n is the size needed
    // with it. So n = 300 against 260 characters means a second call with room for 301.
    if (n >= target.size()) {
        target.resize(n + 1);
        n = GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(file);
    // The second call can fail as well, or find a name that has grown since the first.
    if (n == 0 || n >= target.size()) return path;
    // The unused tail must go, since the conversion below works by size and would carry its NULs
    // along. Of the two prefixes, UNC has to be tested first because the shorter one matches it
    // too: \\?\UNC\srv\x becomes \\srv\x, and \\?\C:\a becomes C:\a.
    target.resize(n);
    // The final name comes in the long form; the short one is what every
    // other call takes and what a message shows.
    if (target.rfind(L"\\\\?\\UNC\\", 0) == 0) target = L"\\\\" + target.substr(8);
    else if (target.rfind(L"\\\\?\\", 0) == 0) target = target.substr(4);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, target.data(), static_cast<int>(target.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, target.data(), static_cast<int>(target.size()), out.data(), bytes, nullptr, nullptr);
    return out;
}

bool modificationTicks(const std::string& path, std::int64_t& ticks) {
    // The C library's stat keeps whole seconds only; the file system keeps
    // 100 ns steps since 1601.
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (path.empty() || !GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data)) return false;
    ticks = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                      data.ftLastWriteTime.dwLowDateTime);
    return true;
}

int createNewFile(const std::string& path, int& handle) {
    // _O_EXCL makes an existing file an EEXIST error instead of opening it. Without _S_IWRITE the
    // new file would be left read-only.
    handle = _wopen(wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    return handle < 0 ? errno : 0;
}

int writeAll(int handle, std::string_view bytes) {
    while (!bytes.empty()) {
        constexpr std::size_t kLargest = 1u << 30;
        const int n = _write(handle, bytes.data(), static_cast<unsigned>(bytes.size() < kLargest ? bytes.size() : kLargest));
        // A write that takes nothing sets no errno; it counts as EIO, or the loop would not end.
        // The handle stays open on an error and is still the caller's to close.
        if (n <= 0) return n == 0 ? EIO : errno;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// Closes even when the flush failed, so the handle is gone in either case. The first error is the
// one returned.
int flushAndClose(int handle) {
    int error = _commit(handle) != 0 ? errno : 0;
    if (_close(handle) != 0 && !error) error = errno;
    return error;
}

void keepPermissionsOf(const std::string&, int) {}

int replaceFile(const std::string& from, const std::string& to) {
    const std::wstring target = wide(to);
    // No flag allows a copy, so a move to another volume fails with EXDEV as rename(2) does.
    // Write-through holds the call until the move is on disk.
    if (MoveFileExW(wide(from).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    // Fetched at once, because the attribute query below may overwrite it.
    const DWORD error = GetLastError();
    // Windows refuses a folder in the target's place as a missing right;
    // the user is told what is really there, as rename(2) tells it.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return EISDIR;
    return errnoOf(error);
}

// The result is dropped: a file that is missing or can't be removed goes unreported.
void removeFile(const std::string& path) { _wunlink(wide(path).c_str()); }

long processId() { return static_cast<long>(_getpid()); }

#else

InputFile::InputFile(const std::string& path) {
    // A FIFO named where a file is expected would make a plain open wait for
    // a writer for ever; without waiting it opens at once and is refused as
    // no regular file. For a regular file the flag changes nothing.
    handle_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle_ < 0) error_ = errno;
}

InputFile::~InputFile() {
    if (handle_ >= 0) ::close(handle_);
}

// Asks the open handle and not the path, so the answer holds for what was opened even if the name
// has since been given to something else. A folder opens for reading here, which lets this test
// tell it apart.
bool InputFile::isFolder() const {
    struct stat st {};
    return fstat(handle_, &st) == 0 && S_ISDIR(st.st_mode);
}

bool InputFile::isRegularFile() const {
    struct stat st {};
    return fstat(handle_, &st) == 0 && S_ISREG(st.st_mode);
}

std::uint64_t InputFile::size() const {
    struct stat st {};
    return fstat(handle_, &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

long long InputFile::read(char* into, std::size_t most) {
    for (;;) {
        const ssize_t n = ::read(handle_, into, most);
        // A signal before any byte arrived is no error, so the read is repeated. A result below
        // the requested count is passed on as it is.
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

char* allocateBlock(std::size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure with MAP_FAILED, which is not null; it is turned into the nullptr that
    // the Windows body gives.
    if (block == MAP_FAILED) return nullptr;
    // Large pages where the system offers them, and all pages mapped in
    // one call instead of one fault each; both are only hints.
    madvise(block, bytes, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    madvise(block, bytes, MADV_POPULATE_WRITE);
#endif
    return static_cast<char*>(block);
}

void releaseBlock(char* block, std::size_t bytes) {
    // munmap needs the length, so bytes must be the count the block was allocated with.
    if (block) munmap(block, bytes);
}

// Enlarges the malloc heap before a load by taking blocks and freeing them again. For 40 MiB the
// loop takes three blocks of 16 MiB, 48 MiB in all. Below 8 MiB it returns before any malloc
// setting is changed.
void growHeapFor(std::size_t bytes) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kSmallLoad = 8u << 20;
    if (bytes < kSmallLoad) return;
    // Blocks below the size from which malloc maps memory of its own, so
    // that they come from the heap and stay there once freed.
    constexpr std::size_t kBlock = 16u << 20;
    constexpr std::uintptr_t kHugePage = 2u << 20;
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(2 * kBlock));
    // Freed memory at the top of the heap goes back to the system only beyond 1 GiB; with the
    // default limit the final frees would undo the growth.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    std::vector<void*> blocks;
    for (std::size_t total = 0; total < bytes; total += kBlock) {
        void* block = std::malloc(kBlock);
        // Running out of memory only ends the growth early; the blocks taken so far are still
        // freed below.
        if (!block) break;
        const auto address = reinterpret_cast<std::uintptr_t>(block);
        // madvise needs an aligned start, and only whole 2 MiB pages inside the block count: the
        // start is rounded up, the end down. A block from 33 to 49 MiB gives 34 to 48, seven
        // pages.
        const std::uintptr_t start = (address + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t end = (address + kBlock) & ~(kHugePage - 1);
        if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
        blocks.push_back(block);
    }
    // Freed only after the loop, since a block freed inside it would be handed out again by the
    // next malloc and the heap would not grow.
    for (void* block : blocks) std::free(block);
#else
    (void)bytes;
#endif
}

void oneHeapForAllThreads() {
#if defined(__GLIBC__)
    // With one arena, memory freed by one thread can serve another, and the heap growHeapFor has
    // enlarged serves them all. The price is that threads share its lock. Arenas that exist
    // already remain, so this belongs before other threads allocate.
    mallopt(M_ARENA_MAX, 1);
#endif
}

bool lastAccessTime(const std::string& path, LocalTime& time) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    const std::time_t t = st.st_atim.tv_sec;
    std::tm local {};
    if (!localtime_r(&t, &local)) return false;
    // tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
    time = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
            local.tm_sec - local.tm_sec % 2};
    return true;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool fileIdentity(const std::string& path, FileIdentity& identity) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.file = static_cast<std::uint64_t>(st.st_ino);
    identity.links = static_cast<std::uint32_t>(st.st_nlink);
    return true;
}

// Follows the links one at a time: /d/a pointing to b becomes /d/b, which is then looked at in
// turn. Links among the folders of the path are not resolved.
std::string linkTarget(const std::string& path) {
    std::string current = path;
    // The system's own limit on links in a row; past it the chain is a loop.
    for (int step = 0; step < 40; ++step) {
        struct stat st {};
        // Also ends at a name that doesn't exist, so a dangling link gives the name it points to.
        if (current.empty() || ::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        // One byte more than the target needs, so that a completely filled buffer shows a target
        // that has grown since lstat. Some file systems report a link size of 0; 255 is tried
        // then.
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return path;
        // readlink writes no terminator, so the length has to come from n.
        const std::string target(buffer.data(), static_cast<std::size_t>(n));
        const std::size_t slash = current.find_last_of('/');
        // A relative target is meant from the link's own folder.
        current = target.front() == '/' || slash == std::string::npos ? target : current.substr(0, slash + 1) + target;
    }
    return path;
}

bool modificationTicks(const std::string& path, std::int64_t& ticks) {
    // The standard library's clock, as records of earlier versions hold it.
    if (path.empty()) return false;
    std::error_code ec;
    const auto modified = std::filesystem::last_write_time(toPath(path), ec);
    if (ec) return false;
    ticks = static_cast<std::int64_t>(modified.time_since_epoch().count());
    return true;
}

int createNewFile(const std::string& path, int& handle) {
    // The mode 0666 is reduced by the process's umask. O_EXCL also refuses a symbolic link of that
    // name, even a dangling one.
    handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return handle < 0 ? errno : 0;
}

int writeAll(int handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(handle, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0 ? EIO : errno;
        // A write may take only part: of 10 bytes with 4 written, the next round sends the last 6.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int flushAndClose(int handle) {
    // The contents reach the disk before the caller renames the file, so the final name doesn't
    // come to stand for data that was not yet stored.
    int error = ::fsync(handle) != 0 ? errno : 0;
    if (::close(handle) != 0 && !error) error = errno;
    return error;
}

void keepPermissionsOf(const std::string& existing, int handle) {
    struct stat st {};
    // Works on the open handle, so it has to come before flushAndClose. The mask keeps the
    // permission, setuid, setgid and sticky bits and drops the file type. If the existing file is
    // missing, the new one keeps its own mode.
    if (::stat(existing.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(handle, st.st_mode & 07777);
}

int replaceFile(const std::string& from, const std::string& to) {
    // Within one file system rename swaps the name in a single step: others see the old file or
    // the new one, not a gap.
    return ::rename(from.c_str(), to.c_str()) != 0 ? errno : 0;
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

long processId() { return static_cast<long>(::getpid()); }

#endif

bool isFolder(const std::string& path) {
    std::error_code error;
    // With an error code passed in, a missing or unreadable path gives false instead of an
    // exception.
    return !path.empty() && std::filesystem::is_directory(toPath(path), error);
}

// Entries come in the order the system lists them, unsorted. An error part way keeps those already
// found, and an unreadable folder looks like an empty one unless failure is passed.
std::vector<FolderEntry> listFolder(const std::string& path, int* failure) {
    std::vector<FolderEntry> entries;
    std::error_code error;
    std::filesystem::directory_iterator it(toPath(path), error), end;
    for (; !error && it != end; it.increment(error)) {
        // A separate code, so that an entry whose type can't be found is skipped without ending
        // the loop.
        std::error_code kind;
        const bool folder = it->is_directory(kind);
        if (!folder && !it->is_regular_file(kind)) continue;
        entries.push_back({fromPath(it->path().filename()), folder});
    }
    if (failure) {
        // Windows' own error numbers as the errno numbers that say them in German.
        const std::error_condition kind = error.default_error_condition();
        *failure = !error ? 0 : kind.category() == std::generic_category() ? kind.value() : EIO;
    }
    return entries;
}

}  // namespace platform
