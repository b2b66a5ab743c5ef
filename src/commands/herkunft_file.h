#pragma once
// The lines as written for a Herkunft history, read from the data file at
// the time the history is shown: the registries keep line numbers only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "loader/data_source.h"
#include "model/registries.h"
#include "report/herkunft.h"

// The lines of the data as read for the histories: the data file's bytes
// (or the joined lines of a folder), each line a view into them; or, when
// the file changed since the load or cannot be read, the warning to show
// instead. Made once, it serves every history of the same data.
struct HerkunftSource {
    std::string Warning;
    std::vector<std::string_view> Lines;
    // Read from edited bytes in memory: they stay what the data came from.
    bool Edited = false;

    HerkunftSource() = default;
    HerkunftSource(const HerkunftSource&) = delete;
    HerkunftSource& operator=(const HerkunftSource&) = delete;

private:
    friend std::shared_ptr<const HerkunftSource> readHerkunftSource(const Registries&,
                                                                    std::shared_ptr<const FileBytes>);
    SourceText folder_;
    std::string bytes_;
    // Edited bytes are shared with the data they were loaded into, not copied.
    std::shared_ptr<const FileBytes> edited_;
};

// Reads the file (or folder) the registries were loaded from, or their
// edited bytes from `edited`: the lines the edited data came from.
std::shared_ptr<const HerkunftSource> readHerkunftSource(const Registries& data,
                                                         std::shared_ptr<const FileBytes> edited = nullptr);

// Whether `source`, read before, still shows the lines `data` came from:
// edited bytes always do, a single data file while its stamp is the one
// loaded; a folder is read again each time.
bool herkunftSourceCurrent(const HerkunftSource& source, const Registries& data);

// Fills every step's line (report/herkunft.h, addSourceLines), or sets the
// history's warning, so that no step shows a line that is not the one the
// value was read from.
void addSourceLines(Herkunft& herkunft, const Registries& data, const HerkunftSource& source);

// Reads and fills at once. The files in `edited` are read from there.
void addSourceLines(Herkunft& herkunft, const Registries& data, const FileBytes* edited = nullptr);
