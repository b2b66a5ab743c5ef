#pragma once
// Records by name: the first, the last and every record of a name, in list
// order, so that each answers what a walk from the front of the list would
// find, but in constant time. A load looks up tens of thousands of names,
// an evaluation dozens in registries of tens of thousands of records.
//
// The index holds positions, not names: the list is handed in with each
// call. A list of values may move its names when it grows, and a copy of
// the registries keeps a valid index of its own lists. Open addressing in
// flat arrays: no allocation per name.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "model/text.h"

// How names compare: byte for byte, or with the letters A to Z as a to z.
enum class NameCase { Exact, FoldAZ };

// The name of a record, held directly or through a shared reference.
struct RecordNameOf {
    template <class R>
    std::string_view operator()(const std::shared_ptr<R>& record) const { return record->Name; }
    template <class R>
    std::string_view operator()(const R& record) const { return record.Name; }
};
inline constexpr RecordNameOf recordName{};

class NameIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    NameIndex() = default;
    explicit NameIndex(NameCase rule) : rule_(rule) {}
    template <class List, class NameOf = RecordNameOf>
    explicit NameIndex(const List& list, NameCase rule = NameCase::Exact, NameOf nameOf = {}) : rule_(rule) {
        reserve(list.size());
        addNew(list, nameOf);
    }

    // Indexes the elements of `list` from position size() on: the list has
    // grown at its end since, or is indexed for the first time.
    template <class List, class NameOf = RecordNameOf>
    void addNew(const List& list, NameOf nameOf = {});
    // Positions indexed so far.
    std::size_t size() const { return next_.size(); }
    void clear() {
        slots_.clear();
        next_.clear();
        mask_ = 0;
    }

    // npos when no element of that name is indexed.
    template <class List, class NameOf = RecordNameOf>
    std::size_t first(const List& list, std::string_view name, NameOf nameOf = {}) const {
        return slots_.empty() ? npos : slots_[slotOf(list, name, hashOf(name), nameOf)].first;
    }
    template <class List, class NameOf = RecordNameOf>
    std::size_t last(const List& list, std::string_view name, NameOf nameOf = {}) const {
        return slots_.empty() ? npos : slots_[slotOf(list, name, hashOf(name), nameOf)].last;
    }
    // The position after `position` with the same name, or npos.
    std::size_t next(std::size_t position) const { return next_[position]; }

private:
    struct Slot {
        std::size_t hash = 0;  // compared first: names of one length are common
        std::size_t first = npos;
        std::size_t last = npos;
    };

    std::size_t hashOf(std::string_view name) const {
        if (rule_ == NameCase::Exact) return std::hash<std::string_view>{}(name);
        // FNV-1a over the folded bytes.
        std::size_t hash = 1469598103934665603ull;
        for (char c : name) {
            hash ^= static_cast<unsigned char>(foldAscii(c));
            hash *= 1099511628211ull;
        }
        return hash;
    }
    bool same(std::string_view a, std::string_view b) const {
        return rule_ == NameCase::Exact ? a == b : equalIgnoringCase(a, b);
    }
    // The slot of `name`, or the empty one where it would go.
    template <class List, class NameOf>
    std::size_t slotOf(const List& list, std::string_view name, std::size_t hash, NameOf& nameOf) const {
        std::size_t i = hash & mask_;
        while (slots_[i].first != npos && (slots_[i].hash != hash || !same(nameOf(list[slots_[i].first]), name)))
            i = (i + 1) & mask_;
        return i;
    }
    // Room for `count` names at most half full.
    void reserve(std::size_t count) {
        std::size_t capacity = slots_.empty() ? 16 : slots_.size();
        while (capacity < count * 2) capacity *= 2;
        if (capacity == slots_.size()) return;
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        for (const Slot& slot : old) {
            if (slot.first == npos) continue;
            std::size_t i = slot.hash & mask_;
            while (slots_[i].first != npos) i = (i + 1) & mask_;
            slots_[i] = slot;
        }
        next_.reserve(count);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::vector<std::size_t> next_;
    NameCase rule_ = NameCase::Exact;
};

// A list and its index, for a list that stays as it is while the index is
// in use (the records of one load while they are linked and checked).
template <class List, class NameOf = RecordNameOf>
class IndexedList {
public:
    explicit IndexedList(const List& list, NameCase rule = NameCase::Exact, NameOf nameOf = {})
        : list_(&list), nameOf_(nameOf), index_(list, rule, nameOf) {}
    std::size_t first(std::string_view name) const { return index_.first(*list_, name, nameOf_); }
    std::size_t last(std::string_view name) const { return index_.last(*list_, name, nameOf_); }
    std::size_t next(std::size_t position) const { return index_.next(position); }

private:
    const List* list_;
    NameOf nameOf_;
    NameIndex index_;
};

// ---- implementation of the template --------------------------------------------

template <class List, class NameOf>
void NameIndex::addNew(const List& list, NameOf nameOf) {
    if (list.size() <= next_.size()) return;
    // Grown geometrically: macros are added one at a time.
    if (list.size() * 2 > slots_.size()) reserve(std::max(list.size(), 2 * next_.size()));
    for (std::size_t position = next_.size(); position < list.size(); ++position) {
        const std::string_view name = nameOf(list[position]);
        const std::size_t hash = hashOf(name);
        Slot& slot = slots_[slotOf(list, name, hash, nameOf)];
        next_.push_back(npos);
        if (slot.first == npos) {
            slot = Slot{hash, position, position};
        } else {
            next_[slot.last] = position;
            slot.last = position;
        }
    }
}
