// Rules for stance templates, armor, modifier lists, experience levels,
// command sets and command buttons. Each acts on the last record of its
// registry while the block's mode flag is on; the block's header sets the
// flag and the next top-level header (or the file's end) clears it.

#include "arith/numbers.h"
#include "loader/line_text.h"
#include "loader/scanner.h"

// Tracks two levels: StanceTemplate for the block, and Aggresiv, NormalFlag and Passiv for the
// part inside it that is open.
void Scanner::stanceTemplates() {
    fresh();
    if (header_.kind == BlockKind::StanceTemplate) {
        auto stances = makeRef<TStances>();
        stances->Name.assign(header_.name);
        data_.Stances.push_back(std::move(stances));
        StanceTemplate = true;
        noteHeaderRest(NoteOwner::StanceTemplate);
    }
    // An "End" right after a MeleeBehavior line closes a nested melee block,
    // not the stance part or the template.
    const bool afterMelee = contains(previousRaw_, "MeleeBehavior");
    // This has to run before the part flags are cleared further down. The "End" of a part still
    // finds its flag set and leaves the template open; the next "End" finds none set and closes
    // the template. In the other order the first part's "End" would close both.
    if (w_ == "End" && !Aggresiv && !NormalFlag && !Passiv && !afterMelee) StanceTemplate = false;
    if (!StanceTemplate) return;
    if (equalsIgnoringBlanks(w_, "StanceAggressive")) Aggresiv = true;
    if (equalsIgnoringBlanks(w_, "StanceBattle")) NormalFlag = true;
    if (equalsIgnoringBlanks(w_, "StanceHoldGround")) Passiv = true;
    if (w_ == "End" && !afterMelee) Aggresiv = NormalFlag = Passiv = false;
    if (startsWith(w_, "AttributeModifier")) {
        // 17 is the length of "AttributeModifier". The value goes to the part that is open, a
        // later line in the same part replacing it; outside a part it is neither stored nor noted.
        std::string value(trim(w_.substr(17)));
        TStances& stances = *data_.Stances.back();
        if (Aggresiv) stances.Offensiv = value;
        if (NormalFlag) stances.Normal = value;
        if (Passiv) stances.Deffensiv = value;
        if (Aggresiv || NormalFlag || Passiv) noteReference(NoteRole::StanceModifierList, NoteOwner::StanceTemplate, value);
    }
}

void Scanner::armorAndModifierLists() {
    fresh();
    // Closing comes before opening, here and for modifier lists, so a header line can set the flag
    // without an earlier block's state undoing it.
    if (InArmorBlock && startsWith(w_, "End")) InArmorBlock = false;
    if (header_.kind == BlockKind::Armor) {
        auto armor = makeRef<TArmor>();
        armor->Name.assign(header_.name);
        data_.ArmorList.push_back(std::move(armor));
        InArmorBlock = true;
        noteHeaderRest(NoteOwner::Armor);
    }
    // The test for "=" keeps the block's own header out: "Armor NAME" begins with the same word,
    // and a header has no "=".
    if (InArmorBlock && (startsWith(w_, "Armor") || startsWith(w_, "FlankedPenalty")) && contains(w_, "=")) {
        std::string_view rest = trim(w_.substr(w_.find('=') + 1));
        // "Armor =" with nothing after it is a key without a value.
        if (!rest.empty()) {
            // A new line starts with Anfang equal to kArmorLineDefault; `typed` below means that
            // it was not changed to the penalty's text.
            TArmorZeile line;
            if (startsWith(w_, "FlankedPenalty")) line.Anfang = "FlankedPenalty =";
            const bool typed = line.Anfang == kArmorLineDefault;
            // "FlankedPenalty = 150%" has no damage type: its value is all of the rest.
            std::size_t blank = typed ? rest.find(' ') : std::string_view::npos;
            // "CRUSH  30%" splits at position 5 into "CRUSH" and "30%", the trim taking the second
            // blank. A typed line with a single word has no blank to split at, and that word
            // serves as both type and amount.
            std::string_view damageType = blank == std::string_view::npos ? rest : trim(rest.substr(0, blank));
            std::string_view amount = blank == std::string_view::npos ? rest : trim(rest.substr(blank + 1));
            // "Armor = SLASH 45%": the type, then one value.
            std::string_view after;
            amount = firstValue(amount, &after);
            if (!after.empty()) noteRest(after, NoteOwner::Armor);
            if (typed) line.DamageType.assign(damageType);
            line.Wert = number(amount, NoteOwner::Armor);
            line.Line = lineNo();
            // Lines are appended without a look at earlier ones, so two for the same damage type
            // are both kept, in file order.
            data_.ArmorList.back()->ArmorZeilenList.push_back(std::move(line));
        }
    }

    if (ModifierFlag && startsWith(w_, "End")) ModifierFlag = false;
    if (header_.kind == BlockKind::ModifierList) {
        auto list = makeRef<TModifierList>();
        list->Name.assign(header_.name);
        list->Line = lineNo();
        data_.ModifierList.push_back(std::move(list));
        ModifierFlag = true;
        noteHeaderRest(NoteOwner::ModifierList);
    }
    if (!ModifierFlag) return;
    TModifierList& list = *data_.ModifierList.back();
    // On a match w_ holds the text after the key. "ARMOR 50% SLASH" is taken apart into Name
    // "ARMOR", amount "50%" and Sonst "SLASH".
    if (trimmedValue("Modifier")) {
        std::string_view m = w_;
        std::size_t blank = m.find(' ');
        TModifier modifier;
        modifier.Name.assign(m.substr(0, blank));
        // If the name stands alone, r is the name again, and so is the amount read from it.
        std::string_view r = blank == std::string_view::npos ? m : trim(m.substr(blank + 1));
        std::string_view amount;
        if (contains(r, "(")) {
            // An expression runs to the bracket that closes its own, nested
            // ones included; without it the amount is empty, which no
            // conversion accepts.
            amount = firstValue(r);
            const bool open = !amount.empty() && amount.front() == '#' && amount.back() != ')';
            // firstValue hands back a view into r, so the distance between the two data pointers
            // plus the amount's length is where the expression ends. For "#ADD( A 5 ) FIRE" that
            // is 11, and Sonst becomes " FIRE" with its blank. An unclosed expression goes into
            // Sonst whole.
            modifier.Sonst.assign(open ? r : r.substr(static_cast<std::size_t>(amount.data() - r.data()) + amount.size()));
            if (open) amount = {};
        } else {
            std::size_t b = r.find(' ');
            amount = r.substr(0, b);
            // With nothing behind the amount, Sonst repeats it: "ARMOR 50%" gives "50%" in both.
            modifier.Sonst.assign(b == std::string_view::npos ? r : r.substr(b + 1));
        }
        modifier.Prozent = Prozent(amount, data_);
        modifier.Wert = number(amount, NoteOwner::ModifierList);
        modifier.Line = lineNo();
        list.Modifier->push_back(std::move(modifier));
    }
    if (oneValue("Duration", NoteOwner::ModifierList)) list.Duration = number(w_, NoteOwner::ModifierList);
    if (startsWith(w_, "Upgrade")) {
        std::string_view rest = w_.substr(7);
        // Cuts off a delay before the name is read: "Upgrade = X Delay:500" leaves " = X ".
        // Without "Delay:" find returns npos and the text stays whole.
        rest = rest.substr(0, rest.find("Delay:"));
        if (oneValueRemainder(rest, NoteOwner::ModifierList)) list.Upgrade.assign(w_);
    }
}

void Scanner::experienceLevels() {
    fresh();
    // The test for "=" keeps a key that merely begins with "End" from closing the block.
    if (Exp && startsWith(w_, "End") && !contains(w_, "=")) Exp = false;
    if (header_.kind == BlockKind::ExperienceLevel) {
        auto level = makeRef<TExperienceLevel>();
        level->Name.assign(header_.name);
        level->Line = lineNo();
        // insert reports false for a name already seen. This must come before the move in the next
        // statement, after which `level` no longer holds the record.
        LevelRepeated = !levelNames_.insert(level->Name).second;
        data_.ExperienceLevelList.push_back(std::move(level));
        blockLines_.levels.push_back(line_);
        Exp = true;
        noteHeaderRest(NoteOwner::ExperienceLevel);
    }
    if (!Exp) return;
    TExperienceLevel& level = *data_.ExperienceLevelList.back();
    if (startsWith(w_, "TargetNames")) {
        std::string_view rest = w_.substr(11);
        std::size_t eq = rest.find('=');
        if (eq != std::string_view::npos) {
            setWork(trim(rest.substr(eq + 1)));
            splitWords(w_);
            // A repeated level still gets its own record, but its targets are dropped, so those of
            // the first block with that name stand. Otherwise "TargetNames = A B" in level L adds
            // the pairs (A, L) and (B, L).
            if (LevelRepeated) words_.clear();
            for (std::string_view word : words_) {
                data_.ExperienceList.push_back(TExperience{std::string(word), level.Name});
                noteReference(NoteRole::LevelTarget, NoteOwner::ExperienceLevel, word);
            }
        } else {
            setWork(rest);
        }
    }
    if (oneValue("Rank", NoteOwner::ExperienceLevel)) level.Rank.assign(w_);
    // A field given twice is read twice by the game, the later line
    // replacing the earlier.
    if (wordList("Upgrades")) {
        level.Upgrades.clear();
        for (std::string_view word : words_) level.Upgrades.emplace_back(word);
    }
    if (wordList("AttributeModifiers")) {
        level.Modifiers.clear();
        for (std::string_view word : words_) {
            level.Modifiers.emplace_back(word);
            noteReference(NoteRole::LevelModifierList, NoteOwner::ExperienceLevel, word);
        }
    }
    // Text that is a number is kept as written, and a macro's name is replaced by the macro's
    // value. Failing both, the field keeps what it had, and a note is made if notes are being
    // collected.
    auto experienceValue = [&](std::string& field) {
        if (IsStrANumber(w_)) field.assign(w_);
        else if (const TGame* macro = data_.findMacro(w_)) field = macro->Wert;
        else if (notes_) notes_->unknownValue(line_, NoteRole::ValueNotTaken, NoteOwner::ExperienceLevel,
                                              lastIndex(NoteOwner::ExperienceLevel), w_, w_);
    };
    if (oneValue("RequiredExperience", NoteOwner::ExperienceLevel)) experienceValue(level.Exp1);
    if (oneValue("ExperienceAward", NoteOwner::ExperienceLevel)) experienceValue(level.Exp2);
}

void Scanner::commandSets() {
    fresh();
    if (header_.kind == BlockKind::CommandSet) {
        CSet = true;
        auto set = makeRef<TCommandSet>();
        set->Name.assign(header_.name);
        data_.CommandSet.push_back(std::move(set));
        noteHeaderRest(NoteOwner::CommandSet);
    }
    if (w_ == "End") CSet = false;
    if (!CSet || !contains(w_, "=")) return;
    // "1 = NAME" becomes "1=NAME". Both slot and button are views into scratch_, so it must stay
    // unchanged until the name has been stored.
    removeBlanks(w_, scratch_);
    std::size_t eq = scratch_.find('=');
    std::string_view slot = std::string_view(scratch_).substr(0, eq);
    // Keys that are words, not slot numbers, leave here without a note.
    if (!IsStrAInteger(slot)) return;
    if (slot.empty()) {
        // The owner has to be set first, as nothing after the throw runs.
        valueOwner_ = NoteOwner::CommandSet;
        valueOwnerSet_ = true;
        throw std::runtime_error("Vor dem \"=\" fehlt die Nummer des Platzes (1 bis 32)");
    }
    // Only slots 1 to 32 exist; longer digit runs are out of range as well.
    std::size_t digits = slot.find_first_not_of('0');
    // Leading zeros do not count: "007" is slot 7, while "000" has no significant digit and is
    // ignored. The limit of two digits is checked before StrToInt, so a long run of digits cannot
    // overflow the int.
    std::string_view significant = digits == std::string_view::npos ? std::string_view() : slot.substr(digits);
    if (significant.empty() || significant.size() > 2) return;
    int n = StrToInt(significant);
    if (n < 1 || n > kCommandSlots) return;
    const std::string_view button = std::string_view(scratch_).substr(eq + 1);
    // Slots count from 1 and the array from 0, so slot 12 is stored at index 11. A later line for
    // the same slot replaces the name, also with an empty one.
    data_.CommandSet.back()->CommandButtonName[static_cast<std::size_t>(n - 1)].assign(button);
    noteReference(NoteRole::CommandSlotButton, NoteOwner::CommandSet, button, n);
}

void Scanner::commandButtons() {
    fresh();
    if (header_.kind == BlockKind::CommandButton) {
        CButton = true;
        auto button = makeRef<TCommandButton>();
        button->Name.assign(header_.name);
        data_.CommandButton.push_back(std::move(button));
    }
    if (w_ == "End") CButton = false;
    if (!CButton || !contains(w_, "=") || !contains(w_, "TextLabel")) return;
    // In "TextLabel = A B" the key has 9 letters and a blank follows, so position 10 is the "=". A
    // longer key that merely contains the word has some other character there and is refused by
    // the next test.
    std::string_view rest = trim(w_.substr(std::min<std::size_t>(10, w_.size())));
    if (rest.empty() || rest.front() != '=') return;
    splitWords(trim(rest.substr(1)));
    for (std::string_view word : words_) {
        // Labels are added to those already present, so a second TextLabel line extends the list,
        // unlike the lists of an experience level.
        data_.CommandButton.back()->TextLabel.emplace_back(word);
        noteReference(NoteRole::ButtonLabel, NoteOwner::CommandButton, word);
    }
}
