#pragma once
// The searches ignore case the way the program always has: only the letters
// A to Z are folded; umlauts and every other byte must match as stored. On
// UTF-8 text this is safe byte by byte, since ASCII bytes never occur inside
// a multi-byte character.

#include <string>
#include <string_view>

namespace search {

inline char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string foldedCopy(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = foldAscii(c);
    return out;
}

// `folded` must already be folded.
inline bool startsWithFolded(std::string_view text, std::string_view folded) {
    if (text.size() < folded.size()) return false;
    for (std::size_t i = 0; i < folded.size(); ++i)
        if (foldAscii(text[i]) != folded[i]) return false;
    return true;
}

inline bool equalsFolded(std::string_view text, std::string_view folded) {
    return text.size() == folded.size() && startsWithFolded(text, folded);
}

}  // namespace search
