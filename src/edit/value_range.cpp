/*
 * Tells the user when a readable value makes no sense for its key. The text is evaluated first,
 * then judged either as a percentage or, for plain numbers, against a table of keys that cannot be
 * negative. An empty result means no objection, which includes text that cannot be evaluated. The
 * warning is the bare reason with the value and key put in front.
 */
#include "edit/value_range.h"

#include <algorithm>

#include "arith/numbers.h"
#include "model/text.h"

namespace {

// What a key counts, by the keys the loader reads and their kin.
struct KeyRange {
    const char* key;
    // Completed with " nie negativ.", so an entry has to end in its verb.
    const char* what;  // the sentence's subject
};
// A key not listed here may be negative without any message.
constexpr KeyRange kNeverNegative[] = {
    {"MaxHealth", "Lebenspunkte sind"},
    {"InitialHealth", "Lebenspunkte sind"},
    {"BuildCost", "Kosten sind"},
    {"CommandPoints", "Kommandeurspunkte sind"},
    {"Slots", "eine Anzahl ist"},
    {"InitialPayload", "eine Anzahl ist"},
    {"ExperienceAward", "Erfahrungspunkte sind"},
    {"RequiredExperience", "Erfahrungspunkte sind"},
    {"BuildTime", "eine Zeit ist"},
    {"DelayBetweenShots", "eine Zeit ist"},
    {"FiringDuration", "eine Zeit ist"},
    {"PreAttackDelay", "eine Zeit ist"},
    {"ClipReloadTime", "eine Zeit ist"},
    {"DelayTime", "eine Zeit ist"},
    {"Duration", "eine Zeit ist"},
    {"AttackRange", "eine Reichweite ist"},
    {"Speed", "eine Geschwindigkeit ist"},
};

std::string quoted(std::string_view text) {
    std::string out(1, '"');
    out += shownText(text);
    out += '"';
    return out;
}

}  // namespace

std::string valueRangeReason(std::string_view key, std::string_view valueText, const Registries& data) {
    std::string_view text = trim(valueText);
    // The trim after the cut lets "Min: -5" be judged as -5.
    for (std::string_view end : {"Min:", "Max:"})
        if (text.substr(0, end.size()) == end) text = trim(text.substr(end.size()));
    double value = 0;
    try {
        value = evaluateValue(text, data);
    } catch (const ConversionError&) {
        return {};
    }
    // A percentage reads as its share: -100 % is -1.
    if (Prozent(text, data)) {
        // The bound itself passes: -100 % evaluates to -1 and is accepted, -150 % to -1.5 and is
        // not. This test applies to every key, the empty one included.
        if (value < -1) return "ein Prozentwert unter -100 % nimmt mehr weg, als da ist; das meint das Spiel nicht.";
        // The game multiplies the damage by the armor's share and makes a
        // negative result 0: such an armor heals nothing.
        if (value < 0 && equalIgnoringCase(key, "Armor"))
            return "eine R\xC3\xBCstung unter 0 % wirkt im Spiel wie 0 % (der Schaden wird 0, nicht negativ).";
        // Percentages never reach the table, so -50 % for MaxHealth draws no message.
        return {};
    }
    if (value >= 0) return {};
    for (const KeyRange& range : kNeverNegative)
        if (equalIgnoringCase(key, range.key)) return std::string(range.what) + " nie negativ.";
    return {};
}

std::string valueRangeWarning(std::string_view key, std::string_view valueText, const Registries& data) {
    const std::string why = valueRangeReason(key, valueText, data);
    if (why.empty()) return why;
    // The value is shown with its "Min:" or "Max:", since only the reason's own copy was stripped.
    return quoted(trim(valueText)) + (key.empty() ? "" : " f\xC3\xBCr " + std::string(key)) + ": " + why;
}

std::string_view keyOfLine(std::string_view line) {
    // Cutting the comment first keeps an equals sign inside it from counting. Without a comment
    // both searches give npos and the whole line stays.
    line = line.substr(0, std::min(line.find("//"), line.find(';')));
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return {};
    const std::string_view key = trim(line.substr(0, equals));
    // A blank inside the key part marks a header or #define, which yields nothing. The result is a
    // view into the caller's line and must not outlive it.
    return key.find_first_of(" \t") == std::string_view::npos ? key : std::string_view();
}
