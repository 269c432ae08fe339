#pragma once

#include <cstdint>
#include <type_traits>

// The typed face of a hash map: the same map, with the slot size fixed to
// sizeof(Entry) and lookups that answer entries instead of slot numbers.
// `Map` is any map of hash_map.h (paIntHashMap, paDict, paNameHashMap, ...,
// or a paHashMap of any traits and storage); `Entry` is the record of one
// slot, the key first. The face adds no data and no work: every call is the
// map's own probe followed by a cast, so sizes, layouts, home slots, growth
// and removal are exactly the map's.
//
//   struct Weight { int32_t vertex; float weight; };
//   paTypedMap<paDict, Weight> weights(-1, paDict::kDouble);
//   weights.FindOrAdd(7)->weight = 0.5f;          // key written by the map
//   if (Weight* w = weights.Find(7)) ...          // null when absent
//   weights.ForEach([](Weight& w) { ... });       // table order
//   weights.Remove(7);
//
// A new entry has its key stored (for name maps, with a reference) and the
// rest of its slot left raw: the caller constructs what it owns there.
// Remove does not destroy the rest of the entry either: release what it owns
// first (Find, release, RemoveEntry).
template <typename Map, typename Entry>
class paTypedMap : public Map {
 public:
  using KeyHandle = typename Map::KeyHandle;
  static constexpr int32_t kSlotSize = static_cast<int32_t>(sizeof(Entry));

  static_assert(sizeof(Entry) >= sizeof(typename Map::Key), "a slot starts with its key");
  static_assert(std::is_standard_layout_v<Entry>, "the key is the entry's first member, at offset 0");

  // Maps with a stored empty key: that key and the grow step.
  constexpr paTypedMap(const typename Map::Key& emptyKey, int32_t growStep)
    requires std::is_constructible_v<Map, const typename Map::Key&, int32_t, int32_t>
      : Map(emptyKey, growStep, kSlotSize) {}
  // Name-keyed maps (the null key marks free slots): the grow step.
  constexpr explicit paTypedMap(int32_t growStep = Map::kDouble)
    requires std::is_constructible_v<Map, int32_t, int32_t>
      : Map(kSlotSize, growStep) {}

  // The entry of `key`, or null.
  Entry* Find(const KeyHandle& key) { return EntryOrNull(Map::Find(key)); }
  const Entry* Find(const KeyHandle& key) const { return const_cast<paTypedMap*>(this)->Find(key); }

  // Name-keyed maps: the entry of the view's name (interned or a plain
  // text), or null.
  template <typename View>
  Entry* FindByView(const View& view) {
    return EntryOrNull(Map::FindByView(view));
  }
  template <typename View>
  const Entry* FindByView(const View& view) const {
    return const_cast<paTypedMap*>(this)->FindByView(view);
  }

  // The entry of `key`, added when absent (added = true): the key is
  // stored, the rest of the slot is raw. Grows the table at the entry
  // limit; a fixed map that is full stops the program.
  Entry* FindOrAdd(const KeyHandle& key, bool& added) {
    bool found = false;
    const int32_t slot = this->FindOrInsert(key, found);
    if (!found) this->StoreKey(slot, key);
    added = !found;
    return EntryAt(slot);
  }
  // The same for entries whose every field the caller writes anyway.
  Entry* FindOrAdd(const KeyHandle& key) {
    bool added = false;
    return FindOrAdd(key, added);
  }

  // Removes the entry of `key` (name maps release the key); false when
  // absent. Later entries of its probe run move back a slot.
  bool Remove(const KeyHandle& key) {
    const int32_t slot = Map::Find(key);
    if (slot == this->GetCapacity()) return false;
    this->RemoveAt(slot);
    return true;
  }
  // Removes an entry this map handed out, without probing again. The
  // pointer, and those to entries after it, are stale afterwards.
  void RemoveEntry(Entry* entry) { this->RemoveAt(SlotOf(entry)); }

  // Calls visit(Entry&) for every entry in table order. A visit answering
  // bool stops the walk with false. Entries must not be added or removed
  // meanwhile.
  template <typename Visit>
  void ForEach(const Visit& visit) {
    const int32_t capacity = this->GetCapacity();
    for (int32_t slot = 0; slot < capacity; ++slot) {
      if (this->IsEmptySlot(slot)) continue;
      if constexpr (std::is_same_v<decltype(visit(*EntryAt(slot))), bool>) {
        if (!visit(*EntryAt(slot))) return;
      } else {
        visit(*EntryAt(slot));
      }
    }
  }
  template <typename Visit>
  void ForEach(const Visit& visit) const {
    const_cast<paTypedMap*>(this)->ForEach([&visit](const Entry& entry) { return visit(entry); });
  }

  // The slot as an entry (free or used), for walks that keep a slot number
  // between calls; SlotOf is the way back.
  Entry* EntryAt(int32_t slot) { return this->template GetSlot<Entry>(slot); }
  const Entry* EntryAt(int32_t slot) const { return const_cast<paTypedMap*>(this)->EntryAt(slot); }
  int32_t SlotOf(const Entry* entry) const { return static_cast<int32_t>(entry - EntryAt(0)); }

 private:
  Entry* EntryOrNull(int32_t slot) { return slot == this->GetCapacity() ? nullptr : EntryAt(slot); }
};
