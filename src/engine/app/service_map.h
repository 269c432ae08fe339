#pragma once

#include <cstdint>

#include "engine/core/containers/name_hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/text/string.h"

// The engine's services by name: every service start-up makes, under its
// service key ("textureManager", "file", "gpu", ...), as an untyped pointer.
// Engine code handed the engine's Lua object looks services up here; Lua
// reaches the same services through the getters of "CGameEngine"
// (service_getters.h), which are made from this map in one step.
//
//   paServiceMap map;                          // reserved for 128 services
//   map.Set("environment", &switches);         // insert, or replace the value
//   auto* files = static_cast<CFileSystem*>(map.Find("file"));
//
// A key that is present may hold null: a service this run does not make
// (the remote debugger link without "tilde", say) keeps its key with a null
// value. The map never grows past its reserve: inserting a 129th key is a
// programming error that stops the program.
class paServiceMap {
 public:
  static constexpr int32_t kCapacity = 128;

  paServiceMap();
  // Releases every key.
  ~paServiceMap();
  paServiceMap(const paServiceMap&) = delete;
  paServiceMap& operator=(const paServiceMap&) = delete;

  // Interns the name, finds or inserts its entry and stores the pointer; an
  // existing key keeps its place and takes the new value.
  void Set(const char* name, void* service);
  void Set(const paString& name, void* service);

  // The service under `name`; null when the key is absent or holds null.
  void* Find(const char* name) const;
  // Whether the key is present (its value may be null).
  bool Contains(const char* name) const;
  int32_t GetCount() const { return m_entries.GetCount(); }

  // Forgets every entry (shut-down, once the services are gone).
  void Clear();

 private:
  struct Entry {
    paString key;
    void* service;
  };
  paTypedMap<paNameHashMap, Entry> m_entries{paNameHashMap::kFixed};
};
