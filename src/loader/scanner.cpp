#include "loader/scanner.h"

#include <algorithm>


#include "arith/numbers.h"
#include "loader/line_breaks.h"
#include "loader/line_text.h"

long long progressThreshold(std::size_t count, int step) {
    unsigned long long product = static_cast<unsigned long long>(count) * static_cast<unsigned long long>(step);
    unsigned long long q = product / 1000;
    unsigned long long r = product % 1000;
    if (r > 500 || (r == 500 && (q % 2) == 1)) ++q;
    return static_cast<long long>(q);
}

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

Scanner::Scanner(Registries& data, CategoryLists& lists, const StringList& nuggetList)
    : data_(data), lists_(lists) {
    for (const auto& keyword : nuggetList) {
        if (keyword.empty()) continue;
        nuggetKeywords_.insert(keyword);
        nuggetFirstBytes_[static_cast<unsigned char>(keyword[0])] = true;
        nuggetMinLength_ = std::min(nuggetMinLength_, keyword.size());
        nuggetMaxLength_ = std::max(nuggetMaxLength_, keyword.size());
    }
    cleaned_.reserve(256);
    value_.reserve(256);
    scratch_.reserve(256);
    scratch2_.reserve(256);
}

void Scanner::scan(std::string_view text, const ProgressFn& progress) { scan(text, countLines(text), progress); }

void Scanner::scan(std::string_view text, std::size_t count, const ProgressFn& progress) {
    int step = 1;
    long long threshold = progressThreshold(count, step);
    std::size_t index = 0;
    line_breaks::forEachLine(text, [&](std::string_view raw) {
        if (index > 0) {
            if (static_cast<long long>(index) == threshold) {
                if (progress) progress(step);
                ++step;
                threshold = progressThreshold(count, step);
            }
            line_ = index + 1;
            scanLine(raw);
        }
        previousRaw_ = raw;
        ++index;
    });
}

void Scanner::scan(const std::vector<std::string>& lines) {
    for (std::size_t i = 1; i < lines.size(); ++i) {
        previousRaw_ = lines[i - 1];
        line_ = i + 1;
        scanLine(lines[i]);
    }
}

void Scanner::scanLine(std::string_view raw) {
    cleanLine(raw, cleaned_);
    w_ = cleaned_;
    if (cleaned_.empty()) {
        // An empty line is no header, key, entry or "End"; nothing to do.
        return;
    }

    // "EndObject X" reads as the header of an object X.
    if (startsWith(w_, "EndObject") || startsWith(w_, "EndChildObject")) w_.remove_prefix(3);
    objectHeader();
    unterminatedQuote();
    if (ObjectAnfang) {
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
    if (Weap2) weaponTiming();
    commandSets();
    commandButtons();
}

// ---- key rules -----------------------------------------------------------------

void Scanner::setWork(std::string_view text) {
    // text may point into value_; build aside first.
    scratch2_.assign(text);
    value_.swap(scratch2_);
    w_ = value_;
}

bool Scanner::blankFreeRemainder(std::string_view remainder) {
    removeBlanks(remainder, scratch_);
    if (scratch_.empty() || scratch_.front() != '=') {
        setWork(scratch_);
        return false;
    }
    setWork(std::string_view(scratch_).substr(1));
    return !w_.empty();
}

bool Scanner::trimmedRemainder(std::string_view remainder) {
    std::string_view t = trim(remainder);
    if (t.empty() || t.front() != '=') {
        setWork(t);
        return false;
    }
    setWork(trim(t.substr(1)));
    return !w_.empty();
}

bool Scanner::blankFreeValue(std::string_view key) {
    if (!startsWith(w_, key)) return false;
    return blankFreeRemainder(w_.substr(key.size()));
}

bool Scanner::trimmedValue(std::string_view key) {
    if (!startsWith(w_, key)) return false;
    return trimmedRemainder(w_.substr(key.size()));
}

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
    words_.clear();
    if (!trimmedValue(key)) return false;
    splitWords(w_);
    return true;
}

double Scanner::number(std::string_view value, NoteOwner owner) {
    const double result = Zahl0(value, data_);
    // A plain name that gave a number other than 0 was found as a macro, so
    // most values need no second look; an expression may hide an unknown
    // operand behind any result.
    if (notes_ && (result == 0 || value.front() == '#') && !IsStrANumber(value))
        noteUnknownParts(value, owner);
    return result;
}

void Scanner::noteUnknownParts(std::string_view value, NoteOwner owner) {
    std::vector<std::string> told;  // the parts live only during the walk
    forEachUnknownPart(value, data_, [&](std::string_view part) {
        // #ADD( X X ) names X once as far as the modder is concerned.
        if (std::find(told.begin(), told.end(), part) != told.end()) return;
        told.emplace_back(part);
        notes_->unknownValue(line_, NoteRole::ValueReadAsZero, owner, lastIndex(owner), part, value);
    });
}

std::size_t Scanner::lastIndex(NoteOwner owner) const {
    switch (owner) {
        case NoteOwner::Object: return data_.ObjectList.size() - 1;
        case NoteOwner::Weapon: return data_.WeaponList.size() - 1;
        case NoteOwner::Armor: return data_.ArmorList.size() - 1;
        case NoteOwner::ModifierList: return data_.ModifierList.size() - 1;
        case NoteOwner::ExperienceLevel: return data_.ExperienceLevelList.size() - 1;
        case NoteOwner::StanceTemplate: return data_.Stances.size() - 1;
        case NoteOwner::CommandSet: return data_.CommandSet.size() - 1;
    }
    return 0;
}

// ---- rules that belong to no block -----------------------------------------------

void Scanner::unterminatedQuote() {
    if (!w_.empty() && w_.front() == '"' && w_.back() != '"') lists_.Test.emplace_back(w_);
}

void Scanner::stringTableEntry() {
    if (w_.size() < 2 || w_.front() != '"' || w_.back() != '"') return;
    TLotr entry;
    // The label line is taken raw: a comment on it stays part of the label.
    toUtf8(previousRaw_, scratch_);
    entry.Name.assign(trim(scratch_));
    entry.Wert.assign(w_.substr(1, w_.size() - 2));
    data_.LotrList.push_back(std::move(entry));
}

void Scanner::defineLine() {
    if (!startsWith(w_, "#define")) return;
    std::string_view rest = w_.substr(7);
    if (rest.empty() || rest.front() != ' ') return;  // "#defineX" is no macro
    rest = trim(rest);
    std::size_t blank = rest.find(' ');
    std::string_view name = rest.substr(0, blank);
    std::string_view value = blank == std::string_view::npos ? name : trim(rest.substr(blank + 1));
    if (startsWith(value, "ANY") || startsWith(value, "NONE") || startsWith(value, "ALL")) return;
    if (IsStrANumber(value)) {
        data_.addMacro(TGame{std::string(name), std::string(value)});
        if (notes_) notes_->macroDefined(line_);
        return;
    }
    std::string macro(name);
    splitWords(value);
    for (std::string_view word : words_) data_.ExperienceObjectList.push_back(TExperienceObject{std::string(word), macro});
}
