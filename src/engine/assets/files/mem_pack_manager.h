#pragma once

#include <cstdint>

#include "engine/core/containers/name_hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/luabind/lua_stack.h"

class CMemPack;
class paMemFileSystem;

// Loads memory packs by name through the memory file system and remembers
// the last pack loaded under each lower-cased name.
//
//   CMemPackmanager packs(&memFiles);
//   CMemPack* pack = packs.Load("Mempacks/GameData.mempack");   // "mempacks/gamedata.mempack"
class CMemPackmanager {
 public:
  // `files` must outlive the manager.
  explicit CMemPackmanager(paMemFileSystem* files);
  CMemPackmanager(const CMemPackmanager&) = delete;
  CMemPackmanager& operator=(const CMemPackmanager&) = delete;

  // The file system's LoadPack, the pack remembered under the lower-cased
  // name (replacing an earlier one).
  CMemPack* Load(const char* name);
  // The pack remembered under the name (any case), or null.
  CMemPack* Find(const char* name);
  int32_t GetCount() const { return m_packs.GetCount(); }

 private:
  struct Slot {
    paString name;
    CMemPack* pack;
  };

  paMemFileSystem* m_files;
  paTypedMap<paNameHashMap, Slot> m_packs{paNameHashMap::kDouble};
};

namespace paLua {

// Registers "CMemPackmanager" (its "__gc" alone) with the namespace table on
// the stack top. The binding list runs it.
void RegisterMemPackManager(lua_State* state);
paLuaClassRecord* GetMemPackManagerRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<CMemPackmanager> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetMemPackManagerRecord(); }
};
