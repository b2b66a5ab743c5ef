#pragma once
// What-if edits: new value texts put into the data files' own bytes, kept
// as a list beside the files as loaded. Nothing here touches the disk (see
// edit/edit_files.h for that) or the loaded records; the edited bytes of a
// file are what a load of the edited data reads.
//
// An edit replaces the bytes of one value in one line and nothing else: the
// encoding of the line, its line end, a comment after the value and every
// other line stay as they are. Edits never add or remove a line, so line
// numbers keep their meaning across edits.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/registries.h"

// An edit, patch or write-back that cannot be done; the text is German and
// names the file (and the line) concerned.
class EditError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a new value goes, as the caller sees the data: the file, the
// 1-based line, and either the byte span of the value in that line as it
// reads now (with the edits made before), or no span (Start == npos): then
// OldText is looked for as a value in the line (between blanks, tabs, "="
// and the line's ends, before a comment), and it must stand there once.
struct EditRequest {
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::string File;
    std::size_t Line = 0;
    // Counted in the line's bytes as they stand in the file (a Windows-1252
    // line's own bytes, not those of its UTF-8 reading).
    std::size_t Start = npos;
    std::size_t Length = 0;
    std::string OldText;       // UTF-8: what stands there now
    std::string NewText;       // UTF-8, as the user typed it
};

// One edit of the list.
struct ValueEdit {
    std::string File;
    std::size_t Line = 0;
    std::size_t Start = 0;   // the value's bytes in the line as loaded
    std::size_t Length = 0;
    std::string OldText;     // UTF-8: what stood there before this edit
    std::string NewText;     // UTF-8, trimmed
    std::string NewBytes;    // NewText in the line's own encoding
};

class EditList {
public:
    // A file that edits may change: its bytes and its size and modification
    // time as loaded. A file given again replaces nothing.
    void addFile(const std::string& path, std::string bytes, const SourceStamp& atLoad);
    bool hasFile(const std::string& path) const;

    // Puts a new value in place; false when the new text is what stands
    // there already (nothing is added). Throws EditError with the reason
    // when the place is not found or the new text cannot be written there;
    // the list is then unchanged. Whether the loader can read the new text
    // as a value is checked before, by checkValueText (edit/value_check.h).
    bool add(const EditRequest& request);

    // In the order they were made.
    const std::vector<ValueEdit>& edits() const { return edits_; }
    bool empty() const { return edits_.empty(); }

    // Takes back one edit: the data are then those of the other edits
    // alone. A later edit of the same value keeps its new text and now
    // starts from what stood there before the one taken back.
    void undo(std::size_t index);
    void undoLast();
    // Puts an edit that undo took back at `index` of the list again (the
    // edits since then being the same), so that the list reads as before
    // the undo. Throws EditError when the value no longer stands there.
    void restore(std::size_t index, const ValueEdit& edit);

    // The file's bytes as loaded, and with every edit of the list.
    const std::string& loadedBytes(const std::string& path) const;
    std::string editedBytes(const std::string& path) const;
    const SourceStamp& stampAtLoad(const std::string& path) const;
    // The bytes of one line of the file as it reads with every edit, without
    // its line end. Throws EditError when the file has no such line.
    std::string currentLine(const std::string& path, std::size_t line) const;
    // Files whose edited bytes differ from those loaded, in the order given.
    std::vector<std::string> changedFiles() const;

    // After the file was written with its edited bytes: those are now the
    // bytes as loaded, `now` its stamp, and its edits leave the list.
    void markWritten(const std::string& path, const SourceStamp& now);

private:
    struct File {
        std::string path;
        std::string loaded;
        SourceStamp atLoad;
    };
    const File& file(const std::string& path) const;
    // Throws EditError when the edits, applied together, would make a line
    // of `f` read otherwise than the texts they put there.
    void checkLine(const File& f, std::size_t line, const std::vector<ValueEdit>& edits) const;

    std::vector<File> files_;
    std::vector<ValueEdit> edits_;
};
