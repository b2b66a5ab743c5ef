/*
 * Finds records by name through indexes kept with the registries, and adds up the payload lines of
 * hordes. The three find functions share one helper that brings the index up to date before asking
 * it. The horde functions build on one grouping of payload lines by unit, and a horde with fewer
 * than two lines is counted by its Anzahl instead.
 */
#include "model/lookups.h"

#include <algorithm>

#include "model/registries.h"

namespace {

template <class List>
std::size_t lookUp(NameIndex& index, const List& list, std::string_view name) {
    // An index larger than its list holds positions that no longer exist, so it is emptied and
    // filled again from the start.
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

// Payload lines of 5 A, 10 B and 3 a give two members, A with 8 and B with 10. Lines points into
// horde.Payloads, so the result must not outlive the horde or a change to that list.
std::vector<HordeMember> hordeMembers(const TObjecte& horde) {
    std::vector<HordeMember> members;
    if (horde.Payloads.size() < 2) return members;
    for (const TPayload& payload : horde.Payloads) {
        auto same = std::find_if(members.begin(), members.end(),
                                 [&](const HordeMember& m) { return equalIgnoringCase(m.Name, payload.Name); });
        // insert returns the new element's position, which stays usable even if the vector has
        // moved its contents.
        if (same == members.end()) same = members.insert(members.end(), HordeMember{payload.Name, 0, {}});
        same->Count += payload.Count;
        same->Lines.push_back(&payload);
    }
    return members;
}

double memberCount(const TObjecte& horde, std::string_view unit) {
    if (horde.Payloads.size() < 2) return horde.Anzahl;
    bool found = false;
    double count = 0;
    for (const TPayload& payload : horde.Payloads)
        if (equalIgnoringCase(payload.Name, unit)) {
            found = true;
            count += payload.Count;
        }
    // The flag tells a unit whose lines add up to 0 from one that has no line; only the latter
    // falls back to Anzahl.
    return found ? count : horde.Anzahl;
}

std::vector<HordeMember> otherMembers(const TObjecte& horde, std::string_view unit) {
    std::vector<HordeMember> others = hordeMembers(horde);
    others.erase(std::remove_if(others.begin(), others.end(),
                                [&](const HordeMember& m) { return equalIgnoringCase(m.Name, unit); }),
                 others.end());
    return others;
}

std::optional<double> hordeTotal(const TObjecte& horde, std::string_view unit,
                                 const std::function<std::optional<double>(const std::string& member)>& valueOf) {
    // Stays empty until a first value is known, so a known value of 0 gives 0 and not nullopt.
    // Eight A worth 100 each and ten B of unknown value give 800.
    std::optional<double> total;
    auto add = [&](double count, const std::string& member) {
        if (const std::optional<double> value = valueOf(member)) total = total.value_or(0) + count * *value;
    };
    if (horde.Payloads.size() < 2) {
        // The value is asked for `unit`, not for the name in the payload line.
        add(horde.Anzahl, std::string(unit));
        return total;
    }
    for (const HordeMember& member : hordeMembers(horde)) add(member.Count, member.Name);
    return total;
}

BuiltVariation builtVariation(const Registries& data, const TObjecte& object) {
    for (std::size_t i = 0; i < object.BuildVariations.size(); ++i)
        if (Ref<const TObjecte> variation = findObjectIgnoringCase(data, object.BuildVariations[i]))
            return {std::move(variation), i};
    // Index is 0 here as well as for a hit on the first variation, so callers have to test Object.
    return {};
}
