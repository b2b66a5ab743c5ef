#pragma once
// Whole-file text I/O as the program's own files use it: lines end at
// CR LF, LF or CR when read; every line is followed by CR LF when written.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/registries.h"

// A file that cannot be opened, read or written; the text names the file.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the whole file; throws FileError when it cannot be read or is no
// regular file. With `stoppedAtNul`, a NUL byte ends the reading: the flag
// is set and the result is empty.
std::string readWholeFile(const std::string& path, bool* stoppedAtNul = nullptr);

// The text of the FileError for a path that names neither a file nor a
// folder (a FIFO, a device).
std::string notAFileText(const std::string& path);

// The bytes of a whole file in one block whose pages are mapped up front:
// a data file of tens of megabytes would otherwise be faulted in page by
// page while it is read.
class FileBuffer {
public:
    static FileBuffer read(const std::string& path);  // throws FileError
    FileBuffer() = default;
    FileBuffer(FileBuffer&& other) noexcept;
    FileBuffer& operator=(FileBuffer&& other) noexcept;
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;
    ~FileBuffer();
    std::string_view view() const { return {data_, size_}; }
    // The number of lines, counted while the bytes came in.
    std::size_t lineCount() const { return lines_; }
    void release();

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t lines_ = 0;
};

// Splits at CR LF, LF or CR. A final line break does not start another line.
std::vector<std::string> splitLines(std::string_view text);
// The same lines as views into `text`, which must outlive them: a file of a
// million lines is split without a string per line.
std::vector<std::string_view> splitLineViews(std::string_view text);

std::vector<std::string> readTextLines(const std::string& path);

// The file's size and modification time now; zeros when it cannot be read.
SourceStamp stampOf(const std::string& path);
// Every line followed by CR LF, written with writeFile.
void writeTextLines(const std::string& path, const std::vector<std::string>& lines);

// The one way the program writes a file: the bytes go to a temporary file
// beside the target, are flushed to the disk, and the temporary file is
// renamed over the target. Either the whole new file is there or the old
// one is still whole. Throws FileError with a German reason.
void writeFile(const std::string& path, std::string_view bytes);

// A system error number as a German phrase ("keine Berechtigung").
std::string systemErrorText(int code);

// For tests: the steps at which writeFile asks the hook; a hook that returns
// a system error number makes the step fail with it, 0 lets it go on.
enum class WriteStep {
    Writing,   // half of the bytes are in the temporary file
    Renaming,  // the temporary file is complete, the target untouched
};
using WriteFaultHook = std::function<int(WriteStep)>;
// An empty hook puts the writer back to normal.
void setWriteFaultHook(WriteFaultHook hook);

bool fileExists(const std::string& path);
