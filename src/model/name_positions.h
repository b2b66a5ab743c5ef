#pragma once
// Positions of the records of a registry by name, kept in step with a
// registry that only grows: `first` answers as a walk from the first record
// would. Open addressing over positions, so the index costs a few bytes a
// record and no allocation per record; the names themselves are not copied.
// The registry is handed in with every call, since the registries move as
// a whole when a completed load is put in place.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// The name of a record, held directly or through a shared reference.
struct RecordName {
    template <class R>
    std::string_view operator()(const std::shared_ptr<R>& record) const { return record->Name; }
    template <class R>
    std::string_view operator()(const R& record) const { return record.Name; }
};

template <class List, class NameOf = RecordName>
class NamePositions {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Takes in the records appended to the registry since the last call.
    void update(const List& list) {
        while (known_ < list.size()) add(list, known_++);
    }
    // The position of the first record of that name, or npos.
    std::size_t first(const List& list, std::string_view name) const {
        if (slots_.empty()) return npos;
        const Slot& slot = slots_[probe(list, name, hashOf(name))];
        return slot.position == kEmpty ? npos : slot.position;
    }

private:
    // Half the size of full-width slots, and a registry never holds 4
    // billion records: each takes dozens of bytes.
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t position = kEmpty;
    };
    static std::uint32_t hashOf(std::string_view name) {
        return static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
    }

    std::size_t probe(const List& list, std::string_view name, std::uint32_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hash & mask;
        while (slots_[i].position != kEmpty &&
               (slots_[i].hash != hash || NameOf{}(list[slots_[i].position]) != name))
            i = (i + 1) & mask;
        return i;
    }
    void add(const List& list, std::size_t position) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        const std::string_view name = NameOf{}(list[position]);
        const std::uint32_t hash = hashOf(name);
        Slot& slot = slots_[probe(list, name, hash)];
        if (slot.position != kEmpty) return;  // a later record of a known name
        slot = Slot{hash, static_cast<std::uint32_t>(position)};
        ++used_;
    }
    void grow() {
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

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    std::size_t known_ = 0;
};
