#include "model/registries.h"

std::size_t MacroIndex::probe(const std::vector<TGame>& list, std::string_view name, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].position != kEmpty && (slots_[i].hash != hash || list[slots_[i].position].Name != name))
        i = (i + 1) & mask;
    return i;
}

void MacroIndex::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.position == kEmpty) continue;
        std::size_t i = slot.hash & mask;
        while (slots_[i].position != kEmpty) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

void MacroIndex::add(const std::vector<TGame>& list, std::size_t position) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const std::string& name = list[position].Name;
    const std::size_t hash = std::hash<std::string_view>{}(name);
    Slot& slot = slots_[probe(list, name, hash)];
    if (slot.position != kEmpty) return;  // a later definition of a known name
    slot = Slot{hash, position};
    ++used_;
}

const TGame* MacroIndex::find(const std::vector<TGame>& list, std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[probe(list, name, std::hash<std::string_view>{}(name))];
    return slot.position == kEmpty ? nullptr : &list[slot.position];
}

Registries Data;

std::string Datei;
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
