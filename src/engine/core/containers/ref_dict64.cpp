#include "engine/core/containers/ref_dict64.h"

#include <new>
#include <utility>

#include "engine/core/containers/dict64.h"

uint32_t paIdPairKeyTraits::Hash(const paIdPair& key) {
  return paHashU64((uint64_t{static_cast<uint32_t>(key.first)} << 32) | static_cast<uint32_t>(key.second));
}

void paRefDict64::Set(paIdPair key, paLuaInstanceRef* object, void* data, void* data2) {
  bool added = false;
  paRefDict64Entry* entry = m_map.FindOrAdd(key, added);
  if (added) {
    ::new (static_cast<void*>(&entry->object)) paLuaInstanceHandle(object);
  } else {
    entry->object = paLuaInstanceHandle(object);
  }
  entry->data = data;
  entry->data2 = data2;
}

void paRefDict64::Remove(paIdPair key) {
  paRefDict64Entry* entry = m_map.Find(key);
  if (!entry) return;
  // The slot leaves the table before its object goes: a Destroy that comes
  // back to this map finds it whole.
  paLuaInstanceHandle object(std::move(entry->object));
  m_map.RemoveEntry(entry);
}

paRefDict64Entry* paRefDict64::Find(paIdPair key) { return m_map.Find(key); }
