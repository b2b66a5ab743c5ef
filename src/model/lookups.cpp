#include "model/lookups.h"

#include "model/registries.h"

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::size_t FirstMatchIndex::hashOf(std::string_view name) const {
    // FNV-1a over the compared form of the bytes.
    std::size_t hash = 1469598103934665603ull;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(foldCase_ ? lowerAscii(c) : c);
        hash *= 1099511628211ull;
    }
    return hash;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

bool FirstMatchIndex::same(std::string_view a, std::string_view b) const {
    return foldCase_ ? equalIgnoringCase(a, b) : a == b;
}

namespace {

template <class List>
std::size_t lookUp(FirstMatchIndex& index, const List& list, std::string_view name, bool foldCase) {
    auto nameAt = [&list](std::size_t i) -> std::string_view { return list[i]->Name; };
    if (!index.builtFor(list.size())) index.build(list.size(), nameAt, foldCase);
    return index.find(name, nameAt);
}

}  // namespace

Ref<const TObjecte> findObjectIgnoringCase(const Registries& data, std::string_view name) {
    const std::size_t i = lookUp(data.Lookups.Objects, data.ObjectList, name, true);
    return i == FirstMatchIndex::npos ? nullptr : data.ObjectList[i];
}

Ref<const TWeapon> findWeapon(const Registries& data, std::string_view name) {
    const std::size_t i = lookUp(data.Lookups.Weapons, data.WeaponList, name, false);
    return i == FirstMatchIndex::npos ? nullptr : data.WeaponList[i];
}

Ref<const TArmor> findArmor(const Registries& data, std::string_view name) {
    const std::size_t i = lookUp(data.Lookups.Armors, data.ArmorList, name, false);
    return i == FirstMatchIndex::npos ? nullptr : data.ArmorList[i];
}
