#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "engine/core/fatal_error.h"
#include "engine/core/containers/hash_map.h"
#include "engine/core/text/string.h"

// Key traits of the maps keyed by interned strings. A slot's key is the
// string's record pointer (a paString handle in memory), so the table can
// read and move keys as plain bytes; the null record marks a free slot. The
// hash is the one the record stores and equality is identity: equal texts
// share one record, so neither hashing nor comparing texts happens on a
// lookup by an interned key.
struct paNameKeyTraits {
  using Key = paStringRecord*;
  static uint32_t Hash(const paStringRecord* key) { return key->m_hash; }
  static bool Equal(const paStringRecord* a, const paStringRecord* b) { return a == b; }
};

// Whether a record holds exactly the `length` bytes of `text`. Lengths are
// compared first, so a record with a zero inside never matches a text that
// stops there, and no byte past the text's end is read.
inline bool paNameKeyMatchesText(const paStringRecord* key, const char* text, size_t length) {
  return static_cast<size_t>(key->GetLength()) == length && memcmp(key->m_text, text, length) == 0;
}

// The operations every name-keyed map has, over any table storage. A slot
// starts with its key as a paString; the map holds one reference on each
// stored key and gives it back when the entry is removed or the map is
// cleared. Values are the caller's.
template <typename Storage>
class paNameKeyedMap : public paHashMap<paNameKeyTraits, Storage> {
  using Base = paHashMap<paNameKeyTraits, Storage>;

 public:
  using KeyHandle = paString;

  // Null empty key: a free slot holds the null handle, so the interned ""
  // is an ordinary key.
  constexpr paNameKeyedMap(int32_t slotSize, int32_t growStep) : Base(nullptr, growStep, slotSize) {}

  // The slot of `key` (found = true), or a free, counted slot with a null
  // key (found = false) in which the caller stores the key (StoreKey) and
  // the value. The null handle marks free slots and cannot be stored: asking
  // to insert it stops the program.
  [[nodiscard]] int32_t FindOrInsert(const paString& key, bool& found) {
    if (key.IsNull()) paFatalStop();
    return Base::FindOrInsert(key.GetRecord(), found);
  }

  // The probe alone, from the home slot of `hash`: the slot of `key`
  // (found), else the first free slot; -1 when there is no table.
  int32_t FindSlot(uint32_t hash, const paString& key, bool& found) const {
    const paStringRecord* record = key.GetRecord();
    return this->ProbeHash(hash, [record](const paStringRecord* stored) { return stored == record; }, found);
  }

  // The slot of `key`, or the capacity when it is absent (always for null).
  int32_t Find(const paString& key) const {
    bool found = false;
    const int32_t slot = FindSlot(key.GetHash(), key, found);
    return found ? slot : this->GetCapacity();
  }

  // The value part of the key's slot, or null when the key is absent.
  template <typename Value>
  Value* FindValue(const paString& key) {
    const int32_t slot = Find(key);
    return slot == this->GetCapacity() ? nullptr : this->template GetValue<Value>(slot);
  }

  // The slot of the view's name, or the capacity. A view holding only a
  // text is hashed as its record would be and compared with the keys on
  // its probe path.
  int32_t FindByView(const paStringView& view) const {
    bool found = false;
    const int32_t slot = FindSlotByView(view.GetHash(), view, found);
    return found ? slot : this->GetCapacity();
  }

  // The probe of FindByView with a hash computed earlier.
  int32_t FindSlotByView(uint32_t hash, const paStringView& view, bool& found) const {
    if (!view.HasRecord()) return FindSlotByHash(hash, view.GetText(), found);
    const paStringRecord* record = view.GetRecord();
    return this->ProbeHash(hash, [record](const paStringRecord* stored) { return stored == record; }, found);
  }

  // Lookup by a hash computed earlier and a zero-terminated text (null reads
  // as ""). Texts are compared only with the keys on the probe path.
  int32_t FindSlotByHash(uint32_t hash, const char* text, bool& found) const {
    if (!text) text = "";
    const size_t length = strlen(text);
    return this->ProbeHash(
        hash, [text, length](const paStringRecord* stored) { return paNameKeyMatchesText(stored, text, length); },
        found);
  }

  // Stores `key` in the free slot FindOrInsert answered, with a reference.
  void StoreKey(int32_t slot, const paString& key) {
    ::new (static_cast<void*>(this->template GetSlot<paString>(slot))) paString(key);
  }
  // The slot's key as a handle (null for a free slot).
  const paString& GetKeyString(int32_t slot) { return *this->template GetSlot<paString>(slot); }

  // Removes the entry in `slot` and releases its key; entries further along
  // its probe run move back with their references. The value is not
  // destroyed (the caller releases what it owns first). A slot outside the
  // table or a free slot is left alone.
  void RemoveAt(int32_t slot) {
    if (slot < 0 || slot >= this->GetCapacity() || this->IsEmptySlot(slot)) return;
    paStringRecord* key = this->GetKey(slot);
    Base::RemoveAt(slot);
    paString::Release(key);
  }

  // Releases every key and frees the slots; count 0, the table stays.
  void Clear() {
    for (typename Base::Iterator it = this->Iterate(); it.Next();) paString::Release(this->GetKey(it.GetSlot()));
    this->ResetKeys();
  }

  // For a map whose keys are borrowed (their owner holds the references):
  // frees the slots without touching any reference; count 0.
  void ClearUnowned() { this->ResetKeys(); }

 protected:
  // Releases every key, then drops the table; capacity, maxCount and count 0.
  void Destroy() {
    Clear();
    this->FreeTableAndReset();
  }
};
