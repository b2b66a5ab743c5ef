#pragma once
// Value texts of the data file to numbers: plain numbers, percentages,
// #define macros and the four #ADD/#SUBTRACT/#MULTIPLY/#DIVIDE expressions.
// Behaves the same on every machine, as under German regional settings:
// "." in the data reads as the decimal point, numbers print with ",".

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "arith/trace.h"

struct Registries;
struct TGame;

// A value text that cannot be converted, a division by zero, an overflow.
// The text is German and names the value as the data file writes it.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kDivisionByZeroText = "Division durch 0";
inline constexpr const char* kInvalidOperationText =
    "Ung\xC3\xBCltige Rechnung: das Ergebnis ist keine Zahl (etwa 0 geteilt durch 0)";
inline constexpr const char* kOverflowText = "Die Zahl ist zu gro\xC3\x9F (\xC3\x9C" "berlauf)";

// A text as an error message quotes it: whole up to some 200 bytes, else
// cut there (at a character boundary) with "…".
std::string shownText(std::string_view text);

bool IsStrAInteger(std::string_view s);
bool IsStrANumber(std::string_view s);

// The one value that a key of one number, percentage, time or name takes,
// as the game reads it: blanks and "=" separate tokens; an expression
// #ADD( x y ) (#SUBTRACT, #MULTIPLY, #DIVIDE) runs with its blank-separated
// operands up to its own ")", a quoted text is one token, otherwise the first
// token counts. Leading blanks and "=" are skipped; `rest` gets what stands
// after the value, trimmed, which the game ignores.
std::string_view firstValue(std::string_view text, std::string_view* rest = nullptr);

// A time written "Min:A Max:B" (blanks allowed after the colons), each end
// one value as firstValue reads it; any other text is one value, `low`.
// `rest` gets what stands after the last value.
struct ValueRange {
    std::string_view low;
    std::string_view high;
    bool isRange = false;
};
ValueRange readRange(std::string_view text, std::string_view* rest = nullptr);

// A number as written ("250", "-1.5", "25%" as 0.25); throws ConversionError.
double plainNumber(std::string_view a);
// The number of the #define named `a`; 0 when no numeric #define has that name.
double macroNumber(std::string_view a, const Registries& data);
// A value text as the game reads it: a number, a macro or an expression,
// any other name 0. With a trace, every macro looked up and every operation
// evaluated is recorded, in the order of evaluation.
double evaluateValue(std::string_view a, const Registries& data, Trace* trace = nullptr);
bool Prozent(std::string_view a, const Registries& data);
double Runden(double zahl);
// Runden, recorded in the trace when it changes the value.
double Runden(double zahl, Trace* trace);

// Whole number as the platform's text-to-integer conversion reads it
// (optional sign, decimal digits, 32-bit range); throws ConversionError.
int StrToInt(std::string_view s);

// General format with at most 15 significant digits, "," as decimal
// separator and no grouping, as the report prints numbers.
std::string FloatToStr(double value);

// The parts of a value text that are no number, with the macro that each
// names (null for none): a part without a macro is one that evaluateValue
// reads as 0, as is a text that begins with "#" but is no expression it
// knows. Told in the order evaluateValue meets them. The value itself
// changes nothing here: call it beside evaluateValue, never instead of it.
void forEachNamePart(std::string_view a, const Registries& data,
                     const std::function<void(std::string_view, const TGame*)>& part);
