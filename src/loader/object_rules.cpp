// Rules for Object, ChildObject and ObjectReskin blocks. An object block
// runs from its header to the next top-level header or the end of its file
// (its nested blocks have "End" lines of their own); every line of it is
// offered to these rules and acts on the object that was created last.

#include "arith/numbers.h"
#include "loader/line_text.h"
#include "loader/scanner.h"

// Adds `name` to the object's upgrades unless it is already there, keeping the order in which
// names first appear. Short lists are searched directly; longer ones go through `upgradeSeen_`,
// which describes one object at a time, the one in `upgradeOwner_`.
void Scanner::addUpgrade(TObjecte& object, std::string_view name) {
    StringList& list = *object.Upgrades;
    // Another object makes the set meaningless: names kept from the previous one would be taken
    // for duplicates and dropped here.
    if (upgradeOwner_ != &object) {
        upgradeOwner_ = &object;
        upgradeSeen_.clear();
    }
    // Most objects name a handful of upgrades; only a long list gets a set,
    // so that the test for names already there stays linear in the file.
    constexpr std::size_t kSmall = 32;
    if (list.size() < kSmall) {
        for (const auto& known : list)
            if (known == name) return;
        list.emplace_back(name);
        // The set is filled once, when the list reaches 32 names. From the next call on only the
        // set is asked, so without this copy a 33rd name equal to one of the first 32 would be
        // stored twice.
        if (list.size() == kSmall) upgradeSeen_.insert(list.begin(), list.end());
        return;
    }
    if (upgradeSeen_.emplace(name).second) list.emplace_back(name);
}

// Gives each distinct KindOf text one number, so objects with the same text share it. Numbers
// begin at 1 because the size is taken after the text is appended: number n stands for
// `KindOfTexts[n - 1]`.
std::uint32_t Scanner::kindOfNumber(std::string_view text) {
    const auto found = kindOfNumbers_.find(text);
    if (found != kindOfNumbers_.end()) return found->second;
    data_.KindOfTexts.emplace_back(text);
    const auto number = static_cast<std::uint32_t>(data_.KindOfTexts.size());
    kindOfNumbers_.emplace(data_.KindOfTexts.back(), number);
    return number;
}

// Creates the record that the other rules reach through `lastObject()`. Each accepted header adds
// one entry to `ObjectText`, `ObjectList` and `blockLines_.objects`, so these must grow together
// to stay in step.
void Scanner::objectHeader() {
    const BlockKind kind = header_.kind;
    if (kind != BlockKind::Object && kind != BlockKind::ChildObject && kind != BlockKind::ObjectReskin) return;
    // A plain object is its own parent; a reskin is read as a child object.
    const std::string_view name = header_.name;
    const std::string_view parent = header_.base.empty() ? name : header_.base;
    lists_.ObjectText.emplace_back(name);
    auto object = makeRef<TObjecte>();
    object->Name.assign(name);
    object->ChildObject.assign(parent);
    object->Line = lineNo();
    data_.ObjectList.push_back(std::move(object));
    InObject = true;
    blockLines_.objects.push_back(line_);
    noteHeaderRest(NoteOwner::Object);
}

// Reads payload and slot lines only between the header of a horde behaviour and the next "End";
// `Horde` carries that state from line to line.
void Scanner::hordeBehaviour() {
    if (startsWithIgnoringBlanks(w_, "Behavior=HordeContain") || startsWithIgnoringBlanks(w_, "Behavior=HorseHordeContain"))
        Horde = true;
    if (w_ == "End") Horde = false;
    if (!Horde) return;
    TObjecte* object = lastObject();
    // "InitialPayload = Unit Count": every line counts; the first names the
    // horde's unit.
    if (trimmedValue("InitialPayload")) {
        std::string_view rest;
        TPayload payload;
        // For "InitialPayload = Archer 5" the name becomes "Archer" and `rest` holds "5". Without
        // a count, `payload.Count` keeps its default; whatever follows the count is only noted.
        payload.Name.assign(firstValue(w_, &rest));
        payload.Line = lineNo();
        if (!rest.empty()) {
            std::string_view after;
            const std::string_view count = firstValue(rest, &after);
            payload.Count = number(count, NoteOwner::Object, NoteKey::InitialPayload);
            if (!after.empty()) noteRest(after, NoteOwner::Object);
        }
        // Must be tested before the payload is appended, since afterwards the list is never empty
        // and the unit would not be set.
        if (object->Payloads.empty()) object->Einheit = payload.Name;
        noteReference(NoteRole::HordePayload, NoteOwner::Object, payload.Name);
        object->Payloads.push_back(std::move(payload));
    }
    if (oneValue("Slots", NoteOwner::Object)) {
        object->Anzahl = number(w_, NoteOwner::Object, NoteKey::Slots);
        object->AnzahlLine = lineNo();
    }
}

void Scanner::objectKeys() {
    fresh();
    TObjecte* object = lastObject();
    // "StanceTemplate" counts only inside this behaviour; the flag is dropped at the next "End".
    if (startsWithIgnoringBlanks(w_, "Behavior=StancesBehavior")) Stance = true;
    if (w_ == "End") Stance = false;
    if (Stance && oneValue("StanceTemplate", NoteOwner::Object)) {
        object->StancesName.assign(w_);
        noteReference(NoteRole::ObjectStance, NoteOwner::Object, w_);
    }

    // The first KindOf line is the object's own: modules nested later
    // (a healing aura, say) name the kinds they act on with the same key.
    if (object->KindOfLine == 0 && startsWith(w_, "KindOf")) {
        if (trimmedValue("KindOf")) {
            object->KindOf = kindOfNumber(w_);
            object->KindOfLine = lineNo();
        }
        // `trimmedValue` leaves the value in `w_`, so the line is restored for the keys tested
        // below.
        fresh();
    }

    if ((startsWith(w_, "TriggeredBy") || startsWith(w_, "RequiredUpgrades") || startsWith(w_, "UpgradeRequired") ||
         startsWith(w_, "RequiredUpgradeNames")) &&
        contains(w_, "=")) {
        // The test for "=" above matters here: without one, `find` gives npos, npos + 1 wraps to
        // 0, and the key itself would be stored as an upgrade.
        splitWords(trim(w_.substr(w_.find('=') + 1)));
        std::string_view last = words_.empty() ? std::string_view() : words_.back();
        for (std::string_view word : words_) addUpgrade(*object, word);
        // After "TriggeredBy = A B" both names are stored and `w_` is "B"; with nothing behind the
        // "=" it is empty, so code below must not assume a first character.
        setWork(last);
    }

    if (oneValue("DisplayName", NoteOwner::Object)) {
        object->DisplayName.assign(w_);
        noteReference(NoteRole::DisplayName, NoteOwner::Object, w_);
    }
    if (oneValue("Side", NoteOwner::Object)) object->Side.assign(w_);
    // Unlike KindOf, these values are overwritten by each later line: BuildCost 300 followed by
    // 400 leaves 400, and the line number moves with it.
    if (oneValue("BuildCost", NoteOwner::Object)) {
        object->BuildCost = number(w_, NoteOwner::Object, NoteKey::BuildCost);
        object->BuildCostLine = lineNo();
    }
    if (oneValue("BuildTime", NoteOwner::Object)) {
        object->BuildTime = number(w_, NoteOwner::Object, NoteKey::BuildTime);
        object->BuildTimeLine = lineNo();
    }
    if (oneValue("CommandPoints", NoteOwner::Object)) {
        object->CP = number(w_, NoteOwner::Object, NoteKey::CommandPoints);
        object->CPLine = lineNo();
    }
    if (oneValue("MaxHealth", NoteOwner::Object)) {
        object->Health = number(w_, NoteOwner::Object, NoteKey::MaxHealth);
        object->HealthLine = lineNo();
    }
    // "BuildVariations = A B": every word names an object; a later line
    // replaces the list, as the game reads it. The first byte spares the
    // many other lines of a block the call.
    if (!w_.empty() && w_.front() == 'B' && wordList("BuildVariations")) {
        object->BuildVariations.assign(words_.begin(), words_.end());
        object->BuildVariationsLine = lineNo();
        for (std::string_view word : words_) noteReference(NoteRole::BuildVariation, NoteOwner::Object, word);
    }
}

// The first command set wins. Later ones are neither stored nor recorded as references, so no
// reference is checked for a name the object does not use.
void Scanner::objectCommandSet() {
    fresh();
    if (oneValue("CommandSet", NoteOwner::Object)) {
        TObjecte* object = lastObject();
        if (object->CommandSetName.empty()) {
            object->CommandSetName.assign(w_);
            noteReference(NoteRole::ObjectCommandSet, NoteOwner::Object, w_);
        }
    }
}

// An "ArmorSet" line opens an empty entry, and the lines up to "End" fill the last entry of the
// list.
void Scanner::armorSets() {
    fresh();
    TObjecte* object = lastObject();
    if (w_ == "End") InArmorSet = false;
    if (w_ == "ArmorSet") {
        InArmorSet = true;
        object->ArmorSet->emplace_back();
    }
    // The flag belongs to the scanner but the list to the object, so both are tested: `back()` on
    // an empty list is undefined.
    if (!InArmorSet || object->ArmorSet->empty()) return;
    TArmorSet& set = object->ArmorSet->back();
    if (trimmedValue("Conditions")) set.Conditions = gluedFlags(w_);
    if (oneValue("Armor", NoteOwner::Object)) {
        set.Name.assign(w_);
        noteReference(NoteRole::ArmorSetArmor, NoteOwner::Object, w_);
    }
}

// Shared by armor and weapon upgrades. The caller passes its own flag, which must live on between
// lines, and the list to fill. The behaviour line appends an entry; each TriggeredBy line then
// adds its words to that entry instead of replacing earlier ones.
template <class Upgrade>
void Scanner::upgradeBehaviour(std::string_view behaviour, bool& flag, std::vector<Upgrade>& list,
                               std::string_view conditionKey) {
    if (startsWithIgnoringBlanks(w_, behaviour)) {
        flag = true;
        list.emplace_back();
    }
    if (flag && !list.empty()) {
        Upgrade& upgrade = list.back();
        if (wordList("TriggeredBy"))
            for (std::string_view word : words_) upgrade.Required.emplace_back(word);
        if (trimmedValue(conditionKey)) upgrade.Conditions = gluedFlags(w_);
    }
    if (w_ == "End") flag = false;
}

void Scanner::armorUpgrades() {
    fresh();
    upgradeBehaviour("Behavior=ArmorUpgrade", ArmorUpgradeFlag, *lastObject()->ArmorUpgrade, "ArmorSetFlag");
    // Closes the locomotor set too, as `locomotorSets` has no "End" test. Clearing both halves
    // keeps sets apart: a speed of 50 read under another condition would otherwise be paired with
    // SET_NORMAL of the next set.
    if (w_ == "End" && Loco) {
        Loco = false;
        LocoNormal = false;
        LocoSpeedSeen = false;
    }
}

// Takes the object's speed from the set whose condition is SET_NORMAL. Condition and Speed may
// come in either order, so each is remembered until both are there.
void Scanner::locomotorSets() {
    fresh();
    if (w_ == "LocomotorSet") Loco = true;
    if (!Loco) return;
    if (oneValue("Condition", NoteOwner::Object) && w_ == "SET_NORMAL") LocoNormal = true;
    if (oneValue("Speed", NoteOwner::Object)) {
        LocoSpeed = number(w_, NoteOwner::Object, NoteKey::Speed);
        LocoSpeedLine = lineNo();
        LocoSpeedSeen = true;
    }
    if (LocoNormal && LocoSpeedSeen) {
        lastObject()->Speed = LocoSpeed;
        lastObject()->SpeedLine = LocoSpeedLine;
        // The pair is used up: a further Speed line in the same set changes nothing unless the
        // condition is repeated.
        LocoNormal = false;
        LocoSpeedSeen = false;
    }
}

// Works like `armorSets`, but only the weapon in the PRIMARY slot is stored; lines for other slots
// are passed over.
void Scanner::weaponSets() {
    fresh();
    TObjecte* object = lastObject();
    if (w_ == "End") InWeaponSet = false;
    if (w_ == "WeaponSet") {
        InWeaponSet = true;
        object->WeaponSet->emplace_back();
    }
    if (!InWeaponSet || object->WeaponSet->empty()) return;
    TWeaponSet& set = object->WeaponSet->back();
    if (trimmedValue("Conditions")) set.Conditions = gluedFlags(w_);
    // "Weapon = PRIMARY Name": the slot, then one name.
    if (trimmedValue("Weapon") && startsWith(w_, "PRIMARY")) {
        std::string_view after;
        // 7 is the length of "PRIMARY"; the name is the first value after it.
        set.Name.assign(firstValue(w_.substr(7), &after));
        if (!after.empty()) noteRest(after, NoteOwner::Object);
        noteReference(NoteRole::WeaponSetWeapon, NoteOwner::Object, set.Name);
    }
}

// Both crush keys fill the same weapon name, so the later line wins, and `CrushString` tells which
// key it was.
void Scanner::weaponUpgradesAndCrush() {
    fresh();
    TObjecte* object = lastObject();
    upgradeBehaviour("Behavior=WeaponSetUpgrade", WeaponUpgradeFlag, *object->WeaponUpgrade, "WeaponSetFlags");

    std::size_t keyLength = 0;
    if (startsWith(w_, "CrushWeapon")) {
        keyLength = 11;
        // The literal is split because "b" is a hex digit and would otherwise be read as part of
        // the escape before it.
        object->CrushString = "\xC3\x9C" "berreitschaden";
    } else if (startsWith(w_, "CrushRevengeWeapon")) {
        keyLength = 18;
        object->CrushString = "Anti\xC3\xBC" "berreitschaden";
    }
    // `keyLength` is the length of the matched key, 11 or 18, and 0 when neither matched.
    if (keyLength && oneValueRemainder(w_.substr(keyLength), NoteOwner::Object)) {
        object->CrushDamageWeaponName.assign(w_);
        noteReference(NoteRole::CrushWeapon, NoteOwner::Object, w_);
    }

    // Ends the block that `attributeModifiers` opens; that rule does not look for "End" itself.
    if (w_ == "End") InModifierUpgrade = false;
}

// Collects one entry per AttributeModifierUpgrade behaviour: its triggers, the modifier list it
// names and whether all triggers are needed.
void Scanner::attributeModifiers() {
    fresh();
    TObjecte* object = lastObject();
    if (startsWithIgnoringBlanks(w_, "Behavior=AttributeModifierUpgrade")) {
        InModifierUpgrade = true;
        object->AttributeModifier.emplace_back();
    }
    if (!InModifierUpgrade || object->AttributeModifier.empty()) return;
    TAttributeModifier& modifier = object->AttributeModifier.back();
    if (wordList("TriggeredBy"))
        for (std::string_view word : words_) modifier.Required.emplace_back(word);
    if (oneValue("AttributeModifier", NoteOwner::Object)) {
        modifier.Name.assign(w_);
        noteReference(NoteRole::UpgradeModifierList, NoteOwner::Object, w_);
    }
    // Only the exact words "Yes" and "No" count; anything else leaves the setting as it was.
    if (oneValue("RequiresAllTriggers", NoteOwner::Object)) {
        if (w_ == "Yes") modifier.RequiresAllTriggers = true;
        else if (w_ == "No") modifier.RequiresAllTriggers = false;
    }
}
