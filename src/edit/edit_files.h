#pragma once
// The edits and the disk: the files' bytes read for editing, the patch
// saved, the edited bytes written back. Every file goes through the one
// writer (loader/text_file.h: temporary file, flush, rename), and nothing
// is written into a file that changed since it was loaded.

#include <string>
#include <vector>

#include "edit/edit_list.h"
#include "loader/data_source.h"

// The bytes of the data file that was loaded with `atLoad`, read now (a
// load from the optimized copy did not read them). Throws EditError when
// the file changed since the load or cannot be read: edits must start from
// the lines the data came from.
std::string readAsLoaded(const SourceStamp& atLoad);

// The bytes of `file`, one of the files `data` were loaded from, read now
// for its first edit, and its stamp. A single data file must be the one
// loaded (readAsLoaded); a file of a folder or an #include must not have
// been modified after the latest modification the load saw. Throws
// EditError otherwise or when the file cannot be read.
std::string readForEdit(const Registries& data, const std::string& file, SourceStamp& stamp);

// The edited bytes of every file the list changes, by absolute path: what a
// load of the edited data reads in place of those files.
FileBytes editedFileBytes(const EditList& edits);

// Writes the unified diff of the list (edit/unified_diff.h) to `patchFile`;
// an empty file when no file differs. Throws EditError or FileError.
void savePatch(const EditList& edits, const std::string& baseFolder, const std::string& patchFile);

// Writes every changed file of the list and returns their paths. Before
// anything is written each of them is compared with its size, modification
// time and bytes as loaded; when one differs, nothing is written and the
// EditError names that file. A written file's edits leave the list (its
// written bytes count as loaded from then on); when writing one fails, the
// EditError names it and the files written before it.
std::vector<std::string> writeEdits(EditList& edits);
