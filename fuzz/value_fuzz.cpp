// Fuzz target: one value text evaluated with a few macros defined, as the
// loader hands it to the arithmetic. Besides crashes and hangs it checks
// that evaluating each operand text once gives exactly what evaluating it
// wherever it stands gives (the straightforward form below, kept as the
// reference for short texts, where its doubling costs nothing).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "arith/numbers.h"
#include "model/registries.h"

namespace {

Registries makeMacros() {
    Registries data;
    data.addMacro({"BASE", "40"});
    data.addMacro({"PCT", "10%"});
    data.addMacro({"HALF", "0.5"});
    data.addMacro({"ZERO", "0"});
    data.addMacro({"NEG", "-2"});
    data.addMacro({"BASE", "999"});        // a second definition never wins
    data.addMacro({"BAD", "1.2.3"});        // number-like, but no number
    data.addMacro({"HUGE", "1" + std::string(300, '0')});
    return data;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

// Every operand evaluated where it stands, on copies of the text.
double reference(std::string_view a, const Registries& data) {
    if (IsStrANumber(a)) return plainNumber(a);
    if (a.empty() || a.front() != '#') return macroNumber(a, data);
    int e = a.starts_with("#ADD") ? 1 : a.starts_with("#SUBTRACT") ? 2 : a.starts_with("#MULTIPLY") ? 3
          : a.starts_with("#DIVIDE") ? 4 : 0;
    if (e == 0 || a.find('(') == std::string_view::npos) return 0;
    // The operands: up to the bracket that closes the expression's own,
    // split at the first blank outside an inner expression; one operand
    // stands for both.
    std::string s(a.substr(a.find('(') + 1));
    std::size_t start = s.find_first_not_of(' ');
    if (start == std::string::npos) start = s.size();
    int depth = 0;
    std::size_t blank = std::string::npos;
    for (std::size_t i = start; i < s.size(); ++i) {
        if (s[i] == '(') {
            ++depth;
        } else if (s[i] == ')') {
            if (depth == 0) {
                s.resize(i);
                break;
            }
            --depth;
        } else if (s[i] == ' ' && depth == 0 && blank == std::string::npos) {
            blank = i;
        }
    }
    std::string_view t = s;
    std::string_view first = trim(t);
    std::string_view second = first;
    if (blank != std::string::npos && !trim(t.substr(blank + 1)).empty()) {
        first = trim(t.substr(0, blank));
        second = trim(t.substr(blank + 1));
    }
    double x = reference(first, data);
    double y = reference(second, data);
    switch (e) {
        case 1: x += y; break;
        case 2: x -= y; break;
        case 3: x *= y; break;
        default:
            // The program's own messages: the comparison below is of the texts.
            if (y == 0) throw ConversionError(x == 0 || std::isnan(x) ? kInvalidOperationText : kDivisionByZeroText);
            x /= y;
    }
    if (std::isinf(x)) throw ConversionError(kOverflowText);
    return x;
}

// The value as text, or the error's message.
std::string outcome(double (*evaluate)(std::string_view, const Registries&), std::string_view text,
                    const Registries& data) {
    try {
        double value = evaluate(text, data);
        char bits[sizeof value];
        std::memcpy(bits, &value, sizeof value);
        return std::string(bits, sizeof value);
    } catch (const ConversionError& e) {
        return std::string("error: ") + e.what();
    }
}

double referenceEntry(std::string_view a, const Registries& data) { return reference(a, data); }
// The program's conversion without a history of its steps.
double zahl0Entry(std::string_view a, const Registries& data) { return evaluateValue(a, data); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const Registries data = makeMacros();
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const std::string result = outcome(zahl0Entry, text, data);
    // The reference doubles its work with every nesting level.
    if (size <= 48 && outcome(referenceEntry, text, data) != result) std::abort();
    try {
        Prozent(text, data);
        if (!result.starts_with("error: ")) {
            double value;
            std::memcpy(&value, result.data(), sizeof value);
            Runden(value);
        }
    } catch (const ConversionError&) {
    }
    return 0;
}
