#pragma once
// Text helpers of every layer: the one case fold and the one trim.
//
// Case is ignored the way the program always has: only the letters A to Z
// fold; umlauts and every other byte must match as stored. On UTF-8 text
// this is safe byte by byte, since ASCII bytes never occur inside a
// multi-byte character.

#include <string>
#include <string_view>

inline char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline void foldInPlace(std::string& text) {
    for (char& c : text) c = foldAscii(c);
}

inline std::string foldedCopy(std::string_view text) {
    std::string out(text);
    foldInPlace(out);
    return out;
}

// `folded` must already be folded.
inline bool startsWithFolded(std::string_view text, std::string_view folded) {
    if (text.size() < folded.size()) return false;
    for (std::size_t i = 0; i < folded.size(); ++i)
        if (foldAscii(text[i]) != folded[i]) return false;
    return true;
}

// `folded` must already be folded.
inline bool equalsFolded(std::string_view text, std::string_view folded) {
    return text.size() == folded.size() && startsWithFolded(text, folded);
}

// Equal when the letters A to Z count as a to z.
inline bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    return true;
}

// Blanks, TABs, line ends and every other control code count as space at
// the ends of a text.
inline bool isTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

inline std::string_view trimRight(std::string_view s) {
    while (!s.empty() && isTrimmed(s.back())) s.remove_suffix(1);
    return s;
}

inline std::string_view trim(std::string_view s) {
    while (!s.empty() && isTrimmed(s.front())) s.remove_prefix(1);
    return trimRight(s);
}

// Where the comment of a data line starts ("//" or ";", whichever comes
// first); the line's size when it has none. The search for ";" stops at
// the "//", so a long comment is scanned once.
inline std::size_t commentStart(std::string_view line) {
    std::size_t cut = line.find("//");
    if (cut == std::string_view::npos) cut = line.size();
    const std::size_t semicolon = line.substr(0, cut).find(';');
    return semicolon == std::string_view::npos ? cut : semicolon;
}
