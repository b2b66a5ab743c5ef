/*
 * Judges a new value text against the old one before it goes into the data, using the loader's own
 * name lookup and evaluation instead of a second grammar. Typed input first passes the decimal
 * comma step, and only a text that survives it reaches the full check. That check runs from cheap
 * tests of form to a complete evaluation, and the first failure ends it with its German reason; an
 * empty string means accepted. Nothing here is stored between calls.
 */
#include "edit/value_check.h"

#include <algorithm>

#include "arith/numbers.h"
#include "arith/trace.h"
#include "model/line_map.h"
#include "model/text.h"

namespace {

std::string quoted(std::string_view text) {
    // Appended piece by piece: a one-letter literal + a temporary string
    // makes g++ warn of overlapping copies (-Wrestrict) where there are none.
    std::string out(1, '"');
    out += shownText(text);
    out += '"';
    return out;
}

// "Min:" or "Max:" in front of one end of a range, else empty.
std::string_view rangeEnd(std::string_view text) {
    // The comparison is exact in case and position, so callers trim first. The result points at
    // the literal, not into `text`, and so stays valid after `text` is cut or changed.
    for (std::string_view end : {"Min:", "Max:"})
        if (text.substr(0, end.size()) == end) return end;
    return {};
}

// A number in `typed` written with one decimal comma gets a point there; a
// number with both a comma and a point gives the reason it is refused.
// Numbers stand between blanks and brackets, after a range's "Min:"/"Max:".
std::string decimalPoints(std::string& typed, bool& commaRead) {
    // Worked through for "Min:2,5%": the token ends at 8, the prefix moves `from` to 4, the
    // percent sign moves `to` to 7, and the comma at index 1 of "2,5" turns typed[5] into a point.
    // One character replaces another, so positions and views into `typed` stay valid.
    std::size_t start = 0;
    while (start < typed.size()) {
        const std::size_t end = std::min(typed.find_first_of(" \t()", start), typed.size());
        std::size_t from = start;
        const std::string_view token = std::string_view(typed).substr(start, end - start);
        if (const std::string_view prefix = rangeEnd(token); !prefix.empty()) from += prefix.size();
        if (from < end && (typed[from] == '-' || typed[from] == '+')) ++from;
        std::size_t to = end;
        if (to > from && typed[to - 1] == '%') --to;
        const std::string_view number = std::string_view(typed).substr(from, to - from);
        // At least one digit is required, so a lone comma is no number, and a token with letters
        // keeps its commas.
        const bool numeric = !number.empty() && number.find_first_not_of("0123456789,.") == std::string_view::npos &&
                             number.find_first_of("0123456789") != std::string_view::npos;
        const std::size_t comma = number.find(',');
        if (numeric && comma != std::string_view::npos) {
            if (number.find('.') != std::string_view::npos)
                return quoted(token) +
                       " enth\xC3\xA4lt Komma und Punkt; welches davon das Dezimalzeichen ist, bleibt offen. Bitte nur "
                       "eines schreiben, etwa 2.5 oder 2,5 (in die Daten kommt der Punkt).";
            // Two commas, as in "1,000,000", are left as typed for the later check to judge.
            if (number.find(',', comma + 1) == std::string_view::npos) {
                typed[from + comma] = '.';
                commaRead = true;
            }
        }
        start = end + 1;
    }
    return {};
}

}  // namespace

std::string checkValueText(std::string_view oldText, std::string_view newText, const Registries& data,
                           ValuePlace place, LineNo line) {
    std::string_view old = trim(oldText);
    std::string_view text = trim(newText);
    if (text.empty()) return "Der neue Wert ist leer.";

    const std::string_view end = rangeEnd(old);
    if (!end.empty()) {
        if (rangeEnd(text) != end)
            return "Der bisherige Wert " + quoted(old) + " ist ein Ende eines Bereichs; der neue muss ebenso mit \"" +
                   std::string(end) + "\" beginnen.";
        // Both ends agree by now, so the checks below compare only what follows the prefix.
        old.remove_prefix(end.size());
        text.remove_prefix(end.size());
    }

    // Stricter than the evaluation below: a macro name or an expression is refused for a #define
    // even where it could be evaluated.
    if (place == ValuePlace::Define && !IsStrANumber(text))
        return "Ein #define beh\xC3\xA4lt seinen Zahlenwert nur mit einer Zahl oder einem Prozentwert (etwa 250 oder 25%); " +
               quoted(text) + " ist keins von beidem.";

    std::string unknown;
    // Only the first part without a macro is kept, so the message names one culprit.
    forEachNamePart(text, data, [&](std::string_view part, const TGame* macro) {
        if (!macro && unknown.empty()) unknown.assign(part);
    });
    if (!unknown.empty()) {
        if (unknown.front() == '#')
            return quoted(unknown) +
                   " ist kein Rechenausdruck, den der Loader kennt (#ADD, #SUBTRACT, #MULTIPLY oder #DIVIDE mit Klammern).";
        return quoted(unknown) + " ist weder Zahl noch Makro mit Zahlenwert noch Rechenausdruck.";
    }
    Trace trace;
    try {
        evaluateValue(text, data, &trace);
    } catch (const ConversionError& e) {
        return std::string(e.what()) + ".";
    }
    // The loader knows a macro from its #define on.
    for (const TraceStep& step : trace.Steps)
        if (line != 0 && step.Kind == StepKind::Macro && step.Line >= line)
            return "Das Makro " + quoted(step.Label) + " steht erst in " + lineText(data.Lines.get(), step.Line) +
                   "; hier ist es noch unbekannt.";

    // Changing the kind is refused in both directions: "25%" cannot become "30", nor 30 become
    // "25%".
    const bool wasPercent = Prozent(old, data);
    if (Prozent(text, data) != wasPercent)
        return "Der bisherige Wert " + quoted(old) +
               (wasPercent ? " ist ein Prozentwert; der neue muss auch einer sein (etwa 25%)."
                           : " ist kein Prozentwert; der neue darf auch keiner sein.");
    return {};
}

TypedValue checkTypedValue(std::string_view oldText, std::string_view typed, const Registries& data,
                           ValuePlace place, LineNo line) {
    TypedValue value;
    value.Text.assign(typed);
    // `Text` keeps its converted points even when the value is refused, so `Reason` must be looked
    // at before the text is used.
    value.Reason = decimalPoints(value.Text, value.CommaRead);
    if (value.Reason.empty()) value.Reason = checkValueText(oldText, value.Text, data, place, line);
    return value;
}
