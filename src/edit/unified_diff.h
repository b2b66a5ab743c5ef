#pragma once
// The edits as a unified diff that `patch -p1` and `git apply` take: the
// edited files against the files as loaded, named a/... and b/... relative
// to a base folder (a mod's folder, or a single data file's own folder).
// The lines carry the files' own bytes: Windows-1252 stays Windows-1252,
// CR LF stays CR LF.

#include <string>
#include <string_view>

#include "edit/edit_list.h"

// The folder that holds a single data file: the base of its patch.
std::string folderOf(const std::string& file);

// The base of a patch of the data source: a mod's folder itself, or the
// folder that holds a single data file.
std::string patchBaseFolder(const std::string& dataSource);

// `file` relative to `baseFolder` with "/" between folders, as the patch
// names it. Throws EditError when the file lies outside the folder or its
// name cannot stand in a patch (a line break or another control character).
std::string patchPath(const std::string& file, const std::string& baseFolder);

// The hunks of one file with three lines of context; `before` and `after`
// have the same number of lines (edits add or remove none). Empty when
// nothing differs.
std::string fileDiff(std::string_view before, std::string_view after, const std::string& relativePath);

// Every changed file of the list, in the order the files were given; empty
// when no file differs from its bytes as loaded.
std::string unifiedDiff(const EditList& edits, const std::string& baseFolder);
