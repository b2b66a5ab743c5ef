#include "loader/line_text.h"

#include <cstdint>
#include <cstring>
#include <functional>


namespace {

// Windows-1252 code points of the bytes 0x80 to 0x9F; the five bytes the
// code page leaves undefined keep their own value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    // Most lines are plain ASCII: skip eight bytes at a time while no high bit is set.
    while (i + 8 <= n) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        if (word & 0x8080808080808080ULL) break;
        i += 8;
    }
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned min;
        unsigned cp;
        if ((c & 0xE0) == 0xC0) { len = 2; min = 0x80; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; min = 0x800; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; min = 0x10000; cp = c & 0x07; }
        else return false;
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

void appendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

void toUtf8(std::string_view raw, std::string& out) {
    if (isValidUtf8(raw)) {
        out.assign(raw);
        return;
    }
    // Sized once: a long line of high bytes grows to three times its length,
    // and growing step by step would hold old and new copies together.
    std::size_t size = 0;
    for (char ch : raw) {
        auto c = static_cast<unsigned char>(ch);
        size += c < 0x80 ? 1 : c >= 0xA0 || kCp1252High[c - 0x80] < 0x800 ? 2 : 3;
    }
    out.clear();
    out.reserve(size);
    for (char ch : raw) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) out += ch;
        else if (c < 0xA0) appendUtf8(kCp1252High[c - 0x80], out);
        else appendUtf8(c, out);
    }
}

std::string_view cleanedLine(std::string_view raw, std::string& store) {
    // "//" and ";" are plain ASCII and never part of a multi-byte character,
    // so comments can be cut before the conversion; blanks and TABs at the
    // ends go with the trim. Only the kept text is converted, and copied
    // only when it changes: a line of tens of megabytes then costs nothing.
    raw = trim(raw.substr(0, commentStart(raw)));
    if (isValidUtf8(raw) && raw.find('\t') == std::string_view::npos) return raw;
    toUtf8(raw, store);
    for (char& c : store)
        if (c == '\t') c = ' ';
    return store;
}

void cleanLine(std::string_view raw, std::string& out) {
    const std::string_view cleaned = cleanedLine(raw, out);
    if (cleaned.data() != out.data()) out.assign(cleaned);
}

bool startsWithIgnoringBlanksSlow(std::string_view s, std::string_view prefix) {
    std::size_t k = 0;
    for (char c : s) {
        if (k == prefix.size()) return true;
        if (c == ' ') continue;
        if (c != prefix[k]) return false;
        ++k;
    }
    return k == prefix.size();
}

bool equalsIgnoringBlanks(std::string_view s, std::string_view text) {
    std::size_t k = 0;
    for (char c : s) {
        if (c == ' ') continue;
        if (k == text.size() || c != text[k]) return false;
        ++k;
    }
    return k == text.size();
}

void removeBlanks(std::string_view s, std::string& out) {
    const std::less<const char*> before;
    if (!s.empty() && !before(s.data(), out.data()) && before(s.data(), out.data() + out.size())) {
        std::size_t kept = 0;
        for (std::size_t i = static_cast<std::size_t>(s.data() - out.data()), end = i + s.size(); i < end; ++i)
            if (out[i] != ' ') out[kept++] = out[i];
        out.resize(kept);
        return;
    }
    out.clear();
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ') out += c;
}
