#include "arith/numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <utility>

#include "model/registries.h"
#include "model/text.h"

namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

[[noreturn]] void invalidFloat(std::string_view asWritten) {
    throw ConversionError("\"" + shownText(asWritten) + "\" ist keine Zahl");
}

[[noreturn]] void overflow() { throw ConversionError(kOverflowText); }

// The data write a number in one narrow form, the only one that
// IsStrANumber lets through: an optional "-" or "+", then digits with at
// most one "." among them. std::from_chars reads it without the "+".
bool isPlainDecimal(std::string_view s) {
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    bool digit = false;
    bool point = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

// `number` in the form above; `asWritten` is the value as the data file
// wrote it, for the message.
double readDecimal(std::string_view number, std::string_view asWritten) {
    if (!isPlainDecimal(number)) invalidFloat(asWritten);
    if (number.front() == '+') number.remove_prefix(1);
    double value = 0;
    const char* const end = number.data() + number.size();
    const auto [stop, ec] = std::from_chars(number.data(), end, value);
    if (ec == std::errc::result_out_of_range) {
        // Without an exponent only a whole part of hundreds of digits is too
        // big; a fraction too small to hold reads as zero.
        const std::string_view whole = number.substr(0, number.find('.'));
        if (whole.find_first_of("123456789") != std::string_view::npos) overflow();
        return 0;
    }
    if (ec != std::errc() || stop != end) invalidFloat(asWritten);
    return value;
}

double checked(double value) {
    if (std::isinf(value)) overflow();
    return value;
}

// The operation words; a text may begin with at most one of them.
int operationCode(std::string_view a) {
    if (startsWith(a, "#ADD")) return 1;
    if (startsWith(a, "#SUBTRACT")) return 2;
    if (startsWith(a, "#MULTIPLY")) return 3;
    if (startsWith(a, "#DIVIDE")) return 4;
    return 0;
}

constexpr int kMaxNesting = 200;

// A value text being evaluated: an expression's operands are parts of its
// own bytes, so that nesting costs no copy per level.
struct Span {
    char* data;
    std::size_t size;
    std::string_view view() const { return {data, size}; }
    Span sub(std::size_t from, std::size_t count) const { return {data + from, count}; }
};

Span trimBlanks(Span s) {
    std::string_view t = trim(s.view());
    return {s.data + (t.data() - s.data), t.size()};
}

// A number or a macro name.
double plainValue(std::string_view a, const Registries& data, Trace* trace) {
    if (IsStrANumber(a)) return plainNumber(a);
    if (!trace) return macroNumber(a, data);
    const TGame* macro = data.findMacro(a);
    const double value = macro ? plainNumber(macro->Wert) : 0.0;
    TraceStep& step = trace->Steps.emplace_back();
    step.Kind = StepKind::Macro;
    step.Label.assign(a);
    // A macro spelled otherwise names the definition's spelling.
    if (macro && macro->Name != a) step.Why = macro->Name;
    step.Line = macro ? macro->Line : 0;
    step.Amount = value;
    step.Value = value;
    return value;
}

// "#OP( x y )" cut into its operands: the text inside the brackets, split
// at the first blank outside an inner expression, so that an operand may be
// an expression itself. A single operand stands for both (the same span
// twice).
std::pair<Span, Span> splitOperands(Span a) {
    const std::size_t open = a.view().find('(');
    if (open != std::string_view::npos) a = a.sub(open + 1, a.size - open - 1);
    int depth = 0;
    std::size_t blank = std::string_view::npos;
    std::size_t end = a.size;
    std::size_t start = 0;
    while (start < a.size && a.data[start] == ' ') ++start;
    for (std::size_t i = start; i < a.size; ++i) {
        const char c = a.data[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) {
                end = i;
                break;
            }
            --depth;
        } else if (c == ' ' && depth == 0 && blank == std::string_view::npos) {
            blank = i;
        }
    }
    a = a.sub(0, end);
    if (blank == std::string_view::npos) {
        a = trimBlanks(a);
        return {a, a};
    }
    const Span second = trimBlanks(a.sub(blank + 1, a.size - blank - 1));
    if (second.size == 0) {
        a = trimBlanks(a);
        return {a, a};
    }
    return {trimBlanks(a.sub(0, blank)), second};
}

double evaluateOperation(Span a, int e, const Registries& data, Trace* trace);

double evaluateSpan(Span a, const Registries& data, Trace* trace = nullptr) {
    if (a.size == 0 || a.data[0] != '#') return plainValue(a.view(), data, trace);
    const int code = operationCode(a.view());
    // Without "(" an operation word would evaluate itself again and again;
    // like an unknown operation it counts as 0.
    if (code == 0 || a.view().find('(') == std::string_view::npos) return 0.0;
    return evaluateOperation(a, code, data, trace);
}

void traceOperation(Trace* trace, std::string_view word, int e, double x, double y, double result) {
    if (!trace) return;
    TraceStep& step = trace->Steps.emplace_back();
    step.Kind = StepKind::Operation;
    step.Label.assign(word.substr(0, word.find('(')));
    step.Operation = "?+-*/"[e];
    step.Amount = x;
    step.Amount2 = y;
    step.Value = result;
}

double combine(int e, double x, double y) {
    switch (e) {
        case 1: return checked(x + y);
        case 2: return checked(x - y);
        case 3: return checked(x * y);
        case 4:
            if (y == 0) throw ConversionError(x == 0 || std::isnan(x) ? kInvalidOperationText : kDivisionByZeroText);
            return checked(x / y);
        default: return 0;
    }
}

// "#OP( x y )" evaluated.
double evaluateOperation(Span a, int e, const Registries& data, Trace* trace) {
    // Real data nests a few levels; a runaway nesting must not exhaust the stack.
    static thread_local int depth = 0;
    struct DepthGuard {
        DepthGuard() { ++depth; }
        ~DepthGuard() { --depth; }
    } guard;
    if (depth > kMaxNesting)
        throw ConversionError("Der Ausdruck ist zu tief verschachtelt: \"" + std::string(a.view().substr(0, 80)) + "...\"");

    const auto [first, second] = splitOperands(a);

    // The value of a text depends on nothing but the text, so equal operands
    // are evaluated once: a single operand evaluated twice doubles the time
    // with every level of nesting, and a line of a few hundred bytes would
    // keep the load busy for days.
    const std::string word = trace ? std::string(a.view().substr(0, a.view().find('('))) : std::string();
    const bool same = first.view() == second.view();
    const double x = evaluateSpan(first, data, trace);
    const double y = same ? x : evaluateSpan(second, data, trace);
    const double result = combine(e, x, y);
    traceOperation(trace, word, e, x, y, result);
    return result;
}

}  // namespace

std::string shownText(std::string_view text) {
    constexpr std::size_t kShown = 200;
    if (text.size() <= kShown) return std::string(text);
    std::size_t cut = kShown;
    // Not inside a UTF-8 sequence: continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "\xE2\x80\xA6";  // "…"
}

bool IsStrAInteger(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsStrANumber(std::string_view s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == '%')) return false;
    return true;
}

std::string_view firstValue(std::string_view text, std::string_view* rest) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '=')) ++i;
    text.remove_prefix(i);
    std::size_t end = 0;
    if (!text.empty() && text.front() == '"') {
        const std::size_t close = text.find('"', 1);
        end = close == std::string_view::npos ? text.size() : close + 1;
    } else if (operationCode(text) != 0 && text.find('(') != std::string_view::npos) {
        // The operands are separated by blanks; the expression ends at the
        // bracket that closes its own.
        int depth = 0;
        end = text.size();
        for (std::size_t k = text.find('('); k < text.size(); ++k) {
            if (text[k] == '(') {
                ++depth;
            } else if (text[k] == ')' && --depth == 0) {
                end = k + 1;
                break;
            }
        }
    } else {
        while (end < text.size() && text[end] != ' ' && text[end] != '=') ++end;
    }
    if (rest) *rest = trim(text.substr(end));
    return text.substr(0, end);
}

ValueRange readRange(std::string_view text, std::string_view* rest) {
    ValueRange range;
    text = trim(text);
    if (!startsWith(text, "Min:")) {
        range.low = firstValue(text, rest);
        return range;
    }
    range.isRange = true;
    std::string_view after;
    range.low = firstValue(text.substr(4), &after);
    if (startsWith(after, "Max:")) {
        range.high = firstValue(after.substr(4), rest);
    } else {
        // Without a second end the range is the one value.
        range.high = range.low;
        if (rest) *rest = after;
    }
    return range;
}

double plainNumber(std::string_view a) {
    // "%" may stand anywhere and makes the value a percentage. It stands at
    // the end almost always, so the number is read where it is written and
    // copied only when a "%" sits inside it.
    const bool percent = a.find('%') != std::string_view::npos;
    std::string_view number = a;
    std::string inner;
    if (percent) {
        while (!number.empty() && number.front() == '%') number.remove_prefix(1);
        while (!number.empty() && number.back() == '%') number.remove_suffix(1);
        if (number.find('%') != std::string_view::npos) {
            for (char c : number)
                if (c != '%') inner += c;
            number = inner;
        }
    }
    const double value = readDecimal(number, a);
    return checked(percent ? value * 0.01 : value);
}

double macroNumber(std::string_view a, const Registries& data) {
    // A name that no numeric #define defines counts as 0.
    const TGame* macro = data.findMacro(a);
    return macro ? plainNumber(macro->Wert) : 0.0;
}

double evaluateValue(std::string_view a, const Registries& data, Trace* trace) {
    if (a.empty() || a.front() != '#') return plainValue(a, data, trace);
    std::string text(a);
    return evaluateSpan({text.data(), text.size()}, data, trace);
}

bool Prozent(std::string_view a, const Registries& data) {
    if (a.find('%') != std::string_view::npos) return true;
    if (!a.empty() && a.front() == '#') return false;
    if (IsStrANumber(a)) return false;
    const TGame* macro = data.findMacro(a);
    return macro && macro->Wert.find('%') != std::string::npos;
}

double Runden(double zahl) {
    double product = zahl * 100.0;
    // Ties to even, as the conversion through a 64-bit integer does.
    double rounded = std::nearbyint(product);
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
        throw ConversionError(std::isnan(rounded) ? kInvalidOperationText : kOverflowText);
    return static_cast<double>(static_cast<std::int64_t>(rounded)) / 100.0;
}

double Runden(double zahl, Trace* trace) {
    const double rounded = Runden(zahl);
    if (trace && rounded != zahl) {
        TraceStep& step = trace->Steps.emplace_back();
        step.Kind = StepKind::Rounding;
        step.Operation = 'r';
        step.Amount = zahl;
        step.Value = rounded;
    }
    return rounded;
}

int StrToInt(std::string_view s) {
    std::string_view t = s;
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    long long value = 0;
    bool ok = !t.empty();
    for (char c : t) {
        if (c < '0' || c > '9' || value > 10000000000LL) {
            ok = false;
            break;
        }
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (!ok || value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw ConversionError("\"" + shownText(s) + "\" ist keine ganze Zahl");
    return static_cast<int>(value);
}

std::string FloatToStr(double value) {
    if (std::isnan(value)) return "Nan";
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    if (value == 0) return "0";
    char buffer[64];
    // 15 significant digits: d.dddddddddddddde±x
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    std::string_view text(buffer);
    bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    std::size_t ePos = text.find('e');
    std::string digits;
    // The decimal point is the C library's locale's: "," under a German one.
    for (char c : text.substr(0, ePos))
        if (c >= '0' && c <= '9') digits += c;
    int exponent = std::atoi(std::string(text.substr(ePos + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    // Appended piece by piece: "," + a temporary string makes g++ warn of
    // overlapping copies (-Wrestrict) where there are none.
    std::string out = negative ? "-" : "";
    if (exponent < 15 && exponent >= -5) {
        if (exponent >= 0) {
            const std::size_t whole = static_cast<std::size_t>(exponent + 1);
            out.append(digits, 0, std::min(digits.size(), whole));
            if (digits.size() < whole) out.append(whole - digits.size(), '0');
            if (digits.size() > whole) out.append(1, ',').append(digits, whole);
        } else {
            out.append("0,").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
        }
    } else {
        out.append(digits, 0, 1);
        if (digits.size() > 1) out.append(1, ',').append(digits, 1);
        out += "E";
        if (exponent < 0) out += "-";
        out += std::to_string(std::abs(exponent));
    }
    return out;
}

namespace {

// The walk of evaluateSpan and evaluateOperation without the arithmetic: each part that
// counts as 0 because it names nothing is handed to `part`.
void unknownParts(Span a, const Registries& data, const std::function<void(std::string_view, const TGame*)>& part,
                  int depth) {
    if (a.size == 0 || a.data[0] != '#') {
        if (!IsStrANumber(a.view())) part(a.view(), data.findMacro(a.view()));
        return;
    }
    if (operationCode(a.view()) == 0 || a.view().find('(') == std::string_view::npos) {
        part(a.view(), nullptr);
        return;
    }
    // The evaluation itself refuses deeper nesting.
    if (depth > kMaxNesting) return;
    const auto [first, second] = splitOperands(a);
    // A single operand stands for both but is only one part of the text.
    const bool single = first.data == second.data && first.size == second.size;
    unknownParts(first, data, part, depth + 1);
    if (!single) unknownParts(second, data, part, depth + 1);
}

}  // namespace

void forEachNamePart(std::string_view a, const Registries& data,
                     const std::function<void(std::string_view, const TGame*)>& part) {
    if (IsStrANumber(a)) return;
    std::string scratch(a);
    unknownParts(Span{scratch.data(), scratch.size()}, data, part, 0);
}
