#pragma once
// "Herkunft": where every number of a report comes from. The histories are
// those the report computation writes while it computes (arith/trace.h);
// here they are gathered for a column, given the lines as written, and
// printed as text or JSON. The registries keep line numbers only: the
// lines themselves are read from the file when a history is shown, and
// not at all when the file has changed since the load.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "arith/trace.h"
#include "model/registries.h"
#include "report/report.h"

// What the command or the window asks for.
struct HerkunftRequest {
    std::string Object;  // the unit (or any object) to explain
    std::string Horde;   // empty: the object alone; else OBJECT as this horde's unit
    int Level = 0;       // index, 0 for the first level
    int Stance = 1;      // 0 offensive, 1 normal, 2 defensive
    StringList Upgrades; // checked wherever the object's upgrade list offers them
};

struct HerkunftObject {
    std::string Name;
    std::vector<ValueTrace> Values;
};

struct Herkunft {
    std::string File;       // the file the line numbers count in
    // Where the lines stand when they are not all the file's own (a folder,
    // #include files); null otherwise.
    std::shared_ptr<const LineMap> Lines;
    std::string Message;    // an object not found, empty otherwise
    std::string Warning;    // the file changed since the load: no lines shown
    // A horde that holds another unit than the one asked for: the report's
    // "Achtung: Die Horde ..." line.
    std::string HordeWarning;
    std::vector<HerkunftObject> Objects;
};

// Evaluates the request as the window would ("Auswerten", then the level,
// stance and upgrade choices) and gathers the histories of the values shown.
Herkunft herkunft(const Registries& data, const HerkunftRequest& request);

// The histories of a column report made with `ColumnRequest::Trace`.
Herkunft herkunftOf(const Registries& data, const ColumnReport& report);

// Fills every step's line as written and explains each value read from the
// data file (its macros and operations). `lines` are the lines of the file
// the registries were loaded from, as read now (commands/herkunft_file.h
// reads them and checks that the file is still the one loaded).
void addSourceLines(Herkunft& herkunft, const Registries& data, const std::vector<std::string>& lines);
// The same with the lines as views into the file's bytes: only the lines a
// step names are copied.
void addSourceLines(Herkunft& herkunft, const Registries& data, const std::vector<std::string_view>& lines);

// One step as a line of text, without indentation; `lines` names the files
// of lines that are not the data file's own.
std::string describeStep(const TraceStep& step, const LineMap* lines = nullptr);

// The printed history line by line, each with the data line it names (0 for
// headings), for a view that lets the user pick a step.
struct HerkunftLine {
    std::string Text;
    LineNo Line = 0;   // the line in its file
    std::string File;  // the absolute path of its file when it is not the data file
    // The step the line shows; Step false for a heading.
    bool Step = false;
    StepKind Kind = StepKind::Base;
};
std::vector<HerkunftLine> herkunftLines(const Herkunft& herkunft);

std::string herkunftText(const Herkunft& herkunft);

// The export's header fields, then one entry per value with its steps.
struct HerkunftHeader {
    std::string ProgramVersion;
    std::string DataFile;
    std::string Sha256;
    std::string Horde;
    std::string StanceWord;
    int LevelNumber = 1;
    StringList Upgrades;
};
std::string herkunftJson(const Herkunft& herkunft, const HerkunftHeader& header);
