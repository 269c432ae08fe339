#include "engine/assets/files/mem_pack_manager.h"

#include "engine/assets/files/mem_file_system.h"
#include "engine/core/text/fixed_string.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

paString LowerName(const char* name) {
  paFixedString lowered(name ? name : "");
  lowered.ToLower();
  return lowered.ToString();
}

}  // namespace

CMemPackmanager::CMemPackmanager(paMemFileSystem* files) : m_files(files) { (void)m_packs.Reserve(14); }

CMemPack* CMemPackmanager::Load(const char* name) {
  CMemPack* pack = m_files->LoadPack(name);
  if (pack) m_packs.FindOrAdd(LowerName(name))->pack = pack;
  return pack;
}

CMemPack* CMemPackmanager::Find(const char* name) {
  const Slot* slot = m_packs.Find(LowerName(name));
  return slot ? slot->pack : nullptr;
}

// ---------------------------------------------------------------------------
// Script face: "CMemPackmanager", held by reference, with nothing but the
// collector every reference class has.

namespace {

constinit paLuaClassRecord s_memPackManagerRecord;

}  // namespace

paLuaClassRecord* paLua::GetMemPackManagerRecord() { return &s_memPackManagerRecord; }

void paLua::RegisterMemPackManager(lua_State* state) {
  paLua::ReferenceClass<CMemPackmanager>(state, &s_memPackManagerRecord, "CMemPackmanager").End();
}

namespace {

paLuaBinder s_memPackManagerBinder(&paLua::RegisterMemPackManager);

}  // namespace
