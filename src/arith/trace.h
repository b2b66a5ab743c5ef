#pragma once
// The history of one report value: every step the computation took, from
// the value read in the data file to the printed number. The report's own
// functions write it while they compute, so the history cannot disagree
// with the value; without a trace they record nothing and cost nothing.
//
// Replaying the steps gives each step's value: `Base` sets the value to
// `Amount`; a modifier `+` adds `Amount`, `*` multiplies by it; `Rounding`
// is Runden of the value before; `Portion` puts the running total aside
// and starts a damage portion at `Amount`, `Sum` adds the portion to the
// total put aside. `Macro`, `Operation`, `Range` (the middle of a
// "Min:A Max:B" range, A in `Amount`, B in `Amount2`) and `Rest` (the rest
// of the line the game ignores, in `Label`) explain how a value text read
// (they precede the `Base` step they explain and leave the value alone).

#include <cstdint>
#include <string>
#include <vector>

enum class StepKind { Base, Macro, Operation, Modifier, Rounding, Portion, Sum, Range, Rest };

struct TraceStep {
    StepKind Kind = StepKind::Base;
    // The key, macro name, operation word or modifier name.
    std::string Label;
    // Why a modifier applies ("Level 2", "Haltung Offensiv", "Upgrade X"),
    // or the record a value was read in.
    std::string Why;
    std::string List;             // the modifier list of a modifier
    std::uint32_t ListLine = 0;   // its header line
    std::uint32_t Line = 0;       // the data file line of the step, 0 for none
    char Operation = '=';         // '=', '+', '-', '*', '/', 'r'
    double Amount = 0;            // the operand (the first one of an expression)
    double Amount2 = 0;           // the second operand of an expression
    double Value = 0;             // the value after the step
    // The line as written; filled when the trace is shown.
    std::string Text;
};

// Where a modifier of a list being applied comes from, aligned with it.
struct ModifierOrigin {
    std::string Why;
    std::string List;
    std::uint32_t ListLine = 0;
};

struct Trace {
    std::vector<TraceStep> Steps;
    // The origins of the modifiers of the list now applied, one per entry;
    // null when they are not known.
    const std::vector<ModifierOrigin>* Origins = nullptr;

    void base(std::string label, std::string why, std::uint32_t line, double value) {
        TraceStep& s = Steps.emplace_back();
        s.Kind = StepKind::Base;
        s.Label = std::move(label);
        s.Why = std::move(why);
        s.Line = line;
        s.Amount = value;
        s.Value = value;
    }
};

// One value of a report with its history.
struct ValueTrace {
    std::string Name;  // as the report labels it: "Leben", "Schaden SLASH", ...
    double Value = 0;  // the report's value, the last step's value
    std::vector<TraceStep> Steps;
};
