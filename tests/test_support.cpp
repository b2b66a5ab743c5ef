#include "test_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TempWorkDir::TempWorkDir() {
    previous_ = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "brumlok-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    fs::create_directories(fs::path(path_) / "Variablen" / "Kopien");
    write("Variablen/NuggetList.txt", "DamageNugget\r\nProjectileNugget\r\n");
    write("Variablen/Optimieren.txt", "#define\r\nfunction\r\n");
    fs::current_path(path_);
}

TempWorkDir::~TempWorkDir() {
    std::error_code ec;
    fs::current_path(previous_, ec);
    fs::remove_all(path_, ec);
}

void TempWorkDir::write(const std::string& relative, const std::string& bytes) const {
    fs::path p = fs::path(path_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string TempWorkDir::read(const std::string& relative) const {
    std::ifstream in(fs::path(path_) / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void lastAccessBeforeModification(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("stat failed: " + path);
    timespec times[2] = {st.st_mtim, st.st_mtim};
    times[0].tv_sec -= 3600;
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("utimensat failed: " + path);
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
    return out;
}

std::string dumpRegistries(const Registries& data) { return dumpRegistries(data, FloatToStr); }
