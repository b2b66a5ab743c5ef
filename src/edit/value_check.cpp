#include "edit/value_check.h"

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
    for (std::string_view end : {"Min:", "Max:"})
        if (text.substr(0, end.size()) == end) return end;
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
        old.remove_prefix(end.size());
        text.remove_prefix(end.size());
    }

    if (place == ValuePlace::Define && !IsStrANumber(text))
        return "Ein #define beh\xC3\xA4lt seinen Zahlenwert nur mit einer Zahl oder einem Prozentwert (etwa 250 oder 25%); " +
               quoted(text) + " ist keins von beidem.";

    std::string unknown;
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

    const bool wasPercent = Prozent(old, data);
    if (Prozent(text, data) != wasPercent)
        return "Der bisherige Wert " + quoted(old) +
               (wasPercent ? " ist ein Prozentwert; der neue muss auch einer sein (etwa 25%)."
                           : " ist kein Prozentwert; der neue darf auch keiner sein.");
    return {};
}
