#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/fatal_error.h"
#include "engine/core/malloc/heap.h"

// The one open-addressing design behind every map of the engine: a table of
// fixed-size slots with the key at the start of each, a per-map empty key
// marking free slots, linear probing from the home slot (hash modulo
// capacity), removal by shifting entries back (no tombstones), iteration in
// table order. A table for n entries has max(n + 1, n * 100 / 75) slots, so it
// always keeps a free slot and a full table is loaded to about three-quarters.
//
// The key kinds differ only in their traits (Key, Hash, Equal); the storage
// policies (heap block, inline buffer that spills to the heap, inline array)
// differ only in where a table comes from. The map never constructs, copies
// or destroys a value except as part of a whole slot: callers write the key
// and value of a new slot themselves.
//
// A map that has to take one more entry and cannot (grow step 0, no room for
// a larger table) stops the program.
//
// Callers speak to a map through its typed face (typed_map.h): Find,
// FindOrAdd, Remove, RemoveEntry and ForEach over the map's entry type, the
// key written by the map and no slot numbers or casts in sight. The faces:
//
//   map (header)                      key            entry              storage            use it for
//   paTypedMap<paIntHashMap, E>       int32_t        E (key first)      840 B inline,      small int-keyed tables that
//     (int_hash_map.h)                                                  then heap          must not touch the heap
//   paFixedIntHashMap<E, N>           int32_t        E                  inline, N entries  bounded int-keyed sets
//     (fixed_int_hash_map.h)                                            (stops when full)  (blend weights, records)
//   paTypedMap<paDict, E> (dict.h)    int32_t        E                  heap               int-keyed tables that grow
//   paTypedMap<paDict64, E>           uint64_t       E                  heap               64-bit ids and pointers
//     (dict64.h)
//   paFixedDict64 (dict64.h)          uint64_t       paFixedDict64Entry inline, 64         up to 64 words by 64-bit key
//   paRefDict64 (ref_dict64.h)        paIdPair       paRefDict64Entry   heap               Lua-shared objects by id
//                                                                                          pair (Set/Find/Remove hold
//                                                                                          and release the object)
//   paTypedMap<paByteDict, E>         uint8_t        E                  heap               byte-keyed tables
//     (byte_dict.h)
//   paTypedMap<paShortDict, E>        uint16_t       E                  heap               16-bit ids (type ids)
//     (short_dict.h)
//   paWideKeyDict (wide_key_dict.h)   paWideKey      paWideKeyEntry     heap               20-byte composite keys
//   paTypedMap<paNameHashMap, E>      paString       E (paString key)   heap               registries by interned name
//     (name_hash_map.h)
//   paFixedNameHashMap<E, N>          paString       E                  inline, N entries  bounded name registries
//     (fixed_name_hash_map.h)                                           (stops when full)  (job names)
//   paStringDict (string_dict.h)      paString       paStringPair       heap               name -> string, both held
//   paTypedMap<paHashMap<T, S>, E>    T::Key         E                  S                  one-off key kinds (live
//                                                                                          objects, vtables, records)
//
// The untyped maps (FindOrInsert, slot numbers, GetSlot) stay for the map
// code itself, for tests that pin slot positions and for the script
// containers' binder (luabind/types/lua_containers.h), whose plain maps are
// made by native code and read with the value type of each registration.

// Slots a table needs for `entries` entries.
constexpr int64_t paHashSlotCount(int64_t entries) {
  const int64_t loaded = entries * 100 / 75;
  return entries + 1 > loaded ? entries + 1 : loaded;
}

template <typename KeyTraits, typename Storage>
class paHashMap : public Storage {
 public:
  using Key = typename KeyTraits::Key;
  // What lookups take: the stored key itself (name maps take a paString).
  using KeyHandle = Key;

  static constexpr int32_t kFixed = 0;
  static constexpr int32_t kDouble = -1;

  // A cursor over the used slots in table order. Next moves it to the next
  // used slot and answers false once it has passed the last one.
  class Iterator {
   public:
    explicit Iterator(const paHashMap& map) : m_map(&map) {}
    bool Next() {
      while (++m_slot < m_map->m_capacity) {
        if (!m_map->IsEmptySlot(m_slot)) return true;
      }
      return false;
    }
    int32_t GetSlot() const { return m_slot; }
    template <typename Entry>
    Entry* Get() const {
      return const_cast<paHashMap*>(m_map)->template GetSlot<Entry>(m_slot);
    }

   private:
    const paHashMap* m_map;
    int32_t m_slot = -1;
  };

  // No table; capacity, maxCount and count 0. The owner chooses the rest.
  constexpr paHashMap() = default;
  constexpr paHashMap(const Key& emptyKey, int32_t growStep, int32_t slotSize)
      : m_emptyKey(emptyKey), m_growStep(growStep), m_slotSize(slotSize) {}

  // Sets the entry limit to `n` and, for n > 0, moves the entries into a new
  // table of paHashSlotCount(n) slots. False when no table can be had or when
  // `n` is below the count (the entries would not fit); the map is then as it
  // was.
  [[nodiscard]] bool Reserve(int32_t n) {
    if (n < m_count) return false;
    if (n <= 0) {
      m_maxCount = n;
      return true;
    }
    const int64_t capacity = paHashSlotCount(n);
    if (capacity > INT32_MAX || m_slotSize < static_cast<int32_t>(sizeof(Key))) return false;
    const size_t oldBytes = TableBytes(m_capacity);
    uint8_t* old = this->GetTable();
    uint8_t* fresh = this->AcquireTable(TableBytes(capacity));
    if (!fresh) return false;
    // A table kept inline may be handed back for the new size: rehash from a
    // copy of its old entries.
    uint8_t* scratch = nullptr;
    const uint8_t* source = old;
    if (fresh == old && m_count > 0) {
      scratch = static_cast<uint8_t*>(paAllocAligned(oldBytes, 16));
      if (!scratch) return false;
      memcpy(scratch, old, oldBytes);
      source = scratch;
    }
    const int32_t newCapacity = static_cast<int32_t>(capacity);
    for (int32_t i = 0; i < newCapacity; ++i) WriteKey(fresh + SlotOffset(i), m_emptyKey);
    for (int32_t i = 0; i < m_capacity; ++i) {
      const uint8_t* slot = source + SlotOffset(i);
      const Key key = ReadKey(slot);
      if (IsEmptyKey(key)) continue;
      memcpy(fresh + SlotOffset(FirstFree(fresh, newCapacity, key)), slot, static_cast<size_t>(m_slotSize));
    }
    if (scratch) paHeap::Free(scratch);
    if (old && old != fresh) this->FreeTable(old);
    this->SetTable(fresh);
    m_capacity = newCapacity;
    m_maxCount = n;
    return true;
  }

  // The slot of `key` (found = true), or a free slot now counted for it
  // (found = false) into which the caller writes the key and the value.
  // Grows the table when the map is at its entry limit.
  [[nodiscard]] int32_t FindOrInsert(const Key& key, bool& found) {
    int32_t slot = Probe(key, found);
    if (found) return slot;
    if (m_count >= m_maxCount || slot < 0) {
      Grow();
      slot = FirstFree(this->GetTable(), m_capacity, key);
    }
    ++m_count;
    return slot;
  }

  // The slot holding `key`, or the capacity when it is absent.
  int32_t Find(const Key& key) const {
    bool found = false;
    const int32_t slot = Probe(key, found);
    return found ? slot : m_capacity;
  }

  // The value part of the key's slot (the bytes after the key, at the value's
  // alignment), or null when the key is absent.
  template <typename Value>
  Value* FindValue(const Key& key) {
    const int32_t slot = Find(key);
    if (slot == m_capacity) return nullptr;
    return reinterpret_cast<Value*>(this->GetTable() + SlotOffset(slot) + ValueOffset<Value>());
  }

  // Removes the entry in `slot`; entries further along its probe run move
  // back so that every key stays reachable from its home slot. The value is
  // not destroyed (the caller releases what it owns first). A slot outside
  // the table or a free slot is left alone.
  void RemoveAt(int32_t slot) {
    if (slot < 0 || slot >= m_capacity || IsEmptySlot(slot)) return;
    uint8_t* table = this->GetTable();
    int32_t hole = slot;
    for (int32_t next = Advance(hole);; next = Advance(next)) {
      const Key key = ReadKey(table + SlotOffset(next));
      if (IsEmptyKey(key)) break;
      const int32_t home = HomeSlot(key, m_capacity);
      // The entry may fill the hole when the hole lies cyclically between its
      // home slot and where it is now.
      const bool movable = hole < next ? (home <= hole || home > next) : (home <= hole && home > next);
      if (movable) {
        memcpy(table + SlotOffset(hole), table + SlotOffset(next), static_cast<size_t>(m_slotSize));
        hole = next;
      }
    }
    WriteKey(table + SlotOffset(hole), m_emptyKey);
    --m_count;
  }

  bool IsEmptySlot(int32_t slot) const { return IsEmptyKey(ReadKey(this->GetTable() + SlotOffset(slot))); }
  Key GetKey(int32_t slot) const { return ReadKey(this->GetTable() + SlotOffset(slot)); }
  void SetKey(int32_t slot, const Key& key) { WriteKey(this->GetTable() + SlotOffset(slot), key); }
  // Writes the key of the free slot FindOrInsert answered (name maps also
  // take a reference on it).
  void StoreKey(int32_t slot, const Key& key) { SetKey(slot, key); }

  // The whole slot as one record of the map's entry type.
  template <typename Entry>
  Entry* GetSlot(int32_t slot) {
    return reinterpret_cast<Entry*>(this->GetTable() + SlotOffset(slot));
  }
  template <typename Value>
  Value* GetValue(int32_t slot) {
    return reinterpret_cast<Value*>(this->GetTable() + SlotOffset(slot) + ValueOffset<Value>());
  }

  Iterator Iterate() const { return Iterator(*this); }

  // The home slot of `key` in a table of `capacity` slots.
  static int32_t HomeSlot(const Key& key, int32_t capacity) {
    return static_cast<int32_t>(KeyTraits::Hash(key) % static_cast<uint32_t>(capacity));
  }

  const Key& GetEmptyKey() const { return m_emptyKey; }
  int32_t GetCapacity() const { return m_capacity; }
  int32_t GetMaxCount() const { return m_maxCount; }
  int32_t GetCount() const { return m_count; }
  int32_t GetGrowStep() const { return m_growStep; }
  int32_t GetSlotSize() const { return m_slotSize; }

 protected:
  // Every used key becomes the empty key; the table stays.
  void ResetKeys() {
    for (int32_t i = 0; i < m_capacity; ++i) {
      if (!IsEmptySlot(i)) SetKey(i, m_emptyKey);
    }
    m_count = 0;
  }

  // Walks the probe path from the home slot of `hash`: the first used slot
  // whose key `matches` (found), else the first free slot; -1 when there is
  // no table or all of it was looked at. Free slots are never offered to
  // `matches`. Key kinds that can be looked up by something other than a
  // stored key (a text for a name) probe through this.
  template <typename Matches>
  int32_t ProbeHash(uint32_t hash, const Matches& matches, bool& found) const {
    found = false;
    if (m_capacity <= 0) return -1;
    const uint8_t* table = this->GetTable();
    int32_t slot = static_cast<int32_t>(hash % static_cast<uint32_t>(m_capacity));
    for (int32_t looked = 0; looked < m_capacity; ++looked, slot = Advance(slot)) {
      const Key stored = ReadKey(table + SlotOffset(slot));
      if (IsEmptyKey(stored)) return slot;
      if (matches(stored)) {
        found = true;
        return slot;
      }
    }
    return -1;
  }

  // Empties the map and gives a heap table back.
  void FreeTableAndReset() {
    uint8_t* table = this->GetTable();
    if (table && m_capacity > 0) this->FreeTable(table);
    this->SetTable(nullptr);
    m_capacity = 0;
    m_maxCount = 0;
    m_count = 0;
  }

 private:
  template <typename Value>
  static constexpr size_t ValueOffset() {
    return (sizeof(Key) + alignof(Value) - 1) / alignof(Value) * alignof(Value);
  }

  size_t TableBytes(int64_t capacity) const { return static_cast<size_t>(capacity) * static_cast<size_t>(m_slotSize); }
  size_t SlotOffset(int32_t slot) const { return static_cast<size_t>(slot) * static_cast<size_t>(m_slotSize); }
  int32_t Advance(int32_t slot) const { return slot + 1 == m_capacity ? 0 : slot + 1; }

  static Key ReadKey(const uint8_t* slot) {
    Key key;
    memcpy(static_cast<void*>(&key), slot, sizeof(Key));
    return key;
  }
  static void WriteKey(uint8_t* slot, const Key& key) { memcpy(slot, static_cast<const void*>(&key), sizeof(Key)); }
  bool IsEmptyKey(const Key& key) const { return KeyTraits::Equal(key, m_emptyKey); }

  // Walks the probe path of `key`: its slot (found), else the first free
  // slot; -1 when there is no table or all of it was looked at.
  int32_t Probe(const Key& key, bool& found) const {
    return ProbeHash(
        KeyTraits::Hash(key), [&key](const Key& stored) { return KeyTraits::Equal(stored, key); }, found);
  }

  // The first free slot on the probe path of a key known to be absent.
  int32_t FirstFree(const uint8_t* table, int32_t capacity, const Key& key) const {
    int32_t slot = HomeSlot(key, capacity);
    while (!IsEmptyKey(ReadKey(table + SlotOffset(slot)))) slot = slot + 1 == capacity ? 0 : slot + 1;
    return slot;
  }

  // Raises the entry limit by the grow step, or stops the program.
  void Grow() {
    if (m_growStep == kFixed) paFatalStop();
    int64_t next = 0;
    if (m_growStep == kDouble) {
      next = 2 * int64_t{m_maxCount};
      if (next <= 0) next = 1;
    } else {
      next = int64_t{m_maxCount} + m_growStep;
    }
    if (next == -1 || next > INT32_MAX || !Reserve(static_cast<int32_t>(next))) paFatalStop();
    // A limit that is still not above the count leaves no slot to take.
    if (m_count >= m_maxCount) paFatalStop();
  }

  Key m_emptyKey{};
  int32_t m_capacity = 0;
  int32_t m_maxCount = 0;
  int32_t m_count = 0;
  int32_t m_growStep = 0;
  int32_t m_slotSize = 0;
};

// The table as a block of the "Global" heap (16-byte aligned) that the map
// owns; null until the first reservation.
class paHeapHashTable {
 public:
  constexpr paHeapHashTable() = default;
  paHeapHashTable(const paHeapHashTable&) = delete;
  paHeapHashTable& operator=(const paHeapHashTable&) = delete;
  ~paHeapHashTable() {
    if (m_slots) paHeap::Free(m_slots);
  }

 protected:
  uint8_t* GetTable() const { return m_slots; }
  static uint8_t* AcquireTable(size_t bytes) { return static_cast<uint8_t*>(paAllocAligned(bytes, 16)); }
  void SetTable(uint8_t* table) { m_slots = table; }
  static void FreeTable(uint8_t* table) { paHeap::Free(table); }

 private:
  uint8_t* m_slots = nullptr;
};

// A table that lies inside the object and never moves to the heap.
template <size_t Bytes>
class paInlineHashTable {
 public:
  constexpr paInlineHashTable() = default;

 protected:
  uint8_t* GetTable() { return m_table; }
  const uint8_t* GetTable() const { return m_table; }
  uint8_t* AcquireTable(size_t bytes) { return bytes <= Bytes ? m_table : nullptr; }
  void SetTable(uint8_t*) {}
  void FreeTable(uint8_t*) {}

 private:
  alignas(16) uint8_t m_table[Bytes] = {};
};
