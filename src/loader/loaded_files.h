#pragma once
// The files a load read, and whether an output would land on one of them:
// an export, a patch or a list file written over a data file would lose the
// modder's data without a word.

#include <string>
#include <vector>

#include "model/registries.h"

// Every file the load of `data` read: the data file, or every file of the
// folder with its #include files and string tables; and `fileRead`, the
// optimized copy when one stood in for the data file.
std::vector<std::string> filesOfLoad(const Registries& data, const std::string& fileRead = {});

// The file of `loaded` that `output` names, however it is spelled (a
// relative path, "..", another case where the file system ignores case, a
// link); empty when none. An output that does not exist yet names none.
std::string loadedFileAt(const std::string& output, const std::vector<std::string>& loaded);

// Throws FileError naming the file when `output` is one of `loaded`.
void refuseLoadedFile(const std::string& output, const std::vector<std::string>& loaded);
