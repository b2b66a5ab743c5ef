/*
 * Gives a test a throwaway working directory and helpers for files, file times and scans.
 * TempWorkDir changes the current directory of the whole process, so relative paths such as
 * "Variablen/NuggetList.txt" land in the fresh folder until the destructor goes back; nested
 * objects must end in reverse order. The time helpers exist once for Windows and once for POSIX
 * with the same signatures, and lastAccessBeforeModification builds on whichever is compiled.
 */
#include "test_support.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "loader/platform.h"

namespace fs = std::filesystem;

TempWorkDir::TempWorkDir() {
    previous_ = platform::fromPath(fs::current_path());
    // A fresh folder of its own: create_directory says whether it made it.
    std::random_device random;
    // create_directory returns false when the name is taken, and another number is drawn. Attempts
    // count from 0, so the loop gives up after 101 names.
    for (int attempt = 0;; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("brumlok-test-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            path_ = platform::fromPath(candidate);
            break;
        }
        if (attempt >= 100) throw std::runtime_error("no fresh temporary folder");
    }
    fs::create_directories(platform::toPath(path_) / "Variablen" / "Kopien");
    write("Variablen/NuggetList.txt", "DamageNugget\r\nProjectileNugget\r\n");
    write("Variablen/Optimieren.txt", "#define\r\nfunction\r\n");
    // Comes last: an exception in the steps above leaves the process in its old directory, since
    // no destructor runs for a half-built object.
    fs::current_path(platform::toPath(path_));
}

TempWorkDir::~TempWorkDir() {
    std::error_code ec;
    // Goes back first, because Windows does not remove a process's current directory. The
    // error_code overloads report failures in ec instead of throwing out of a destructor.
    fs::current_path(platform::toPath(previous_), ec);
    fs::remove_all(platform::toPath(path_), ec);
}

void TempWorkDir::write(const std::string& relative, const std::string& bytes) const {
    fs::path p = platform::toPath(path_) / platform::toPath(relative);
    fs::create_directories(p.parent_path());
    // Binary mode, or Windows would turn "\r\n" into "\r\r\n".
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string TempWorkDir::read(const std::string& relative) const {
    // A file that cannot be opened reads as "", the same as an empty one.
    std::ifstream in(platform::toPath(path_) / platform::toPath(relative), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void useInstalledNuggetList() {
    std::ifstream in(std::string(SOURCE_ROOT) + "/data/Variablen/NuggetList.txt", std::ios::binary);
    if (!in) throw std::runtime_error("the installation's NuggetList.txt is missing");
    fs::create_directories("Variablen");
    std::ofstream out("Variablen/NuggetList.txt", std::ios::binary | std::ios::trunc);
    // Inserting a stream buffer that yields no bytes sets failbit, so an empty source list ends in
    // the exception below as well.
    out << in.rdbuf();
    if (!out.flush()) throw std::runtime_error("Variablen/NuggetList.txt cannot be written");
}

#ifdef _WIN32
namespace {

std::wstring wide(const std::string& utf8) {
    // The first call only measures. With the byte count passed instead of -1, n includes no
    // terminating zero.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// FILETIME counts 100 ns from 1601.
constexpr std::int64_t kFrom1601 = 11644473600LL;

FileTime fromFileTime(const FILETIME& t) {
    // Example: 116444736000000000 ticks are 11644473600 seconds, which gives second 0 of 1970; 5
    // ticks left over become 500 ns.
    const std::int64_t ticks = (static_cast<std::int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return {ticks / 10000000 - kFrom1601, static_cast<long>(ticks % 10000000) * 100};
}

WIN32_FILE_ATTRIBUTE_DATA attributesOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (!GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data))
        throw std::runtime_error("GetFileAttributesExW failed: " + path);
    return data;
}

}  // namespace

FileTime lastAccessOf(const std::string& path) { return fromFileTime(attributesOf(path).ftLastAccessTime); }

static FileTime lastWriteOf(const std::string& path) { return fromFileTime(attributesOf(path).ftLastWriteTime); }

void setLastAccess(const std::string& path, FileTime time) {
    // The reverse of fromFileTime; anything below 100 ns is dropped, so 250 ns come back as 200.
    const std::int64_t ticks = (time.seconds + kFrom1601) * 10000000 + time.nanos / 100;
    FILETIME access {static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
    HANDLE h = CreateFileW(wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("CreateFileW failed: " + path);
    // The null pointers leave creation and modification time alone. The result is kept so that the
    // handle is closed before a throw.
    const bool done = SetFileTime(h, nullptr, &access, nullptr);
    CloseHandle(h);
    if (!done) throw std::runtime_error("SetFileTime failed: " + path);
}
#else
FileTime lastAccessOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("stat failed: " + path);
    return {st.st_atim.tv_sec, st.st_atim.tv_nsec};
}

static FileTime lastWriteOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("stat failed: " + path);
    return {st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

void setLastAccess(const std::string& path, FileTime time) {
    // UTIME_OMIT makes the call skip the second entry, the modification time.
    timespec times[2] = {{static_cast<time_t>(time.seconds), time.nanos}, {0, UTIME_OMIT}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("utimensat failed: " + path);
}
#endif

void lastAccessBeforeModification(const std::string& path) {
    // Linux mounts with relatime update the access time on a read when it is not later than the
    // modification time; an hour's distance makes sure of that.
    FileTime time = lastWriteOf(path);
    time.seconds -= 3600;
    setLastAccess(path, time);
}

std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

#include "arith/numbers.h"
#include "loader/registry_dump.h"

ScanOutcome scanLines(const std::vector<std::string>& lines, const StringList& nuggets) {
    ScanOutcome out;
    std::vector<std::string> all{"; test data"};
    all.insert(all.end(), lines.begin(), lines.end());
    Scanner scanner(out.data, out.lists, nuggets);
    scanner.scan(all);
    fileCategories(out.data, out.lists);
    return out;
}

std::string dumpRegistries(const Registries& data) { return dumpRegistries(data, FloatToStr); }
