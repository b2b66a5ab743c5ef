// Rules for Weapon blocks. Like an object, a weapon block runs to the next
// top-level header or the end of its file; its lines act on the weapon that
// was created last.

#include "arith/numbers.h"
#include "loader/line_text.h"
#include "loader/scanner.h"
#include "model/object_filter.h"

// Each scanned line is handled twice here: first it may be copied, re-indented, into the weapon's
// StringList, then its values go into the warhead or damage nugget that is open. The flags Nugget,
// WarheadFlag and InDamageNugget carry the open block from one line to the next, so the order of
// the steps below matters.
void Scanner::weaponBlocks() {
    fresh();
    if (header_.kind == BlockKind::Weapon) {
        std::string_view name = header_.name;
        InWeapon = true;
        auto weapon = makeRef<TWeapon>();
        weapon->Name.assign(name);
        weapon->Line = lineNo();
        setWork("Weapon " + weapon->Name);
        // A weapon's text runs to a dozen lines or more; growing the list
        // from one line would copy it four times.
        weapon->StringList.reserve(16);
        weapon->StringList.emplace_back(w_);
        // The list takes over the weapon here, so the local handle must not be used afterwards;
        // the rules below reach the record through lastWeapon().
        data_.WeaponList.push_back(std::move(weapon));
        blockLines_.weapons.push_back(line_);
        noteHeaderRest(NoteOwner::Weapon);
        // The timing fields belong to the scanner, not to the weapon. Without this reset a weapon
        // that leaves out ClipReloadTime would be timed with the value of the weapon before it.
        Nugget = false;
        PreAttackType = 0;
        PreAttackDelay = DelayBetweenShots = FiringDuration = ClipReloadTime = 0;
        PreAttackDelayLine = DelayBetweenShotsLine = FiringDurationLine = ClipReloadTimeLine = 0;
    }
    // Lines ahead of the first Weapon header have no weapon to act on.
    if (!InWeapon) return;
    TWeapon* weapon = lastWeapon();

    // An "End" met while a nugget is open closes that nugget and is indented by one Tab; otherwise
    // it is written flush left. Nugget is cleared before the next step, which would otherwise add
    // the same "End" a second time.
    if (w_ == "End") {
        weapon->StringList.push_back(Nugget ? Tab + "End" : std::string("End"));
        Nugget = false;
    }
    // Lines inside a nugget are copied with two Tabs; blank lines and those containing one of
    // these three words are left out.
    if (Nugget && !w_.empty() && !contains(w_, "DeathType") && !contains(w_, "DamageFXType") &&
        !contains(w_, "DelayTime")) {
        std::string line;
        std::size_t eq = w_.find('=');
        if (eq != std::string_view::npos) {
            removeBlanks(w_.substr(eq + 1), scratch_);
            // The view points into scratch_ or into the macro's Wert, so the line has to be put
            // together before scratch_ is used again. With a macro X whose Wert is 50, "Damage =
            // X" is stored as "Damage = 50".
            std::string_view value = scratch_;
            if (!IsStrANumber(value))
                if (const TGame* macro = data_.findMacro(value)) value = macro->Wert;
            line.reserve(2 * Tab.size() + eq + 2 + value.size());
            line.append(Tab).append(Tab).append(w_.substr(0, eq + 1)).append(1, ' ').append(value);
        } else {
            line.reserve(2 * Tab.size() + w_.size());
            line.append(Tab).append(Tab).append(w_);
        }
        weapon->StringList.push_back(std::move(line));
    }
    // This stands after the copying step so that the nugget's own header line gets one Tab and is
    // not also copied with two.
    if (isNuggetKeyword(w_)) {
        Nugget = true;
        std::string line;
        line.reserve(Tab.size() + w_.size());
        line.append(Tab).append(w_);
        weapon->StringList.push_back(std::move(line));
    }

    if (w_ == "ProjectileNugget") {
        WarheadFlag = true;
        weapon->Warhead.emplace_back();
    }
    // The last warhead takes the values until the next "End". When oneValue matches, w_ holds the
    // value and no longer the whole line.
    if (WarheadFlag && !weapon->Warhead.empty()) {
        TWarhead& warhead = weapon->Warhead.back();
        if (oneValue("WarheadTemplateName", NoteOwner::Weapon)) {
            warhead.Name.assign(w_);
            noteReference(NoteRole::WarheadWeapon, NoteOwner::Weapon, w_);
        }
        if (wordList("RequiredUpgradeNames"))
            for (std::string_view word : words_) warhead.Required.emplace_back(word);
        if (wordList("ForbiddenUpgradeNames"))
            for (std::string_view word : words_) warhead.Forbidden.emplace_back(word);
    }
    // Closing comes after the warhead lines are read and before a DamageNugget is opened, so a
    // flag set below lasts until a later "End".
    if (w_ == "End") {
        InDamageNugget = false;
        WarheadFlag = false;
    }

    if (w_ == "DamageNugget") {
        InDamageNugget = true;
        weapon->DamageNugget.emplace_back();
    }
    if (InDamageNugget && !weapon->DamageNugget.empty()) {
        TDamageNugget& nugget = weapon->DamageNugget.back();
        if (oneValue("DamageType", NoteOwner::Weapon)) nugget.DamageType.assign(w_);
        // Any other word than Yes or No leaves DamageAdd as it was.
        if (oneValue("AcceptDamageAdd", NoteOwner::Weapon)) {
            if (w_ == "Yes") nugget.DamageAdd = true;
            else if (w_ == "No") nugget.DamageAdd = false;
        }
        if (oneValue("Damage", NoteOwner::Weapon)) {
            nugget.Damage = number(w_, NoteOwner::Weapon);
            nugget.DamageLine = lineNo();
        }
        if (wordList("RequiredUpgradeNames"))
            for (std::string_view word : words_) nugget.Required.emplace_back(word);
        if (wordList("ForbiddenUpgradeNames"))
            for (std::string_view word : words_) nugget.Forbidden.emplace_back(word);
        if (trimmedValue("SpecialObjectFilter")) {
            TObjectFilter& filter = data_.ObjectFilters.emplace_back(readObjectFilter(w_));
            filter.Line = lineNo();
            // The size after the insertion is the filter's index plus one: the first filter gets
            // 1, and 0 never refers to a filter.
            nugget.Filter = static_cast<std::uint32_t>(data_.ObjectFilters.size());
        }
    }
}

// Collects the timing values line by line in the scanner's fields, which weaponBlocks zeroes at
// each Weapon header, and works out the weapon's Duration only at an "End", when lines in any
// order have been seen.
void Scanner::weaponTiming() {
    fresh();
    TWeapon* weapon = lastWeapon();
    if (oneValue("AttackRange", NoteOwner::Weapon)) {
        weapon->Range = number(w_, NoteOwner::Weapon);
        weapon->RangeLine = lineNo();
    }
    if (trimmedValue("DelayBetweenShots")) {
        DelayBetweenShots = rangeOrNumber(w_);
        DelayBetweenShotsLine = lineNo();
    }
    if (oneValue("FiringDuration", NoteOwner::Weapon)) {
        FiringDuration = number(w_, NoteOwner::Weapon);
        FiringDurationLine = lineNo();
    }
    if (oneValue("PreAttackDelay", NoteOwner::Weapon)) {
        PreAttackDelay = number(w_, NoteOwner::Weapon);
        PreAttackDelayLine = lineNo();
    }
    if (trimmedValue("ClipReloadTime")) {
        ClipReloadTimeLine = lineNo();
        ClipReloadTime = rangeOrNumber(w_);
    }
    // Any other word keeps the current type; while that is 0, no Duration is set.
    if (oneValue("PreAttackType", NoteOwner::Weapon)) {
        if (w_ == "PER_POSITION") PreAttackType = 1;
        else if (w_ == "PER_SHOT") PreAttackType = 2;
    }
    // The "End" of a nugget passes this test too. Each one computes the Duration afresh and
    // overwrites the last result, so values that follow a nugget still count at the block's final
    // "End". The test for "=" keeps out assignments whose key begins with End.
    if (startsWith(w_, "End") && !contains(w_, "=") && (PreAttackType == 1 || PreAttackType == 2)) {
        auto take = [weapon](const char* key, double base, LineNo line, bool withDelay, double delay, LineNo delayLine) {
            weapon->DurationKey = key;
            weapon->DurationBase = base;
            weapon->DurationLine = line;
            weapon->WithDelay = withDelay;
            weapon->DurationDelay = withDelay ? delay : 0;
            weapon->DelayLine = withDelay ? delayLine : 0;
            weapon->Duration = withDelay ? base + delay : base;
        };
        // PER_POSITION uses the reload time alone, even when it is 0. PER_SHOT adds PreAttackDelay
        // to the reload time or, where that is 0, to the smaller of FiringDuration and
        // DelayBetweenShots. With DelayBetweenShots 1000, FiringDuration 500 and PreAttackDelay
        // 200, the Duration is 500 + 200 = 700.
        if (PreAttackType == 1)
            take("ClipReloadTime", ClipReloadTime, ClipReloadTimeLine, false, 0, 0);
        else if (ClipReloadTime != 0)
            take("ClipReloadTime", ClipReloadTime, ClipReloadTimeLine, true, PreAttackDelay, PreAttackDelayLine);
        else if (DelayBetweenShots > FiringDuration)
            take("FiringDuration", FiringDuration, FiringDurationLine, true, PreAttackDelay, PreAttackDelayLine);
        else
            take("DelayBetweenShots", DelayBetweenShots, DelayBetweenShotsLine, true, PreAttackDelay, PreAttackDelayLine);
    }
}

// Text left over behind the value is noted, not treated as an error. A single number comes back
// unchanged; a range with the ends 1000 and 2000 gives 1500.
double Scanner::rangeOrNumber(std::string_view value) {
    std::string_view rest;
    const ValueRange range = readRange(value, &rest);
    if (!rest.empty()) noteRest(rest, NoteOwner::Weapon);
    if (!range.isRange) return number(range.low, NoteOwner::Weapon);
    // The game picks a time between both ends; the middle stands for it.
    const double low = number(range.low, NoteOwner::Weapon);
    const double high = number(range.high, NoteOwner::Weapon);
    return (low + high) / 2;
}
