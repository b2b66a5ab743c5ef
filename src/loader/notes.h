#pragma once
// Notes on the places of a data file that the loader reads without a
// complaint but most likely not as the modder meant: a name that resolves
// to nothing, a value that silently became 0, a name used twice. The load
// itself forgives all of them and stays exactly as it is; the notes only
// tell the modder where to look, by the line of the file that was read.
//
// A load fills the collector in two steps: the scan records what it stores
// (names that refer to other records, values that name no macro, the lines
// of headers), and `finish` checks the references against the complete
// registries, since a block may refer to one that comes further down. It
// uses the name indexes that the linking of the records builds anyway.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Registries;
struct LineMap;
struct RegistryIndex;
struct BlockLines;

enum class NoteKind : std::uint8_t {
    UnknownValue,
    MacroBelow,
    UnknownWeapon,
    UnknownArmor,
    MissingParent,
    UnknownStance,
    UnknownCommandSet,
    UnknownCommandButton,
    UnknownModifierList,
    UnknownLevelTarget,
    MissingText,
    UnknownPayload,
    DuplicateName,
    RestIgnored,    // only informs: the game reads the first value of the line
    OtherSpelling,  // only informs: a macro or label matched with A-Z case ignored
    IncludeProblem,
    StringTableProblem,
    UnknownVariation,
    FolderProblem,  // a folder or file of a mod that the walk left out
};
inline constexpr int kNoteKindCount = 19;

// The kind as the window and the notes file name it.
const char* noteKindText(NoteKind kind);
// The kind as scripts name it ("unbekannter-wert"): ASCII, without blanks,
// kept as it is from one version to the next.
const char* noteKindId(NoteKind kind);
// The kind `name` names, by its id or its text with A-Z case ignored.
std::optional<NoteKind> noteKindNamed(std::string_view name);

// Whether a note of this kind only informs: the value at its line was read
// as written, so a comparison still judges it. The other kinds mark a value
// that counted as 0 or was guessed, which says nothing about the unit.
bool noteOnlyInforms(NoteKind kind);

// The record a note belongs to: the last one of its registry when the line
// was read. Only its position is kept; the name is looked up when the note
// is written.
enum class NoteOwner : std::uint8_t {
    Object,
    Weapon,
    Armor,
    ModifierList,
    ExperienceLevel,
    StanceTemplate,
    CommandSet,
    CommandButton,
};

// The key of an object's line a note stands at, where a value of the report
// comes from it; None for every other line.
enum class NoteKey : std::uint8_t {
    None,
    BuildCost,
    BuildTime,
    CommandPoints,
    MaxHealth,
    Slots,
    Speed,
    DisplayName,
    InitialPayload,
    ArmorSet,
    WeaponSet,
    CrushWeapon,
    ChildObject,  // an object that inherits nothing: all its values
    BuildVariations,
};

struct LoadNote {
    std::size_t line = 0;  // 1-based line of the file read
    NoteKind kind = NoteKind::UnknownValue;
    std::string name;  // the name or value text involved
    std::string text;  // what happened, beginning with the record it belongs to
    NoteOwner owner = NoteOwner::Object;
    std::string record;  // the name of the record it belongs to; empty for a closing note
    NoteKey key = NoteKey::None;
    // The file of the line, relative to the folder read; empty for a line
    // of the data file itself.
    std::string file;
    // The line as the load numbers it across all files, as records and
    // traces keep it; `line` is the line in `file`.
    std::size_t scanLine = 0;
};

// "Object GondorArcher": the kind of the record and its name; the kind
// alone when there is no such record.
std::string recordText(const Registries& data, NoteOwner owner, std::size_t index);

// Where a name stands in the data, which decides what it must name and
// what the note says.
enum class NoteRole : std::uint8_t {
    WeaponSetWeapon,
    CrushWeapon,
    WarheadWeapon,
    ArmorSetArmor,
    ObjectStance,
    ObjectCommandSet,
    CommandSlotButton,
    UpgradeModifierList,
    StanceModifierList,
    LevelModifierList,
    LevelTarget,
    DisplayName,
    ButtonLabel,  // a TextLabel of a command button: noted only when the game finds it otherwise
    HordePayload,
    BuildVariation,
    ValueReadAsZero,      // a number field: the name counts as 0
    ValueNotTaken,        // a text field that takes only numbers and macros: it keeps its value
};

class LoadNotes {
public:
    static constexpr std::size_t kDefaultCapPerKind = 10000;
    explicit LoadNotes(std::size_t capPerKind = kDefaultCapPerKind);

    // ---- recorded by the scan, with the 1-based line being read ----
    // Room for what a file of this many lines will record, so that it is
    // not copied again and again while it grows.
    void expectLines(std::size_t lineCount);
    // The memory the notes of a file of this many lines take, about.
    static std::size_t expectedBytes(std::size_t lineCount);
    void macroDefined(std::size_t line) { macroLines_.push_back(static_cast<Line>(line)); }
    // A name stored into a record that must name another record.
    void reference(std::size_t line, NoteRole role, NoteOwner owner, std::size_t ownerIndex, std::string_view name,
                   int slot = 0);
    // A value text whose part `name` is neither a number, nor a known macro,
    // nor an expression; `value` is the whole text as the field got it.
    void unknownValue(std::size_t line, NoteRole role, NoteOwner owner, std::size_t ownerIndex, std::string_view name,
                      std::string_view value, NoteKey key = NoteKey::None);

    // What stands after the value of a line, which the game ignores.
    void restIgnored(std::size_t line, NoteOwner owner, std::size_t ownerIndex, std::string_view rest);
    // A name that matched a macro or a string-table label spelled otherwise,
    // defined in line `definedAt`; `what` says which ("Das Makro").
    void otherSpelling(std::size_t line, NoteOwner owner, std::size_t ownerIndex, std::string_view what,
                       std::string_view used, std::string_view defined, std::size_t definedAt, NoteKey key = NoteKey::None);
    // A line the reading of the files could not follow (an #include).
    // `file`, when given, names a file without a line (a string table).
    void sourceProblem(std::size_t line, std::string_view name, std::string text, std::string file = {},
                       bool folderProblem = false);

    // ---- after the scan ----
    // Checks the recorded references against the loaded registries, adds the
    // notes in line order and one closing note per kind that hit the cap.
    // `blocks` are the header lines of the scan; `fileRead` is the file whose
    // lines were counted: the data file itself or its optimized copy. With a
    // map, each note's line becomes the line of the file it stands in.
    void finish(const Registries& data, const RegistryIndex& index, const BlockLines& blocks, std::string dataFile,
                std::string fileRead, const LineMap* map = nullptr);

    const std::vector<LoadNote>& notes() const { return notes_; }
    // Every note found, including those left out beyond the cap.
    std::size_t total() const { return total_; }
    const std::string& dataFile() const { return dataFile_; }
    const std::string& fileRead() const { return fileRead_; }
    bool fromCopy() const { return fileRead_ != dataFile_; }

private:
    // A large file holds tens of thousands of references; kept small, they
    // cost the load little. Lines and texts beyond 32 bits are not noted.
    using Line = std::uint32_t;
    struct Text {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    struct Pending {
        Line line;
        Text name;
        std::uint32_t ownerIndex;
        std::uint8_t slot;
        NoteRole role;
        NoteOwner owner;
        NoteKey key;
    };
    struct PendingValue {
        Pending pending;
        Text value;
    };
    std::string_view kept(Text text) const { return {names_.data() + text.offset, text.length}; }
    // False when the line or the text cannot be kept in 32 bits.
    bool keep(std::size_t line, std::string_view s, Text& text);
    void add(std::size_t line, NoteKind kind, std::string_view name, std::string text,
             NoteOwner owner = NoteOwner::Object, std::string record = {}, NoteKey key = NoteKey::None);
    // A note that only informs, kept with its text but without the name of
    // its record, which finish puts in front.
    struct PendingInfo {
        Pending pending;
        NoteKind kind;
        Text text;
        Line definedAt = 0;  // where a name spelled otherwise is defined
    };
    void checkValues(const Registries& data);
    void addInfos(const Registries& data);
    void checkReferences(const Registries& data, const RegistryIndex& index);
    void checkObjectsAndWeapons(const Registries& data, const RegistryIndex& index, const BlockLines& blocks);

    const LineMap* map_ = nullptr;
    std::vector<LoadNote> sourceProblems_;
    std::size_t cap_;
    std::vector<LoadNote> notes_;
    std::size_t counts_[kNoteKindCount] = {};
    std::size_t firstLeftOut_[kNoteKindCount] = {};
    std::size_t total_ = 0;
    std::string dataFile_;
    std::string fileRead_;

    // Scan records, dropped by finish.
    std::vector<Line> macroLines_;
    std::vector<Pending> references_;
    std::vector<PendingValue> values_;
    std::vector<PendingInfo> infos_;
    std::string names_;  // the texts of all records, one after the other
};

// One note as a line of the notes file and of the check command: the line
// number first ("path:line" for a file of a folder), then kind, name and
// text, separated by TABs.
std::string noteLine(const LoadNote& note);
// "12" or "data/ini/a.ini:12".
std::string notePlace(const LoadNote& note);
// What the notes file and the check command say first: the file whose
// lines are counted, and how many notes there are.
std::string notesHeading(const LoadNotes& notes);
// "Object GondorArcher": the block a note belongs to, as its header line
// names it; empty for a note of no block.
std::string noteBlock(const LoadNote& note);

// Which notes a list shows: those of the kinds given (none given: of every
// kind), less those whose file lies in a folder named in `leftOut` (at any
// depth, A-Z case ignored, as "obsolete") or under a path given there
// relative to the folder read ("data/ini/obsolete").
struct NoteFilter {
    std::vector<NoteKind> kinds;
    std::vector<std::string> leftOut;
    bool empty() const { return kinds.empty() && leftOut.empty(); }
};
bool noteShown(const LoadNote& note, const NoteFilter& filter);

// "Variablen/Hinweise.txt": the heading as a "#" line, then every note.
void writeNotesFile(const std::string& path, const LoadNotes& notes);
