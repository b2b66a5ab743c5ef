// Rules for Object and ChildObject blocks. Objects are never closed: from
// the first object header on, every line of the file is offered to these
// rules and acts on the object that was created last.

#include "arith/numbers.h"
#include "loader/line_text.h"
#include "loader/scanner.h"

void Scanner::addUpgrade(TObjecte& object, std::string_view name) {
    StringList& list = *object.Upgrades;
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
        if (list.size() == kSmall) upgradeSeen_.insert(list.begin(), list.end());
        return;
    }
    if (upgradeSeen_.emplace(name).second) list.emplace_back(name);
}

void Scanner::objectHeader() {
    std::size_t keyLength;
    if (startsWith(w_, "Object ")) keyLength = 6;
    else if (startsWith(w_, "ChildObject ")) keyLength = 11;
    else return;
    if (contains(w_, "=")) return;
    std::string_view rest = trim(w_.substr(keyLength));
    std::size_t blank = rest.find(' ');
    std::string_view name = rest.substr(0, blank);
    std::string_view parent = blank == std::string_view::npos ? name : trim(rest.substr(blank + 1));
    lists_.ObjectText.emplace_back(name);
    auto object = makeRef<TObjecte>();
    object->Name.assign(name);
    object->ChildObject.assign(parent);
    object->Line = lineNo();
    data_.ObjectList.push_back(std::move(object));
    ObjectAnfang = true;
    blockLines_.objects.push_back(line_);
}

void Scanner::hordeBehaviour() {
    if (startsWithIgnoringBlanks(w_, "Behavior=HordeContain") || startsWithIgnoringBlanks(w_, "Behavior=HorseHordeContain"))
        Horde = true;
    if (w_ == "End") Horde = false;
    if (!Horde) return;
    TObjecte* object = lastObject();
    if (trimmedValue("InitialPayload")) {
        object->Einheit.assign(w_.substr(0, w_.find(' ')));
        noteReference(NoteRole::HordePayload, NoteOwner::Object, object->Einheit);
    }
    if (trimmedValue("Slots")) object->Anzahl = number(w_, NoteOwner::Object, NoteKey::Slots);
}

void Scanner::objectKeys() {
    fresh();
    TObjecte* object = lastObject();
    if (startsWithIgnoringBlanks(w_, "Behavior=StancesBehavior")) Stance = true;
    if (w_ == "End") Stance = false;
    if (Stance && trimmedValue("StanceTemplate")) {
        object->StancesName.assign(w_);
        noteReference(NoteRole::ObjectStance, NoteOwner::Object, w_);
    }

    if (startsWith(w_, "KindOf")) fileKindOf(w_, object->Name, lists_);

    if ((startsWith(w_, "TriggeredBy") || startsWith(w_, "RequiredUpgrades") || startsWith(w_, "UpgradeRequired") ||
         startsWith(w_, "RequiredUpgradeNames")) &&
        contains(w_, "=")) {
        splitWords(trim(w_.substr(w_.find('=') + 1)));
        std::string_view last = words_.empty() ? std::string_view() : words_.back();
        for (std::string_view word : words_) addUpgrade(*object, word);
        setWork(last);
    }

    if (blankFreeValue("DisplayName")) {
        object->DisplayName.assign(w_);
        noteReference(NoteRole::DisplayName, NoteOwner::Object, w_);
    }
    if (blankFreeValue("Side")) object->Side.assign(w_);
    if (blankFreeValue("BuildCost")) {
        object->BuildCost = number(w_, NoteOwner::Object, NoteKey::BuildCost);
        object->BuildCostLine = lineNo();
    }
    if (blankFreeValue("BuildTime")) {
        object->BuildTime = number(w_, NoteOwner::Object, NoteKey::BuildTime);
        object->BuildTimeLine = lineNo();
    }
    if (blankFreeValue("CommandPoints")) {
        object->CP = number(w_, NoteOwner::Object, NoteKey::CommandPoints);
        object->CPLine = lineNo();
    }
    if (blankFreeValue("MaxHealth")) {
        object->Health = number(w_, NoteOwner::Object, NoteKey::MaxHealth);
        object->HealthLine = lineNo();
    }
}

void Scanner::objectCommandSet() {
    fresh();
    if (blankFreeValue("CommandSet")) {
        TObjecte* object = lastObject();
        if (object->CommandSetName.empty()) {
            object->CommandSetName.assign(w_);
            noteReference(NoteRole::ObjectCommandSet, NoteOwner::Object, w_);
        }
    }
}

void Scanner::armorSets() {
    fresh();
    TObjecte* object = lastObject();
    if (w_ == "End") Armor1 = false;
    if (w_ == "ArmorSet") {
        Armor1 = true;
        object->ArmorSet->emplace_back();
    }
    if (!Armor1 || object->ArmorSet->empty()) return;
    TArmorSet& set = object->ArmorSet->back();
    if (blankFreeValue("Conditions")) set.Conditions = foldedCopy(w_);
    if (blankFreeValue("Armor")) {
        set.Name.assign(w_);
        noteReference(NoteRole::ArmorSetArmor, NoteOwner::Object, w_);
    }
}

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
        if (blankFreeValue(conditionKey)) upgrade.Conditions = foldedCopy(w_);
    }
    if (w_ == "End") flag = false;
}

void Scanner::armorUpgrades() {
    fresh();
    upgradeBehaviour("Behavior=ArmorUpgrade", ArmorUpgradeFlag, *lastObject()->ArmorUpgrade, "ArmorSetFlag");
    if (w_ == "End" && Loco) {
        Loco = false;
        LocoNormal = false;
        LocoSpeedSeen = false;
    }
}

void Scanner::locomotorSets() {
    fresh();
    if (w_ == "LocomotorSet") Loco = true;
    if (!Loco) return;
    if (blankFreeValue("Condition") && w_ == "SET_NORMAL") LocoNormal = true;
    if (blankFreeValue("Speed")) {
        LocoSpeed = number(w_, NoteOwner::Object, NoteKey::Speed);
        LocoSpeedLine = lineNo();
        LocoSpeedSeen = true;
    }
    if (LocoNormal && LocoSpeedSeen) {
        lastObject()->Speed = LocoSpeed;
        lastObject()->SpeedLine = LocoSpeedLine;
        LocoNormal = false;
        LocoSpeedSeen = false;
    }
}

void Scanner::weaponSets() {
    fresh();
    TObjecte* object = lastObject();
    if (w_ == "End") Weap1 = false;
    if (w_ == "WeaponSet") {
        Weap1 = true;
        object->WeaponSet->emplace_back();
    }
    if (!Weap1 || object->WeaponSet->empty()) return;
    TWeaponSet& set = object->WeaponSet->back();
    if (blankFreeValue("Conditions")) set.Conditions = foldedCopy(w_);
    if (blankFreeValue("Weapon") && startsWith(w_, "PRIMARY")) {
        set.Name.assign(w_.substr(7));
        noteReference(NoteRole::WeaponSetWeapon, NoteOwner::Object, set.Name);
    }
}

void Scanner::weaponUpgradesAndCrush() {
    fresh();
    TObjecte* object = lastObject();
    upgradeBehaviour("Behavior=WeaponSetUpgrade", WeaponUpgradeFlag, *object->WeaponUpgrade, "WeaponSetFlags");

    std::size_t keyLength = 0;
    if (startsWith(w_, "CrushWeapon")) {
        keyLength = 11;
        object->CrushString = "\xC3\x9C" "berreitschaden";
    } else if (startsWith(w_, "CrushRevengeWeapon")) {
        keyLength = 18;
        object->CrushString = "Anti\xC3\xBC" "berreitschaden";
    }
    if (keyLength && blankFreeRemainder(w_.substr(keyLength))) {
        object->CrushDamageWeaponName.assign(w_);
        noteReference(NoteRole::CrushWeapon, NoteOwner::Object, w_);
    }

    if (w_ == "End") Modi = false;
}

void Scanner::attributeModifiers() {
    fresh();
    TObjecte* object = lastObject();
    if (startsWithIgnoringBlanks(w_, "Behavior=AttributeModifierUpgrade")) {
        Modi = true;
        object->AttributeModifier.emplace_back();
    }
    if (!Modi || object->AttributeModifier.empty()) return;
    TAttributeModifier& modifier = object->AttributeModifier.back();
    if (wordList("TriggeredBy"))
        for (std::string_view word : words_) modifier.Required.emplace_back(word);
    if (blankFreeValue("AttributeModifier")) {
        modifier.Name.assign(w_);
        noteReference(NoteRole::UpgradeModifierList, NoteOwner::Object, w_);
    }
    if (blankFreeValue("RequiresAllTriggers")) {
        if (w_ == "Yes") modifier.RequiresAllTriggers = true;
        else if (w_ == "No") modifier.RequiresAllTriggers = false;
    }
}
