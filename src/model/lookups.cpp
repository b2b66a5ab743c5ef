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

double memberCount(const TObjecte& horde, std::string_view unit) {
    if (horde.Payloads.size() < 2) return horde.Anzahl;
    for (const TPayload& payload : horde.Payloads)
        if (equalIgnoringCase(payload.Name, unit)) return payload.Count;
    return horde.Anzahl;
}

std::vector<const TPayload*> otherMembers(const TObjecte& horde, std::string_view unit) {
    std::vector<const TPayload*> others;
    if (horde.Payloads.size() < 2) return others;
    bool skipped = false;
    for (const TPayload& payload : horde.Payloads) {
        // The unit reported is left out once; a second line of it is another group.
        if (!skipped && equalIgnoringCase(payload.Name, unit)) {
            skipped = true;
            continue;
        }
        others.push_back(&payload);
    }
    return others;
}

std::optional<double> hordeTotal(const TObjecte& horde, std::string_view unit,
                                 const std::function<std::optional<double>(const std::string& member)>& valueOf) {
    std::optional<double> total;
    auto add = [&](double count, const std::string& member) {
        if (const std::optional<double> value = valueOf(member)) total = total.value_or(0) + count * *value;
    };
    if (horde.Payloads.size() < 2) {
        add(horde.Anzahl, std::string(unit));
        return total;
    }
    for (const TPayload& payload : horde.Payloads) add(payload.Count, payload.Name);
    return total;
}
