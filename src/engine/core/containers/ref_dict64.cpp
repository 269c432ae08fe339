#include "engine/core/containers/ref_dict64.h"

#include <new>
#include <utility>

#include "engine/core/containers/dict64.h"

uint32_t paIdPairKeyTraits::Hash(const paIdPair& key) {
  return paHashU64((uint64_t{static_cast<uint32_t>(key.first)} << 32) | static_cast<uint32_t>(key.second));
}

void paRefDict64::Set(paIdPair key, paLuaInstanceRef* object, void* data, void* data2) {
  bool found = false;
  const int32_t slot = m_map.FindOrInsert(key, found);
  paRefDict64Entry* entry = m_map.GetSlot<paRefDict64Entry>(slot);
  if (found) {
    entry->object = paLuaInstanceHandle(object);
  } else {
    entry->key = key;
    ::new (static_cast<void*>(&entry->object)) paLuaInstanceHandle(object);
  }
  entry->data = data;
  entry->data2 = data2;
}

void paRefDict64::Remove(paIdPair key) {
  const int32_t slot = m_map.Find(key);
  if (slot == m_map.GetCapacity()) return;
  // The slot leaves the table before its object goes: a Destroy that comes
  // back to this map finds it whole.
  paLuaInstanceHandle object(std::move(m_map.GetSlot<paRefDict64Entry>(slot)->object));
  m_map.RemoveAt(slot);
}

paRefDict64Entry* paRefDict64::Find(paIdPair key) {
  const int32_t slot = m_map.Find(key);
  return slot == m_map.GetCapacity() ? nullptr : m_map.GetSlot<paRefDict64Entry>(slot);
}
