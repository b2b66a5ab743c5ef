#pragma once
// Finding and counting line breaks (CR LF, LF or CR) eight bytes at a time:
// a data file of a million short lines is searched twice for them, once to
// count the lines for the progress bar and once to scan them.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace line_breaks {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;

// 0x80 in exactly the bytes of `word` that equal `byte`.
inline std::uint64_t matches(std::uint64_t word, unsigned char byte) {
    const std::uint64_t t = word ^ (kOnes * byte);
    return ~(((t & kLow7) + kLow7) | t | kLow7);
}

// How many bytes a match mask marks, without relying on a popcount
// instruction the target may lack.
inline std::size_t countMarked(std::uint64_t mask) { return static_cast<std::size_t>(((mask >> 7) * kOnes) >> 56); }

inline std::uint64_t load(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The first CR or LF at or after p, or end.
inline const char* find(const char* p, const char* end) {
    while (end - p >= 8) {
        const std::uint64_t word = load(p);
        const std::uint64_t hits = matches(word, '\n') | matches(word, '\r');
        if (hits) return p + (__builtin_ctzll(hits) >> 3);
        p += 8;
    }
    while (p < end && *p != '\n' && *p != '\r') ++p;
    return p;
}

// Calls f(line) for every line of text; a final line break does not start
// another line.
template <class F>
void forEachLine(std::string_view text, F&& f) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* q = find(p, end);
        f(std::string_view(p, static_cast<std::size_t>(q - p)));
        if (q < end && *q == '\r' && q + 1 < end && q[1] == '\n') ++q;
        p = q + 1;
    }
}

}  // namespace line_breaks

// Counts the lines of a text fed in consecutive pieces, as splitLines would
// split the whole: every LF and every CR ends a line, a CR LF pair only
// once, and text after the last line break is a line of its own.
class LineCounter {
public:
    void feed(std::string_view piece) {
        using namespace line_breaks;
        const char* p = piece.data();
        const std::size_t n = piece.size();
        if (n == 0) return;
        if (lastWasCr_ && p[0] == '\n') ++pairs_;
        std::size_t i = 0;
        for (; i + 9 <= n; i += 8) {
            const std::uint64_t word = load(p + i);
            breaks_ += countMarked(matches(word, '\n') | matches(word, '\r'));
            pairs_ += countMarked(matches(word, '\r') & matches(load(p + i + 1), '\n'));
        }
        for (; i < n; ++i) {
            breaks_ += (p[i] == '\n') | (p[i] == '\r');
            pairs_ += (p[i] == '\r') & (i + 1 < n && p[i + 1] == '\n');
        }
        lastWasCr_ = p[n - 1] == '\r';
        unterminated_ = p[n - 1] != '\n' && p[n - 1] != '\r';
    }
    std::size_t count() const { return breaks_ - pairs_ + (unterminated_ ? 1 : 0); }

private:
    std::size_t breaks_ = 0;
    std::size_t pairs_ = 0;
    bool lastWasCr_ = false;
    bool unterminated_ = false;
};

inline std::size_t countLines(std::string_view text) {
    LineCounter counter;
    counter.feed(text);
    return counter.count();
}
