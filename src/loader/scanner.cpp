/*
 * Turns the lines of a data file into records by passing each one through a fixed chain of rules
 * that share one working text, w_. scanLine() cleans the line, closes open blocks at a header and
 * runs the rules, which cut w_ down to a value through oneValue(), trimmedValue() or wordList().
 * number() converts a value and marks its owner, so that failure() can name the record if the
 * conversion throws. Macros come from defineLine() during the same pass, so number() finds just
 * those registered by then. fileCategories() works on the finished objects and needs no scanner.
 */
#include "loader/scanner.h"

#include <algorithm>
#include <functional>


#include "arith/numbers.h"
#include "loader/line_breaks.h"
#include "loader/line_text.h"

// Integer arithmetic keeps the rounding exact: 1500 lines at step 1 give q = 1 and r = 500, and
// the odd q goes up to 2; 2500 lines give q = 2 with the same r and stay at 2.
long long progressThreshold(std::size_t count, int step) {
    unsigned long long product = static_cast<unsigned long long>(count) * static_cast<unsigned long long>(step);
    unsigned long long q = product / 1000;
    unsigned long long r = product % 1000;
    if (r > 500 || (r == 500 && (q % 2) == 1)) ++q;
    return static_cast<long long>(q);
}

// The lists do not exclude each other: a text with INFANTRY and HERO files the name under OhneEggs
// and Helden, but not under Einheiten, which takes infantry and cavalry without HORDE or HERO.
// Sonstiges takes what matched none of the six words.
void fileKindOf(std::string_view text, const std::string& name, CategoryLists& lists) {
    const bool unattackable = contains(text, "UNATTACKABLE");
    const bool structure = contains(text, "STRUCTURE");
    const bool infantry = contains(text, "INFANTRY");
    const bool cavalry = contains(text, "CAVALRY");
    const bool horde = contains(text, "HORDE");
    const bool hero = contains(text, "HERO");
    (unattackable ? lists.Eggs : lists.OhneEggs).push_back(name);
    if (structure) lists.Structure.push_back(name);
    if ((infantry || cavalry) && !horde && !hero) lists.Einheiten.push_back(name);
    if (horde) lists.Horden.push_back(name);
    if (hero) lists.Helden.push_back(name);
    if (!unattackable && !structure && !infantry && !cavalry && !horde && !hero) lists.Sonstiges.push_back(name);
}

// An object whose KindOf number is 0 is filed nowhere, not even under OhneEggs.
void fileCategories(const Registries& data, CategoryLists& lists) {
    for (const auto& object : data.ObjectList)
        if (object->KindOf != 0) fileKindOf(data.kindOfText(*object), object->Name, lists);
}

Scanner::Scanner(Registries& data, CategoryLists& lists, const StringList& nuggetList)
    : data_(data), lists_(lists) {
    for (const auto& keyword : nuggetList) {
        if (keyword.empty()) continue;
        // The set holds views, so the characters behind nuggetList must outlive the scanner.
        nuggetKeywords_.insert(keyword);
        nuggetFirstBytes_[static_cast<unsigned char>(keyword[0])] = true;
        // The minimum starts at the largest size_t, so the first keyword replaces it; with no
        // keywords it stays there and isNuggetKeyword() rejects every text.
        nuggetMinLength_ = std::min(nuggetMinLength_, keyword.size());
        nuggetMaxLength_ = std::max(nuggetMaxLength_, keyword.size());
    }
    cleanedStore_.reserve(256);
    value_.reserve(256);
    scratch_.reserve(256);
}

// valueOwnerSet_ is true here when number() was left by an exception, because the throw skips its
// reset. An error from elsewhere gets an empty block text.
ScanError Scanner::failure(std::string_view raw, const std::exception& error) const {
    std::string line;
    toUtf8(raw, line);
    // The rules that can fail say whose value it was.
    std::string block = valueOwnerSet_ ? recordText(data_, valueOwner_, lastIndex(valueOwner_)) : std::string();
    return ScanError(line_, quotedLine(line), std::move(block), germanText(error));
}

// Counts the lines in a pass of its own first, since the progress thresholds depend on the total.
void Scanner::scan(std::string_view text, const ProgressFn& progress) { scan(text, countLines(text), progress); }

// The text must stay alive and unchanged during the scan, because previousRaw_ and the working
// views point into it. An exception from a line leaves through forEachLine, so no later line is
// read.
void Scanner::scan(std::string_view text, std::size_t count, const ProgressFn& progress,
                   const std::vector<std::size_t>& fileStarts) {
    int step = 1;
    long long threshold = progressThreshold(count, step);
    std::size_t index = 0;
    auto nextStart = fileStarts.begin();
    line_breaks::forEachLine(text, [&](std::string_view raw) {
        bool fileStart = false;
        // Empty files can repeat a start: with starts 0, 5, 5 the loop consumes both fives at
        // index 5 and the file still begins once. A list out of ascending order would hold back
        // the starts behind a larger one.
        while (nextStart != fileStarts.end() && *nextStart <= index) {
            fileStart = *nextStart == index;
            ++nextStart;
        }
        if (fileStart) {
            closeBlocks();
            headers_.fileStart();
            // Without this the last line of the previous file could become the label of a string
            // entry on the new file's first line.
            previousRaw_ = {};
        }
        // The bar takes its steps from a file's second line on, as it always has.
        if ((index >= 1 || fileStart) && static_cast<long long>(index) == threshold) {
            if (progress) progress(step);
            ++step;
            threshold = progressThreshold(count, step);
        }
        // Set before scanLine(), because records, notes and failure() all take their line number
        // from it.
        line_ = index + 1;
        try {
            scanLine(raw);
        } catch (const std::exception& e) {
            throw failure(raw, e);
        }
        previousRaw_ = raw;
        ++index;
    });
}

// Treats the vector as one file: no progress, no file starts. The label line is set from the
// vector each time, so nothing is carried over from an earlier scan.
void Scanner::scan(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        previousRaw_ = i > 0 ? std::string_view(lines[i - 1]) : std::string_view();
        line_ = i + 1;
        try {
            scanLine(lines[i]);
        } catch (const std::exception& e) {
            throw failure(lines[i], e);
        }
    }
}

void Scanner::scanLine(std::string_view raw) {
    // cleaned_ keeps the whole line while the rules shorten w_; fresh() goes back to it.
    cleaned_ = cleanedLine(raw, cleanedStore_);
    w_ = cleaned_;
    if (cleaned_.empty()) {
        // An empty line is no header, key, entry or "End"; nothing to do.
        return;
    }

    // An #include line stands where the included lines follow; it is no
    // line of any block (a weapon's text would keep it).
    if (w_.front() == '#' && startsWith(w_, "#include")) return;

    // "EndObject X" reads as the header of an object X.
    if (startsWith(w_, "EndObject") || startsWith(w_, "EndChildObject")) w_.remove_prefix(3);
    header_ = headers_.next(w_);
    // Must come before the rules: they switch on the flags of the block that begins here, and
    // closing afterwards would clear those again.
    if (header_.kind != BlockKind::None) closeBlocks();
    objectHeader();
    unterminatedQuote();
    if (InObject) {
        hordeBehaviour();
        objectKeys();
        objectCommandSet();
        armorSets();
        armorUpgrades();
        locomotorSets();
        weaponSets();
        weaponUpgradesAndCrush();
        attributeModifiers();
    }
    stringTableEntry();
    defineLine();
    stanceTemplates();
    armorAndModifierLists();
    experienceLevels();
    weaponBlocks();
    if (InWeapon) weaponTiming();
    commandSets();
    commandButtons();
}

// Clears the mode flags but leaves collected values such as LocoSpeed and the weapon timings
// alone. A new mode flag has to be added here, or its block would stay open past the next header.
void Scanner::closeBlocks() {
    InObject = Horde = Stance = InArmorSet = ArmorUpgradeFlag = false;
    Loco = LocoNormal = LocoSpeedSeen = false;
    InWeaponSet = WeaponUpgradeFlag = InModifierUpgrade = false;
    InWeapon = InDamageNugget = Nugget = WarheadFlag = false;
    StanceTemplate = Aggresiv = NormalFlag = Passiv = false;
    InArmorBlock = ModifierFlag = Exp = CSet = CButton = false;
}

void Scanner::noteHeaderRest(NoteOwner owner) {
    if (!header_.rest.empty()) noteRest(header_.rest, owner);
}

// ---- key rules -----------------------------------------------------------------

namespace {

// The pointers may belong to different buffers, where a plain < gives no dependable order;
// std::less orders them all.
bool isPartOf(std::string_view text, std::string_view whole) {
    const std::less<const char*> before;
    return !before(text.data(), whole.data()) && !before(whole.data() + whole.size(), text.data() + text.size());
}

}  // namespace

void Scanner::setWork(std::string_view text) {
    // A part of the line or of a buffer stays valid until the next line;
    // only a text made on the spot needs a home.
    if (isPartOf(text, cleaned_) || isPartOf(text, value_) || isPartOf(text, scratch_)) {
        w_ = text;
        return;
    }
    value_.assign(text);
    w_ = value_;
}

// True means that a non-empty value after "=" is now the working text. False still changes w_: for
// the key "Foo", the line "Foos 5" leaves "s5", so a later rule that wants the whole line must
// call fresh() first.
bool Scanner::oneValueRemainder(std::string_view remainder, NoteOwner owner) {
    // The min() turns "nothing but blanks" (npos) into the length, so substr() yields an empty
    // view instead of throwing.
    std::string_view rest = remainder.substr(std::min(remainder.find_first_not_of(' '), remainder.size()));
    if (rest.empty() || rest.front() != '=') {
        // No value: the remainder goes on as the working text, without blanks.
        std::string_view value = remainder;
        if (contains(remainder, " ")) {
            removeBlanks(remainder, scratch_);
            value = scratch_;
        }
        setWork(value);
        return false;
    }
    // The game reads one value; what stands after it is ignored.
    std::string_view after;
    setWork(firstValue(rest.substr(1), &after));
    if (!after.empty()) noteRest(after, owner);
    return !w_.empty();
}

// restLine_ starts at 0, which matches no line since lines count from 1.
void Scanner::noteRest(std::string_view rest, NoteOwner owner) {
    // Rules of two blocks may read the same line; it is noted once.
    if (!notes_ || restLine_ == line_) return;
    restLine_ = line_;
    notes_->restIgnored(line_, owner, lastIndex(owner), rest);
}

// Unlike oneValueRemainder(), keeps everything after "=" including inner blanks, as lists of words
// need it.
bool Scanner::trimmedRemainder(std::string_view remainder) {
    std::string_view t = trim(remainder);
    if (t.empty() || t.front() != '=') {
        setWork(t);
        return false;
    }
    setWork(trim(t.substr(1)));
    return !w_.empty();
}

// The key is tested as a prefix, not as a whole word. A line that does not begin with it leaves w_
// untouched for the next rule.
bool Scanner::oneValue(std::string_view key, NoteOwner owner) {
    if (!startsWith(w_, key)) return false;
    return oneValueRemainder(w_.substr(key.size()), owner);
}

bool Scanner::trimmedValue(std::string_view key) {
    if (!startsWith(w_, key)) return false;
    return trimmedRemainder(w_.substr(key.size()));
}

// Overwrites scratch_, so views into it from before the call are stale; the result is a copy of
// its own.
std::string Scanner::gluedFlags(std::string_view text) {
    removeBlanks(text, scratch_);
    return foldedCopy(scratch_);
}

// The words are views into the text and last as long as its buffer does. Runs of blanks produce no
// empty words.
void Scanner::splitWords(std::string_view text) {
    words_.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start) words_.push_back(text.substr(start, i - start));
    }
}

bool Scanner::wordList(std::string_view key) {
    // Cleared before the key test, so a failed match does not leave the words of an earlier line
    // behind.
    words_.clear();
    if (!trimmedValue(key)) return false;
    splitWords(w_);
    return true;
}

// An empty value, a "#" expression and a plain number go to evaluateValue(); anything else is
// looked up as a macro name and counts as 0 when there is none. The notes do not affect the
// result.
double Scanner::number(std::string_view value, NoteOwner owner, NoteKey key) {
    valueOwner_ = owner;
    valueOwnerSet_ = true;
    double result = 0;
    if (value.empty() || value.front() == '#' || IsStrANumber(value)) {
        result = evaluateValue(value, data_);
        if (notes_ && !value.empty() && value.front() == '#') noteUnknownParts(value, owner, key);
    } else {
        // A macro name, looked up once for its value and its notes.
        const TGame* macro = data_.findMacro(value);
        if (macro) result = plainNumber(macro->Wert);
        if (notes_ && !macro) noteUnknownParts(value, owner, key);
        else if (notes_ && macro->Name != value) noteOtherSpelling(value, *macro, owner, key);
    }
    valueOwnerSet_ = false;
    return result;
}

void Scanner::noteOtherSpelling(std::string_view used, const TGame& macro, NoteOwner owner, NoteKey key) {
    notes_->otherSpelling(line_, owner, lastIndex(owner), "Das Makro", used, macro.Name, macro.Line, key);
}

// Needs notes_ to be set, which number() checks before calling.
void Scanner::noteUnknownParts(std::string_view value, NoteOwner owner, NoteKey key) {
    std::vector<std::string> told;  // the parts live only during the walk
    forEachNamePart(value, data_, [&](std::string_view part, const TGame* macro) {
        // #ADD( X X ) names X once as far as the modder is concerned.
        if (std::find(told.begin(), told.end(), part) != told.end()) return;
        told.emplace_back(part);
        if (!macro) notes_->unknownValue(line_, NoteRole::ValueReadAsZero, owner, lastIndex(owner), part, value, key);
        else if (macro->Name != part) noteOtherSpelling(part, *macro, owner, key);
    });
}

// The list of the owner's kind must hold a record: on an empty one, size() - 1 wraps around to the
// largest size_t.
std::size_t Scanner::lastIndex(NoteOwner owner) const {
    switch (owner) {
        case NoteOwner::Object: return data_.ObjectList.size() - 1;
        case NoteOwner::Weapon: return data_.WeaponList.size() - 1;
        case NoteOwner::Armor: return data_.ArmorList.size() - 1;
        case NoteOwner::ModifierList: return data_.ModifierList.size() - 1;
        case NoteOwner::ExperienceLevel: return data_.ExperienceLevelList.size() - 1;
        case NoteOwner::StanceTemplate: return data_.Stances.size() - 1;
        case NoteOwner::CommandSet: return data_.CommandSet.size() - 1;
        case NoteOwner::CommandButton: return data_.CommandButton.size() - 1;
    }
    return 0;
}

// ---- rules that belong to no block -----------------------------------------------

void Scanner::unterminatedQuote() {
    // The emptiness test matters because an earlier rule may have cut w_ down to nothing. A lone
    // quote is its own first and last character and is not listed.
    if (!w_.empty() && w_.front() == '"' && w_.back() != '"') lists_.Test.emplace_back(w_);
}

void Scanner::stringTableEntry() {
    if (w_.size() < 2 || w_.front() != '"' || w_.back() != '"') return;
    TStringEntry entry;
    // The label line is taken raw: a comment on it stays part of the label.
    toUtf8(previousRaw_, label_);
    entry.Name.assign(trim(label_));
    entry.Wert.assign(w_.substr(1, w_.size() - 2));
    // The entry is placed at its label, one line above the text.
    entry.Line = static_cast<LineNo>(line_ - 1);
    data_.StringTableList.push_back(std::move(entry));
}

void Scanner::defineLine() {
    if (!startsWith(w_, "#define")) return;
    std::string_view rest = w_.substr(7);
    if (rest.empty() || rest.front() != ' ') return;  // "#defineX" is no macro
    rest = trim(rest);
    std::size_t blank = rest.find(' ');
    std::string_view name = rest.substr(0, blank);
    // A name without a value stands for its own value. "#define COST 100" becomes a macro, while
    // "#define GROUP A B" goes on to the loop below and files A and B each under GROUP.
    std::string_view value = blank == std::string_view::npos ? name : trim(rest.substr(blank + 1));
    // Tested as prefixes: a value that begins with one of these words adds neither a macro nor
    // object names.
    if (startsWith(value, "ANY") || startsWith(value, "NONE") || startsWith(value, "ALL")) return;
    if (IsStrANumber(value)) {
        data_.addMacro(TGame{std::string(name), std::string(value), lineNo()});
        if (notes_) notes_->macroDefined(line_);
        return;
    }
    std::string macro(name);
    splitWords(value);
    for (std::string_view word : words_) data_.ExperienceObjectList.push_back(TExperienceObject{std::string(word), macro});
}
