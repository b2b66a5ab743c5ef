#pragma once
// Errors that end a load, and the German text of any error a user reads.

#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// A load that ended without data. The text is the whole message for the
// user: it names the data file (or the optimized copy that was read) and,
// where the data caused it, the line and the block.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    LoadError(const std::string& text, std::string file, std::size_t line)
        : std::runtime_error(text), file(std::move(file)), line(line) {}
    // Where the data caused it, for a tool that points there: the file
    // relative to the folder read (empty for the data file itself) and its
    // 1-based line; 0 when no line caused it.
    std::string file;
    std::size_t line = 0;
};

// Where the scan stopped. The scanner knows the line, the load knows the
// file: the load turns this into a LoadError.
class ScanError : public std::runtime_error {
public:
    ScanError(std::size_t line, std::string lineText, std::string block, std::string reason);
    std::size_t line;      // 1-based line of the text scanned
    std::string lineText;  // the line as written, UTF-8, trimmed, shortened when very long
    std::string block;     // "Object GondorArcher"; empty before the first block
    std::string reason;    // German, without a final full stop
};

// "Zeile 412 (Object GondorArcher): "BuildCost = 1.2.3" – "1.2.3" ist keine
// Zahl." A line number of 0 is left out; so is an empty line text.
std::string placeText(std::size_t line, std::string_view block, std::string_view lineText, std::string_view reason);

// A line as an error message quotes it: trimmed, and shortened as
// shownText does.
std::string quotedLine(std::string_view utf8Line);

// The text of an error for the user. The program's own errors carry German
// texts; those of the standard library (memory exhausted, a system error,
// an internal fault) get a German one here.
std::string germanText(const std::exception& e);
