#include "engine/render/prop_animation_snapshot.h"

#include <lua.hpp>

#include "engine/anim/data_source_snapshot_lua.h"
#include "engine/core/fatal_error.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object_lifetime.h"

CPropAnimationSnapshot::CPropAnimationSnapshot() {
  for (CDataSourceSnapshot& record : m_records) {
    record = CDataSourceSnapshot{0, 0.0f, 0.0f, 0.0f, 0, 0};
  }
}

CDataSourceSnapshot& CPropAnimationSnapshot::GetRecord(int32_t index) {
  if (index < 0 || index >= kCapacity) paFatalError();
  return m_records[index];
}

const CDataSourceSnapshot& CPropAnimationSnapshot::GetRecord(int32_t index) const {
  return const_cast<CPropAnimationSnapshot*>(this)->GetRecord(index);
}

void CPropAnimationSnapshot::FormatDebugString(paFixedString& out) const {
  const CDataSourceSnapshot& first = m_records[0];
  const CDataSourceSnapshot& second = m_records[1];
  out.Format("id: %d  weight: %f  order: %d,   id: %d  weight: %f  order: %d", first.m_animationId,
             static_cast<double>(first.m_weight), first.m_blendOrder, second.m_animationId,
             static_cast<double>(second.m_weight), second.m_blendOrder);
}

// ---- Lua face ---------------------------------------------------------------

namespace {

constinit paLuaClassRecord s_propSnapshotRecord;

}  // namespace

template <>
struct paLuaClassOf<CPropAnimationSnapshot> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_propSnapshotRecord; }
};

namespace {

// "anim0" / "anim1": a reference to the record inside the snapshot at
// position 1 (the same Lua value while it lives). The reference keeps the
// snapshot's Lua value alive, so it never outlives the storage it reads.
template <int32_t Index>
int GetAnimFunction(lua_State* state) {
  CPropAnimationSnapshot& snapshot = paLuaStack<CPropAnimationSnapshot&>::Get(state, 1);
  return paLua::PushMemberReference(state, 1, paLua::GetDataSourceSnapshotRecord(), &snapshot.GetRecord(Index));
}

paFixedString DebugStringOf(const CPropAnimationSnapshot& snapshot) {
  paFixedString text;
  snapshot.FormatDebugString(text);
  return text;
}

// Scripts create snapshots (CPropAnimationSnapshot()); each is owned by its
// Lua value.
void RegisterPropAnimationSnapshot(lua_State* state) {
  paLua::OwnedClass<CPropAnimationSnapshot>(state, &s_propSnapshotRecord, "CPropAnimationSnapshot")
      .Method<&DebugStringOf>("getDebugString")
      .Property("anim0", &GetAnimFunction<0>)
      .Property("anim1", &GetAnimFunction<1>)
      .End();
}

paLuaBinder s_propSnapshotBinder(&RegisterPropAnimationSnapshot);

}  // namespace
