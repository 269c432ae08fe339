#pragma once

#include <cstdint>

#include "engine/core/containers/hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/runtime/lua_instance_handle.h"

// A key of two 32-bit identifiers. It hashes as the 64-bit value
// first * 2^32 + second: FNV-1a over the bytes of the second word, then those
// of the first, each least significant first.
struct paIdPair {
  int32_t first;
  int32_t second;
};

struct paIdPairKeyTraits {
  using Key = paIdPair;
  static uint32_t Hash(const paIdPair& key);
  static bool Equal(const paIdPair& a, const paIdPair& b) { return a.first == b.first && a.second == b.second; }
};

// One slot: the key, a holder of the object shared with Lua, two data words.
struct paRefDict64Entry {
  paIdPair key;
  paLuaInstanceHandle object;
  void* data;
  void* data2;
};

static_assert(sizeof(paRefDict64Entry) == 32, "32-byte slots");

// A map from a pair of identifiers to an object shared with Lua and two data
// words. Each entry holds its object: setting an entry adds a holder, removing
// it takes the holder away (which may destroy an object Lua no longer has).
class paRefDict64 {
 public:
  static constexpr paIdPair kEmptyKey{-1, -1};

  using Map = paTypedMap<paHashMap<paIdPairKeyTraits, paHeapHashTable>, paRefDict64Entry>;

  paRefDict64() : m_map(kEmptyKey, Map::kDouble) {}
  // The table is given back; the entries' objects are not touched, since at
  // the end of a run the Lua state may already be gone.
  ~paRefDict64() = default;

  // Stores the object and data words under `key`. An entry replaced under
  // the same key lets go of its old object after the new one is held.
  void Set(paIdPair key, paLuaInstanceRef* object, void* data, void* data2);
  // Lets go of the entry's object and removes the entry; an absent key does
  // nothing.
  void Remove(paIdPair key);
  // The entry under `key`, or null.
  paRefDict64Entry* Find(paIdPair key);

  const Map& GetMap() const { return m_map; }
  int32_t GetCount() const { return m_map.GetCount(); }

 private:
  Map m_map;
};
