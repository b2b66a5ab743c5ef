#pragma once
// A data file line's own encoding, for writing a new value into it. The
// loader reads a line that is valid UTF-8 as UTF-8 and any other line as
// Windows-1252 (loader/line_text.h); a value written back must come out of
// that reading as the text the user typed, so it is written in the line's
// encoding.

#include <string>
#include <string_view>

enum class LineEncoding { Utf8, Windows1252 };

LineEncoding encodingOf(std::string_view rawLine);

// The bytes of (a part of) a line in the given encoding, as UTF-8. A part
// must be taken at character boundaries; for Windows-1252 every byte is one.
std::string decodeLine(std::string_view raw, LineEncoding encoding);

// `utf8` in the given encoding. False when it holds a character the
// encoding has no byte for (that character, as UTF-8, in `missing`) or when
// it is no valid UTF-8 (`missing` empty).
bool encodeText(std::string_view utf8, LineEncoding encoding, std::string& out, std::string& missing);
