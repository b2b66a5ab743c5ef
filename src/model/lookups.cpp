#include "model/lookups.h"

#include "model/registries.h"

namespace {

template <class List>
std::size_t lookUp(NameIndex& index, const List& list, std::string_view name) {
    if (index.size() > list.size()) index.clear();
    index.addNew(list);
    return index.first(list, name);
}

}  // namespace

Ref<const TObjecte> findObjectIgnoringCase(const Registries& data, std::string_view name) {
    const std::size_t i = lookUp(data.Lookups.Objects, data.ObjectList, name);
    return i == NameIndex::npos ? nullptr : data.ObjectList[i];
}

Ref<const TWeapon> findWeapon(const Registries& data, std::string_view name) {
    const std::size_t i = lookUp(data.Lookups.Weapons, data.WeaponList, name);
    return i == NameIndex::npos ? nullptr : data.WeaponList[i];
}

Ref<const TArmor> findArmor(const Registries& data, std::string_view name) {
    const std::size_t i = lookUp(data.Lookups.Armors, data.ArmorList, name);
    return i == NameIndex::npos ? nullptr : data.ArmorList[i];
}
