/*
 * Reads string tables in two formats, quoted text blocks and binary CSF, into the same list of
 * name and text entries. readStrTable() walks the lines with a small state machine and stores an
 * entry when its END line comes. readCsfTable() moves one byte offset through the data, checks the
 * remaining length before each read, and on damage returns the entries completed so far with a
 * message. Both produce UTF-8 text, the first through toUtf8() for each line, the second through
 * appendUtf8() for each character.
 */
#include "loader/string_tables.h"

#include <cstdint>

#include "loader/line_breaks.h"
#include "loader/line_text.h"
#include "model/text.h"

namespace {

// The line without its comment; a ";" or "//" inside quotes is text. A
// string table reads quoted texts, so it cannot use the data files'
// commentStart, which knows no quotes.
std::string_view withoutComment(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Inside quotes a backslash hides the next character, so an escaped quote does not end the
        // text and a ";" after it is still kept.
        if (line[i] == '\\' && quoted) {
            ++i;
            continue;
        }
        if (line[i] == '"') quoted = !quoted;
        if (quoted) continue;
        if (line[i] == ';' || (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/')) return line.substr(0, i);
    }
    return line;
}

// Expects a code point up to 0x10FFFF that is no surrogate; the caller replaces lone surrogates
// first. 0xE4 takes the second branch and gives the bytes C3 A4.
void appendUtf8(std::uint32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::vector<TStringEntry> readStrTable(std::string_view bytes) {
    std::vector<TStringEntry> entries;
    // Label waits for a name, Text for the opening quote, Quoted is inside the text, and End waits
    // for the END line after the closing quote.
    enum class State { Label, Text, Quoted, End } state = State::Label;
    TStringEntry entry;
    std::string line;
    line_breaks::forEachLine(bytes, [&](std::string_view raw) {
        toUtf8(raw, line);
        // A line inside an open text is taken whole: its blanks, a ";" and even a line "END"
        // belong to the text.
        std::string_view rest = state == State::Quoted ? std::string_view(line) : trim(withoutComment(line));
        if (state == State::Quoted) {
            entry.Wert += '\n';
        } else {
            if (rest.empty()) return;
            if (equalIgnoringCase(rest, "END")) {
                // An END without a label adds nothing; a label without a quoted text is stored
                // with an empty one. An entry whose END never comes is not stored.
                if (state != State::Label) entries.push_back(std::move(entry));
                entry = {};
                state = State::Label;
                return;
            }
            if (state == State::Label) {
                entry.Name.assign(rest);
                state = State::Text;
                return;
            }
            if (state == State::End || rest.front() != '"') return;  // a sound name or stray words
            rest.remove_prefix(1);
            state = State::Quoted;
        }
        for (std::size_t i = 0; i < rest.size(); ++i) {
            const char c = rest[i];
            if (c == '"') {
                // Whatever follows the closing quote is ignored, and End keeps a second quoted
                // text from being appended to the first.
                state = State::End;
                return;
            }
            // \n and \t become a line feed and a tab, another escaped character stands for itself,
            // and a backslash at the end of the line is kept as it is.
            if (c == '\\' && i + 1 < rest.size()) {
                const char e = rest[++i];
                entry.Wert += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                continue;
            }
            entry.Wert += c;
        }
    });
    return entries;
}

// The problem text is written on failure alone, so a caller that tests it must pass it in empty.
std::vector<TStringEntry> readCsfTable(std::string_view bytes, std::string& problem) {
    std::vector<TStringEntry> entries;
    // The offset stays at or below bytes.size(), which keeps each "size - at" below from wrapping
    // around.
    std::size_t at = 0;
    auto fail = [&](const std::string& what) {
        problem = what + " (ab Byte " + std::to_string(at) + "); die Eintr\xC3\xA4ge danach fehlen.";
        return entries;
    };
    auto readInt = [&](std::uint32_t& value) {
        if (bytes.size() - at < 4) return false;
        value = 0;
        // The lowest byte comes first, so the loop starts at the highest: 01 02 00 00 gives 0x201,
        // or 513.
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        at += 4;
        return true;
    };
    // Advances on a match only, so a failed test for one tag can be followed by a test for another
    // at the same place.
    auto tag = [&](std::string_view expected) {
        if (bytes.size() - at < 4 || bytes.substr(at, 4) != expected) return false;
        at += 4;
        return true;
    };
    if (!tag(" FSC")) return fail("Keine CSF-Datei: Die Kennung \" FSC\" fehlt");
    std::uint32_t version, labels, strings, unused, language;
    // The fields are read in file order to move the offset; of them, just the label count is used
    // afterwards.
    if (!readInt(version) || !readInt(labels) || !readInt(strings) || !readInt(unused) || !readInt(language))
        return fail("Der Kopf der CSF-Datei ist abgeschnitten");
    for (std::uint32_t l = 0; l < labels; ++l) {
        if (at == bytes.size()) return fail("Die CSF-Datei endet vor dem Label " + std::to_string(l + 1) + " von " +
                                            std::to_string(labels));
        if (!tag(" LBL")) return fail("Hier erwartet die CSF-Datei die Kennung \" LBL\"");
        std::uint32_t count, length;
        if (!readInt(count) || !readInt(length) || bytes.size() - at < length)
            return fail("Ein Label der CSF-Datei ist abgeschnitten");
        TStringEntry entry;
        entry.Name.assign(bytes.substr(at, length));
        at += length;
        for (std::uint32_t s = 0; s < count; ++s) {
            const bool wide = tag("WRTS");
            if (!wide && !tag(" RTS")) return fail("Hier erwartet die CSF-Datei die Kennung \" RTS\" oder \"WRTS\"");
            std::uint32_t units;
            // Dividing the remaining bytes avoids doubling a count from the file, which could
            // overflow.
            if (!readInt(units) || (bytes.size() - at) / 2 < units) return fail("Ein Text der CSF-Datei ist abgeschnitten");
            std::string text;
            for (std::uint32_t u = 0; u < units; ++u) {
                // Each byte is stored inverted, the low one first: BE FF becomes 41 00, the letter
                // A.
                auto unitAt = [&](std::size_t p) {
                    return static_cast<std::uint32_t>(static_cast<unsigned char>(~bytes[p]) |
                                                      (static_cast<unsigned char>(~bytes[p + 1]) << 8));
                };
                std::uint32_t c = unitAt(at + 2 * static_cast<std::size_t>(u));
                if (c >= 0xD800 && c < 0xDC00 && u + 1 < units) {
                    const std::uint32_t low = unitAt(at + 2 * static_cast<std::size_t>(u + 1));
                    if (low >= 0xDC00 && low < 0xE000) {
                        // Joins a surrogate pair: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                        // 0x1F600. The extra ++u skips the second half; a half without its partner
                        // becomes U+FFFD below.
                        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                        ++u;
                    }
                }
                appendUtf8(c >= 0xD800 && c < 0xE000 ? 0xFFFD : c, text);
            }
            at += 2 * static_cast<std::size_t>(units);
            if (wide) {
                std::uint32_t soundLength;
                if (!readInt(soundLength) || bytes.size() - at < soundLength)
                    return fail("Der Tonname eines Textes der CSF-Datei ist abgeschnitten");
                // The sound name is not kept, but it must be skipped for the next tag to be found.
                at += soundLength;
            }
            // The first string of a label is its text; further ones are read just to get past
            // them.
            if (s == 0) entry.Wert = std::move(text);
        }
        // A label without a string has no text to show.
        if (count > 0) entries.push_back(std::move(entry));
    }
    return entries;
}
