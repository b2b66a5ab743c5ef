#include "edit/line_encoding.h"

#include <array>

#include "loader/line_text.h"

namespace {

// The UTF-8 text of each byte 0x80 to 0xFF, taken from the loader's own
// conversion, so that writing is the exact reverse of reading.
const std::array<std::string, 128>& highBytes() {
    static const std::array<std::string, 128> table = [] {
        std::array<std::string, 128> t;
        for (std::size_t b = 0x80; b <= 0xFF; ++b) toUtf8(std::string(1, static_cast<char>(b)), t[b - 0x80]);
        return t;
    }();
    return table;
}

bool isValidUtf8(std::string_view text) {
    std::string read;
    toUtf8(text, read);
    return read == text;
}

}  // namespace

LineEncoding encodingOf(std::string_view rawLine) {
    // A line with a byte that cannot stand in UTF-8 is converted, and every
    // converted byte grows, so an unchanged reading means valid UTF-8.
    return isValidUtf8(rawLine) ? LineEncoding::Utf8 : LineEncoding::Windows1252;
}

std::string decodeLine(std::string_view raw, LineEncoding encoding) {
    if (encoding == LineEncoding::Utf8) return std::string(raw);
    std::string out;
    out.reserve(raw.size());
    for (char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) out += c;
        else out += highBytes()[b - 0x80];
    }
    return out;
}

bool encodeText(std::string_view utf8, LineEncoding encoding, std::string& out, std::string& missing) {
    out.clear();
    missing.clear();
    if (!isValidUtf8(utf8)) return false;
    if (encoding == LineEncoding::Utf8) {
        out.assign(utf8);
        return true;
    }
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string_view character = utf8.substr(i, length);
        i += length;
        if (length == 1) {
            out += character;
            continue;
        }
        const auto& table = highBytes();
        std::size_t b = 0;
        while (b < table.size() && table[b] != character) ++b;
        if (b == table.size()) {
            missing.assign(character);
            return false;
        }
        out += static_cast<char>(0x80 + b);
    }
    return true;
}
