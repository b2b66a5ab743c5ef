#include "model/registries.h"

void MacroIndex::add(const std::vector<TGame>& list, std::size_t position) {
    first_.try_emplace(list[position].Name, position);
}

const TGame* MacroIndex::find(const std::vector<TGame>& list, std::string_view name) const {
    auto it = first_.find(name);
    return it == first_.end() ? nullptr : &list[it->second];
}

const Ref<const TCommandButton>& emptyCommandButton() {
    static const Ref<const TCommandButton> empty = std::make_shared<const TCommandButton>();
    return empty;
}

const Ref<const TCommandSet>& emptyCommandSet() {
    static const Ref<const TCommandSet> empty = std::make_shared<const TCommandSet>();
    return empty;
}

const Ref<const TWeapon>& emptyWeapon() {
    static const Ref<const TWeapon> empty = std::make_shared<const TWeapon>();
    return empty;
}

const Ref<const TArmor>& emptyArmor() {
    static const Ref<const TArmor> empty = std::make_shared<const TArmor>();
    return empty;
}

const Ref<const TStances>& emptyStances() {
    static const Ref<const TStances> empty = std::make_shared<const TStances>();
    return empty;
}

Registries Data;

std::string Datei;
std::string DamageType;
bool Analyse = false;
bool Button = false;
bool Horde1 = false;
bool Horde2 = false;
bool Einheit2 = false;
bool Anzeigen = false;
bool bAutocomplete1 = false;
bool bAutocomplete2 = false;
bool bAutocomplete3 = false;
bool bAutocomplete4 = false;
int Level = 0;
Ref<const TStances> SpeicherStances;
