#include "model/registries.h"

void MacroIndex::add(const std::vector<TGame>& list, std::size_t position) {
    first_.try_emplace(list[position].Name, position);
}

const TGame* MacroIndex::find(const std::vector<TGame>& list, std::string_view name) const {
    auto it = first_.find(name);
    return it == first_.end() ? nullptr : &list[it->second];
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
