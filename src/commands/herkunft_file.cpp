/*
 * Reads the source of the loaded data again and gives out its lines only while its stamp still
 * equals the one taken at the load; otherwise the result carries a warning in their place.
 * readHerkunftSource builds one object that owns or shares the bytes its line views point into.
 * addSourceLines passes either those lines or the warning on to a history. herkunftSourceCurrent
 * tells whoever kept the object whether it still serves or must be read anew.
 */
#include "commands/herkunft_file.h"

#include "loader/data_source.h"
#include "loader/text_file.h"

namespace {

// Copy is taken over from the load so that this flag cannot make the stamps differ. A load of size
// 0 does not count as unchanged, even when the stamps match.
bool stampAsLoaded(const Registries& data) {
    SourceStamp now = stampOf(data.Source.Path);
    now.Copy = data.Source.Copy;
    return now == data.Source && data.Source.Size != 0;
}

}  // namespace

std::shared_ptr<const HerkunftSource> readHerkunftSource(const Registries& data, std::shared_ptr<const FileBytes> edited) {
    auto source = std::make_shared<HerkunftSource>();
    const std::string& file = data.Source.Path;
    source->Edited = edited && !edited->empty();
    if (file.empty()) return source;
    if (data.Lines) {
        // A folder or a file with #include lines: read the same way again.
        try {
            source->folder_ = readDataSource(file, data.Lines->Language, edited.get());
        } catch (const FileError&) {
            source->Warning = "\"" + file + "\" kann nicht gelesen werden: die Zeilen werden nicht gezeigt.";
            return source;
        }
        SourceStamp stamp = source->folder_.stamp;
        stamp.Copy = data.Source.Copy;
        if (stamp != data.Source) {
            source->Warning = "\"" + file +
                              "\" wurde seit dem Laden ge\xC3\xA4ndert: die Zeilen werden nicht gezeigt. Bitte neu laden.";
            return source;
        }
        source->Lines = splitLineViews(source->folder_.view());
        return source;
    }
    if (!stampAsLoaded(data)) {
        source->Warning = "Die Datei \"" + file +
                          "\" wurde seit dem Laden ge\xC3\xA4ndert (oder ist nicht lesbar): die Zeilen werden nicht "
                          "gezeigt. Bitte neu laden.";
        return source;
    }
    // The empty iterator is a placeholder, as the next test looks at `edited` first. A file
    // without an entry in the map is read from disk below.
    const auto replaced = edited ? edited->find(sourceFileKey(file)) : FileBytes::const_iterator();
    if (edited && replaced != edited->end()) {
        // Moving the pointer leaves the map itself where it is, so `replaced` and the views into
        // its bytes stay valid.
        source->edited_ = std::move(edited);
        source->Lines = splitLineViews(replaced->second);
        return source;
    }
    try {
        source->bytes_ = readWholeFile(file);
    } catch (const FileError&) {
        source->Warning = "Die Datei \"" + file + "\" kann nicht gelesen werden: die Zeilen werden nicht gezeigt.";
        return source;
    }
    // Only the lines the steps name are copied out of the bytes.
    source->Lines = splitLineViews(source->bytes_);
    return source;
}

bool herkunftSourceCurrent(const HerkunftSource& source, const Registries& data) {
    if (source.Edited) return true;
    return !data.Lines && source.Warning.empty() && stampAsLoaded(data);
}

void addSourceLines(Herkunft& h, const Registries& data, const HerkunftSource& source) {
    if (h.File.empty()) return;
    if (!source.Warning.empty()) {
        h.Warning = source.Warning;
        return;
    }
    addSourceLines(h, data, source.Lines);
}

void addSourceLines(Herkunft& h, const Registries& data, const FileBytes* edited) {
    if (h.File.empty()) return;
    // Read and used at once: the bytes are borrowed, not shared.
    addSourceLines(h, data, *readHerkunftSource(data, std::shared_ptr<const FileBytes>(std::shared_ptr<void>(), edited)));
}
