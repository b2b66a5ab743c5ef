#pragma once
// A fresh working folder with the run-time files the loader reads
// (Variablen/NuggetList.txt, Optimieren.txt and Einstellungen.txt from the template, Variablen/Kopien/), made the
// working directory; removed again when the benchmark ends, whatever happens.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#ifndef BRUMLOK_TEMPLATE_DIR
#error "BRUMLOK_TEMPLATE_DIR must name data/Variablen"
#endif

class WorkingFolder {
public:
    WorkingFolder() {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "brumlok-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("Kein temporärer Ordner anlegbar.");
        path_ = pattern;
        fs::create_directories(path_ / "Variablen" / "Kopien");
        for (const char* name : {"NuggetList.txt", "Optimieren.txt", "Einstellungen.txt"})
            fs::copy_file(fs::path(BRUMLOK_TEMPLATE_DIR) / name, path_ / "Variablen" / name);
        previous_ = fs::current_path();
        fs::current_path(path_);
    }
    ~WorkingFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};
