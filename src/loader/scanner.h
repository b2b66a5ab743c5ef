#pragma once
// The scan: one pass over the lines of the data file in which a fixed
// sequence of rule groups recognises block headers and keys and fills the
// records. There is no syntax tree: every block kind has a mode flag that
// its header switches on and an "End" line switches off, and every key
// writes into the record of its kind that was created last.

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "loader/block_headers.h"
#include "loader/load.h"
#include "loader/load_error.h"
#include "loader/notes.h"
#include "model/registries.h"

// The lines of the block headers of one scan, in registry order (1-based
// lines of the text scanned): the notes name them, and so do the errors
// found after the scan.
struct BlockLines {
    std::vector<std::size_t> objects;
    std::vector<std::size_t> weapons;
    std::vector<std::size_t> levels;
};

// Files an object by the words of its KindOf line.
void fileKindOf(std::string_view kindOfText, const std::string& name, CategoryLists& lists);
// Files every object by its KindOf, in the order of the objects. Runs after
// the references are resolved: a child without a KindOf line of its own
// takes its parent's.
void fileCategories(const Registries& data, CategoryLists& lists);

// The line index at which the progress bar takes step `step` (1 to 1000)
// in a file of `count` lines: count x step / 1000, halves to even. A file
// of any length moves the bar at most 1000 times.
long long progressThreshold(std::size_t count, int step);

class Scanner {
public:
    Scanner(Registries& data, CategoryLists& lists, const StringList& nuggetList);
    // Records what the notes of the load need while the lines are read.
    void collectNotes(LoadNotes* notes) { notes_ = notes; }

    // Scans every line, as the game does; line 1 has no label line before
    // it. An error in a line ends the scan with a ScanError that
    // names the line and its block.
    void scan(std::string_view text, const ProgressFn& progress = {});
    // The same with the number of lines already counted. `fileStarts` (0-based
    // lines, ascending) are where the files of a folder begin: each is read
    // from its first line, and nothing open reaches into it from before.
    void scan(std::string_view text, std::size_t lineCount, const ProgressFn& progress,
              const std::vector<std::size_t>& fileStarts = {});
    void scan(const std::vector<std::string>& lines);

    BlockLines releaseBlockLines() { return std::move(blockLines_); }

private:
    void scanLine(std::string_view raw);
    // A header ends every block that is open: no key reaches past it.
    void closeBlocks();
    // The note on the words of the current header after its name.
    void noteHeaderRest(NoteOwner owner);

    // Rule groups in their fixed order.
    void objectHeader();
    void unterminatedQuote();
    void hordeBehaviour();
    void objectKeys();
    void objectCommandSet();
    void armorSets();
    void armorUpgrades();
    void locomotorSets();
    void weaponSets();
    void weaponUpgradesAndCrush();
    void attributeModifiers();
    void stringTableEntry();
    void defineLine();
    void stanceTemplates();
    void armorAndModifierLists();
    void experienceLevels();
    void weaponBlocks();
    void weaponTiming();
    void commandSets();
    void commandButtons();

    // Key rules: when the working text begins with `key` they remove it and
    // leave the value as the new working text. They return true when a
    // value was found that the rule may store.
    // One value, as firstValue reads it; a rest after it is noted as
    // ignored, at the last record of `owner`'s kind.
    bool oneValue(std::string_view key, NoteOwner owner);
    bool trimmedValue(std::string_view key);
    bool wordList(std::string_view key);
    // The value form applied to a remainder the caller cut itself.
    bool oneValueRemainder(std::string_view remainder, NoteOwner owner);
    bool trimmedRemainder(std::string_view remainder);
    void noteRest(std::string_view rest, NoteOwner owner);
    void splitWords(std::string_view text);
    // A list of flags compared as one text: without blanks, folded.
    std::string gluedFlags(std::string_view text);
    // A time that may be a range "Min:A Max:B": its middle.
    double rangeOrNumber(std::string_view value);
    void setWork(std::string_view text);
    void fresh() { w_ = cleaned_; }
    // evaluateValue of a value of the last record of `owner`'s kind.
    double number(std::string_view value, NoteOwner owner, NoteKey key = NoteKey::None);
    // The ScanError for an error in line `raw`.
    ScanError failure(std::string_view raw, const std::exception& error) const;
    // Notes on the parts of a number's value that name nothing or a macro
    // spelled otherwise.
    void noteUnknownParts(std::string_view value, NoteOwner owner, NoteKey key);
    void noteOtherSpelling(std::string_view used, const TGame& macro, NoteOwner owner, NoteKey key);
    void noteReference(NoteRole role, NoteOwner owner, std::string_view name, int slot = 0) {
        if (notes_) notes_->reference(line_, role, owner, lastIndex(owner), name, slot);
    }
    std::size_t lastIndex(NoteOwner owner) const;
    // An upgrade behaviour of an object: its TriggeredBy names and the flag
    // it switches on, until the next "End".
    template <class Upgrade>
    void upgradeBehaviour(std::string_view behaviour, bool& flag, std::vector<Upgrade>& list,
                          std::string_view conditionKey);
    // Appends the upgrade name unless the object lists it already.
    void addUpgrade(TObjecte& object, std::string_view name);

    TObjecte* lastObject() const { return data_.ObjectList.empty() ? nullptr : data_.ObjectList.back().get(); }
    TWeapon* lastWeapon() const { return data_.WeaponList.empty() ? nullptr : data_.WeaponList.back().get(); }

    Registries& data_;
    CategoryLists& lists_;
    LoadNotes* notes_ = nullptr;
    std::size_t line_ = 0;  // 1-based number of the line being read
    std::size_t restLine_ = 0;  // the line whose ignored rest was noted last
    LineNo lineNo() const { return static_cast<LineNo>(line_); }
    BlockLines blockLines_;
    // The record whose value is being converted, for the error that names it.
    NoteOwner valueOwner_ = NoteOwner::Object;
    bool valueOwnerSet_ = false;
    std::unordered_set<std::string_view> nuggetKeywords_;
    // First bytes and lengths of the keywords: most lines fail these cheap
    // tests, so only few are looked up in the set.
    std::array<bool, 256> nuggetFirstBytes_{};
    std::size_t nuggetMinLength_ = static_cast<std::size_t>(-1);
    std::size_t nuggetMaxLength_ = 0;
    bool isNuggetKeyword(std::string_view text) const {
        return !text.empty() && text.size() >= nuggetMinLength_ && text.size() <= nuggetMaxLength_ &&
               nuggetFirstBytes_[static_cast<unsigned char>(text[0])] && nuggetKeywords_.count(text) > 0;
    }

    // The line before the current one, raw: the label of a string-table
    // entry and the MeleeBehavior test of stance templates read it.
    std::string_view previousRaw_;

    // Current line. The working text views the line in the file where it
    // needs no cleaning, else cleanedStore_, or one of the two buffers; none
    // of them is copied for a rule, so a line of tens of megabytes is held
    // at most twice more while it is scanned.
    std::string_view cleaned_;
    std::string cleanedStore_;
    std::string_view w_;
    std::string value_;    // a working text made by a rule
    std::string scratch_;  // the value without blanks
    std::string label_;    // the label of a string-table entry
    std::vector<std::string_view> words_;
    // The current line as a top-level header, or BlockKind::None.
    BlockHeader header_;
    HeaderReader headers_;

    // The names of the experience levels so far: the game keeps the first
    // block of a name, so a later one adds no TargetNames.
    std::unordered_set<std::string> levelNames_;
    bool LevelRepeated = false;

    // The number of each KindOf text in Registries::KindOfTexts, looked up
    // by the line's view without a copy.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> kindOfNumbers_;
    std::uint32_t kindOfNumber(std::string_view text);

    // Upgrade names already listed for the last object.
    const TObjecte* upgradeOwner_ = nullptr;
    std::unordered_set<std::string> upgradeSeen_;

    // Mode flags.
    bool InObject = false;
    bool Horde = false;
    bool Stance = false;
    bool InArmorSet = false;
    bool ArmorUpgradeFlag = false;
    bool Loco = false;
    bool LocoNormal = false;
    bool LocoSpeedSeen = false;
    double LocoSpeed = 0;
    LineNo LocoSpeedLine = 0;
    bool InWeaponSet = false;
    bool WeaponUpgradeFlag = false;
    bool InModifierUpgrade = false;
    bool InWeapon = false;
    bool InDamageNugget = false;
    bool Nugget = false;
    bool WarheadFlag = false;
    bool StanceTemplate = false;
    bool Aggresiv = false;
    bool NormalFlag = false;
    bool Passiv = false;
    bool InArmorBlock = false;
    bool ModifierFlag = false;
    bool Exp = false;
    bool CSet = false;
    bool CButton = false;

    // Attack timing of the current weapon.
    int PreAttackType = 0;
    double PreAttackDelay = 0;
    double DelayBetweenShots = 0;
    double FiringDuration = 0;
    double ClipReloadTime = 0;
    // Where each timing value was read: the duration names the key it came from.
    LineNo PreAttackDelayLine = 0;
    LineNo DelayBetweenShotsLine = 0;
    LineNo FiringDurationLine = 0;
    LineNo ClipReloadTimeLine = 0;

    const std::string Tab = "   ";
};
