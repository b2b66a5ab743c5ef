#pragma once
// Small text tools of the scanner: encoding, cleaning, prefix tests.

#include <string>
#include <string_view>

#include "model/text.h"

// Lines that are valid UTF-8 stay as they are; others are read as
// Windows-1252 and converted. The result replaces `out`.
void toUtf8(std::string_view raw, std::string& out);

// Comment cut (commentStart), TABs to blanks, trimmed.
void cleanLine(std::string_view raw, std::string& out);
// The same without a copy where nothing needs converting: the result views
// either raw or `store`, which is overwritten only when needed.
std::string_view cleanedLine(std::string_view raw, std::string& store);

// The first byte decides most tests, so it is compared before the rest.
inline bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && (prefix.empty() || s[0] == prefix[0]) &&
           s.compare(0, prefix.size(), prefix) == 0;
}

inline bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Whether s, with every blank removed, begins with prefix (no copy made).
bool startsWithIgnoringBlanksSlow(std::string_view s, std::string_view prefix);
inline bool startsWithIgnoringBlanks(std::string_view s, std::string_view prefix) {
    if (!s.empty() && !prefix.empty() && s[0] != ' ' && s[0] != prefix[0]) return false;
    return startsWithIgnoringBlanksSlow(s, prefix);
}
// Whether s, with every blank removed, equals text.
bool equalsIgnoringBlanks(std::string_view s, std::string_view text);

// s may be a part of out: the blanks are then removed in place.
void removeBlanks(std::string_view s, std::string& out);
