/*
 * Gathers the step histories recorded while a column is evaluated and turns them into text or
 * JSON. herkunft evaluates the column twice and passes the traced result to herkunftOf, which
 * collects one entry per object found. addSourceLines then puts the data file's wording into the
 * steps and inserts the macros and operations behind a value. It belongs between gathering and
 * printing, and once per Herkunft: a second run would insert the explanations again. The text and
 * JSON printers only read the result and skip the same roundings, so both show the same steps.
 */
#include "report/herkunft.h"

#include <algorithm>
#include <set>

#include "arith/numbers.h"
#include "model/text.h"
#include "report/export.h"

namespace {

std::string num(double value) { return FloatToStr(value); }

// The name is that of the object whose values were computed. For an object with BuildVariations
// that is the variation built, not the name that was asked for.
HerkunftObject tracesOf(const ObjectReport& object) {
    return HerkunftObject{object.Object ? object.Object->Name : std::string(), object.Traces};
}

// The keys whose value text a base step can explain.
bool explainable(const std::string& label) {
    // These must match the labels report.cpp gives its base steps. Labels such as "InitialPayload"
    // or "BuildVariations" stay out: their steps hold a count or a place in a list, not a number
    // to be evaluated from the text after "=".
    static const std::set<std::string> keys = {"BuildCost",      "BuildTime",         "CommandPoints",
                                               "MaxHealth",      "Speed",             "DelayBetweenShots",
                                               "ClipReloadTime", "AttackRange",       "FiringDuration",
                                               "Armor",          "FlankedPenalty"};
    return keys.count(label) > 0;
}

// The value text of a "Key = value" line: after the first "=", without a
// comment and with TABs as blanks, as the load reads the line.
std::string valueText(const std::string& line) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) return {};
    std::string value = line.substr(eq + 1);
    // Cut before the TABs are replaced, so the position found still refers to the text as written.
    value.resize(commentStart(value));
    std::replace(value.begin(), value.end(), '\t', ' ');
    return value;
}

// "Armor = SLASH 45%": the value follows the damage type, as the load
// reads the line.
std::string armorValueText(const std::string& value) {
    // " SLASH 45%" is trimmed to "SLASH 45%", the blank is found at 5 and "45%" remains. A value
    // without a blank is returned whole.
    const std::string_view rest = trim(value);
    const std::size_t blank = rest.find(' ');
    return std::string(blank == std::string_view::npos ? rest : trim(rest.substr(blank + 1)));
}

// The steps that explain a value text as the load read it, when they give
// the value it stored: the macros and operations of the value (of both
// ends of a range, then the range's middle) and the rest the game ignores.
std::vector<TraceStep> explanation(const std::string& text, double stored, const Registries& data) {
    std::string_view rest;
    const ValueRange range = readRange(text, &rest);
    Trace details;
    // The trace collects in reading order: the steps of the low end, then those of the high end,
    // then the Range step that joins them.
    double value = evaluateValue(range.low, data, &details);
    if (range.isRange) {
        const double high = evaluateValue(range.high, data, &details);
        // Taken only after both ends are evaluated: evaluateValue adds to the same vector, and a
        // reference held across that call could dangle when the vector grows.
        TraceStep& step = details.Steps.emplace_back();
        step.Kind = StepKind::Range;
        step.Label = "Min:" + std::string(range.low) + " Max:" + std::string(range.high);
        step.Amount = value;
        step.Amount2 = high;
        // Ends of 10 and 20 give 15. The Range step keeps 10 and 20 as its amounts and 15 as its
        // value.
        value = (value + high) / 2;
        step.Value = value;
    }
    // An exact comparison. If the line now gives another number than the load stored, the whole
    // explanation is dropped rather than shown beside a value it does not lead to.
    if (value != stored) return {};
    if (!rest.empty()) {
        TraceStep& step = details.Steps.emplace_back();
        step.Kind = StepKind::Rest;
        step.Label.assign(rest);
        step.Value = value;
    }
    // The move has to be spelled out: Steps is a member of a local object, so a plain return would
    // copy it.
    return std::move(details.Steps);
}

std::string trimmed(const std::string& line) { return std::string(trim(line)); }

// The object a line belongs to: the last object header at or before it.
class ObjectByLine {
public:
    // Objects without a line are left out. The rest must be sorted by line, since at() searches by
    // halves.
    explicit ObjectByLine(const Registries& data) {
        for (const auto& object : data.ObjectList)
            if (object->Line) headers_.emplace_back(object->Line, object->Name);
        std::sort(headers_.begin(), headers_.end());
    }
    std::string at(LineNo line) const {
        auto it = std::upper_bound(headers_.begin(), headers_.end(), std::make_pair(line, std::string("\xFF")));
        return it == headers_.begin() ? std::string() : std::prev(it)->second;
    }

private:
    std::vector<std::pair<LineNo, std::string>> headers_;
};

}  // namespace

Herkunft herkunftOf(const Registries& data, const ColumnReport& report) {
    Herkunft h;
    h.File = data.Source.Path;
    h.Lines = data.Lines;
    h.HordeWarning = report.Warning;
    for (const ObjectReport& object : report.Objects) {
        // The first message wins; a later object's message is not kept.
        if (!object.Message.empty() && h.Message.empty()) h.Message = object.Message;
        if (object.Found) h.Objects.push_back(tracesOf(object));
    }
    return h;
}

// Two passes are needed because the upgrade list is known only after an evaluation. The first, at
// level index 0 and normal stance, fills the list; the second computes with the choices marked. A
// requested upgrade the list does not offer is passed over without a message.
Herkunft herkunft(const Registries& data, const HerkunftRequest& request) {
    ColumnRequest column;
    column.Column = {request.Object, request.Horde, !request.Horde.empty()};
    column.Options = ReportOptions{0, 1};
    column.Refill = true;
    column.ValuesOnly = true;
    ColumnReport report = evaluateColumn(data, column);
    // Then the choices, as a user makes them after "Auswerten".
    for (CheckItem& item : report.Upgrades)
        if (item.Enabled && std::find(request.Upgrades.begin(), request.Upgrades.end(), item.Text) != request.Upgrades.end())
            item.Checked = true;
    column.Upgrades = std::move(report.Upgrades);
    column.Options = ReportOptions{request.Level, request.Stance};
    // The list from the first pass is kept as it is: without a refill, the level upgrades are
    // found again as its disabled items and marked for the new level.
    column.Refill = false;
    column.Trace = true;
    return herkunftOf(data, evaluateColumn(data, column));
}

void addSourceLines(Herkunft& h, const Registries& data, const std::vector<std::string>& lines) {
    // The temporary views live until the call returns, and the steps receive copies of the text,
    // so nothing in `h` points into `lines` afterwards.
    addSourceLines(h, data, std::vector<std::string_view>(lines.begin(), lines.end()));
}

void addSourceLines(Herkunft& h, const Registries& data, const std::vector<std::string_view>& lines) {
    // Line numbers count from 1. A step without a line (0) or with a number past the end gets an
    // empty text.
    auto lineText = [&lines](LineNo line) {
        return line >= 1 && line <= lines.size() ? std::string(lines[line - 1]) : std::string();
    };
    const ObjectByLine owner(data);
    for (HerkunftObject& object : h.Objects) {
        for (ValueTrace& value : object.Values) {
            // Built beside the old vector, because inserting into value.Steps during the loop
            // would invalidate the step being read.
            std::vector<TraceStep> steps;
            for (TraceStep& step : value.Steps) {
                step.Text = trimmed(lineText(step.Line));
                // Steps that already name their weapon or armor keep that name; the owning object
                // fills in only where none was given.
                if (step.Kind == StepKind::Base && step.Line && step.Why.empty()) step.Why = owner.at(step.Line);
                if (step.Kind == StepKind::Base && step.Line && explainable(step.Label)) {
                    // The value text read again explains the value, as long
                    // as it still gives the number the load stored.
                    try {
                        // If reading or evaluating the text throws, the explanation is left out,
                        // but the base step itself is still added below.
                        std::string text = valueText(lineText(step.Line));
                        if (step.Label == "Armor") text = armorValueText(text);
                        // The details go in front of the base step, so that the history runs from
                        // the macros and operations to the value they give.
                        for (TraceStep& detail : explanation(text, step.Amount, data)) {
                            detail.Text = trimmed(lineText(detail.Line));
                            steps.push_back(std::move(detail));
                        }
                    } catch (const std::exception&) {
                    }
                }
                steps.push_back(std::move(step));
            }
            value.Steps = std::move(steps);
        }
    }
}

std::string describeStep(const TraceStep& s, const LineMap* lines) {
    std::string where = s.Line ? lineText(lines, s.Line) : std::string();
    std::string text = s.Text.empty() ? std::string() : ": " + s.Text;
    switch (s.Kind) {
    case StepKind::Base: {
        // A base step without a line is printed by its label as not set, as with the armor bonus,
        // which starts at 0 and has no line of its own.
        std::string out = s.Line ? where + (s.Why.empty() ? "" : " (" + s.Why + ")") + text
                                 : s.Label + (s.Why.empty() ? "" : " (" + s.Why + ")") + " nicht gesetzt";
        return out + "  \xE2\x86\x92 " + num(s.Value);
    }
    case StepKind::Macro:
        return "Makro " + s.Label +
               (s.Line ? " (#define " + (s.Why.empty() ? std::string() : s.Why + " ") + "in " + lineText(lines, s.Line) + ")"
                       : " (nicht definiert)") +
               " = " + num(s.Value);
    case StepKind::Operation:
        return s.Label + "( " + num(s.Amount) + " " + num(s.Amount2) + " ) = " + num(s.Value);
    case StepKind::Modifier: {
        // A step of the report's own arithmetic has no line; its name tells it.
        std::string out = s.Line ? where + text : s.Label;
        // The bracket joins the reason and the list, as in "[Level 2, ModifierList X in ...]".
        // Either part may be missing, and the comma appears only when both are there.
        if (!s.Why.empty() || !s.List.empty()) {
            out += "  [" + s.Why;
            if (!s.List.empty())
                out += (s.Why.empty() ? "" : ", ") + std::string("ModifierList ") + s.List +
                       (s.ListLine ? " in " + lineText(lines, s.ListLine) : "");
            out += "]";
        }
        // Operations other than '*' and '/' print as a sum, so a reduction by 5 reads "+ -5".
        const char* sign = s.Operation == '*' ? "\xC3\x97 " : s.Operation == '/' ? "\xC3\xB7 " : "+ ";
        return out + "  " + sign + num(s.Amount) + " \xE2\x86\x92 " + num(s.Value);
    }
    case StepKind::Rounding: return "gerundet: " + num(s.Amount) + " \xE2\x86\x92 " + num(s.Value);
    case StepKind::Portion:
        return "Anteil " + s.Label + " (" + where + text + ")" + (s.Why.empty() ? "" : " [" + s.Why + "]") +
               "  \xE2\x86\x92 " + num(s.Value);
    case StepKind::Sum: return "Summe der Anteile  + " + num(s.Amount) + " \xE2\x86\x92 " + num(s.Value);
    case StepKind::Range:
        return "Bereich " + s.Label + ": Mitte von " + num(s.Amount) + " und " + num(s.Amount2) + " = " + num(s.Value);
    case StepKind::Rest: return "Rest der Zeile ignoriert: \"" + s.Label + "\"";
    }
    return {};
}

namespace {

// A rounding whose result prints as the number before it (57,749999999999993
// to 57,75) changes nothing the reader can see: it is left out.
bool invisibleRounding(const TraceStep& s) {
    // Compares the printed texts, not the doubles, since two different doubles can print alike.
    return s.Kind == StepKind::Rounding && num(s.Amount) == num(s.Value);
}

}  // namespace

std::vector<HerkunftLine> herkunftLines(const Herkunft& h) {
    std::vector<HerkunftLine> out;
    out.push_back({"Datei: " + h.File, 0, {}});
    if (!h.Warning.empty()) out.push_back({h.Warning, 0, {}});
    if (!h.HordeWarning.empty()) out.push_back({h.HordeWarning, 0, {}});
    for (const HerkunftObject& object : h.Objects) {
        out.push_back({"", 0, {}});
        out.push_back({object.Name, 0, {}});
        for (const ValueTrace& value : object.Values) {
            out.push_back({"  " + value.Name + " = " + num(value.Value), 0, {}});
            for (const TraceStep& step : value.Steps) {
                if (invisibleRounding(step)) continue;
                // These steps explain the base step that follows them and are indented two blanks
                // deeper.
                const bool detail = step.Kind == StepKind::Macro || step.Kind == StepKind::Operation ||
                                    step.Kind == StepKind::Range || step.Kind == StepKind::Rest;
                // describeStep gets the step's own line number, because it resolves the file
                // through the map itself.
                HerkunftLine line{(detail ? "        " : "      ") + describeStep(step, h.Lines.get()), step.Line, {},
                                  true, step.Kind};
                if (h.Lines && step.Line) {
                    const LinePlace place = h.Lines->at(step.Line);
                    // From here the number counts in the line's own file. File stays empty unless
                    // the map names a file and has an absolute path for it.
                    line.Line = static_cast<LineNo>(place.line);
                    if (!h.Lines->fileOf(place).empty() && place.file < h.Lines->Absolute.size())
                        line.File = h.Lines->Absolute[place.file];
                }
                out.push_back(std::move(line));
            }
        }
    }
    return out;
}

std::string herkunftText(const Herkunft& h) {
    std::string out;
    for (const HerkunftLine& line : herkunftLines(h)) out += line.Text + "\n";
    return out;
}

namespace {

// A new StepKind needs its word here, or its steps are exported with an empty "art".
const char* kindWord(StepKind kind) {
    switch (kind) {
    case StepKind::Base: return "basis";
    case StepKind::Macro: return "makro";
    case StepKind::Operation: return "rechnung";
    case StepKind::Modifier: return "modifikator";
    case StepKind::Rounding: return "rundung";
    case StepKind::Portion: return "anteil";
    case StepKind::Sum: return "summe";
    case StepKind::Range: return "bereich";
    case StepKind::Rest: return "rest";
    }
    return "";
}

// JSON demands a point as the decimal sign, whatever num() prints for the reader.
std::string jsonNumber(double value) { return formatNumber(value, '.'); }

}  // namespace

// Put together by hand, so each optional field brings its own comma. Empty warnings, reasons and
// lists are left out as fields, while a missing horde, line or text is written as null.
std::string herkunftJson(const Herkunft& h, const HerkunftHeader& header) {
    std::string out = "{\n";
    out += "  \"formatVersion\": " + std::to_string(kExportFormatVersion) + ",\n";
    out += "  \"programmVersion\": " + jsonString(header.ProgramVersion) + ",\n";
    out += "  \"datei\": {\"name\": " + jsonString(header.DataFile) + ", \"sha256\": " + jsonString(header.Sha256) +
           ", \"zeilenIn\": " + jsonString(h.File) + "},\n";
    out += "  \"optionen\": {\"horde\": " + (header.Horde.empty() ? std::string("null") : jsonString(header.Horde)) +
           ", \"level\": " + std::to_string(header.LevelNumber) + ", \"haltung\": " + jsonString(header.StanceWord) +
           ", \"upgrades\": [";
    for (std::size_t i = 0; i < header.Upgrades.size(); ++i) out += (i ? ", " : "") + jsonString(header.Upgrades[i]);
    out += "]},\n";
    if (!h.Warning.empty()) out += "  \"warnung\": " + jsonString(h.Warning) + ",\n";
    if (!h.HordeWarning.empty()) out += "  \"achtung\": " + jsonString(h.HordeWarning) + ",\n";
    out += "  \"werte\": [";
    // Declared outside both loops: the values of all objects form one array, and the comma must
    // carry over from one object to the next.
    bool first = true;
    for (const HerkunftObject& object : h.Objects) {
        for (const ValueTrace& value : object.Values) {
            out += first ? "\n    {" : ",\n    {";
            first = false;
            out += "\"object\": " + jsonString(object.Name) + ", \"wert\": " + jsonString(value.Name) +
                   ", \"ergebnis\": " + jsonNumber(value.Value) + ", \"schritte\": [";
            // A flag instead of the index, because the first step may be a skipped rounding and
            // the next one must then not start with a comma.
            bool firstStep = true;
            for (const TraceStep& s : value.Steps) {
                if (invisibleRounding(s)) continue;
                out += firstStep ? "\n      {" : ",\n      {";
                firstStep = false;
                const LinePlace place = h.Lines ? h.Lines->at(s.Line) : LinePlace{0, s.Line};
                out += "\"zeile\": " + (s.Line ? std::to_string(place.line) : std::string("null"));
                if (s.Line && h.Lines && !h.Lines->fileOf(place).empty())
                    out += ", \"datei\": " + jsonString(h.Lines->fileOf(place));
                out += ", \"text\": " + (s.Text.empty() ? std::string("null") : jsonString(s.Text));
                out += ", \"art\": " + jsonString(kindWord(s.Kind));
                out += ", \"name\": " + jsonString(s.Label);
                if (!s.Why.empty()) out += ", \"grund\": " + jsonString(s.Why);
                if (!s.List.empty()) {
                    // The list's line in its own file, as the step's line.
                    const LinePlace list = h.Lines ? h.Lines->at(s.ListLine) : LinePlace{0, s.ListLine};
                    out += ", \"liste\": " + jsonString(s.List) + ", \"listenZeile\": " + std::to_string(list.line);
                    if (s.ListLine && h.Lines && !h.Lines->fileOf(list).empty())
                        out += ", \"listenDatei\": " + jsonString(h.Lines->fileOf(list));
                }
                out += ", \"operation\": " + jsonString(std::string(1, s.Operation));
                out += ", \"operand\": " + jsonNumber(s.Amount);
                // Only these two kinds have a second operand: the operation's other argument or
                // the upper end of the range.
                if (s.Kind == StepKind::Operation || s.Kind == StepKind::Range)
                    out += ", \"operand2\": " + jsonNumber(s.Amount2);
                out += ", \"wertDanach\": " + jsonNumber(s.Value) + "}";
            }
            // A value without printed steps closes its array on the same line, "[]", otherwise on
            // a line of its own.
            out += firstStep ? "]}" : "\n    ]}";
        }
    }
    out += first ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}
