#include "engine/luabind/core/core_stack.h"

#include "engine/luabind/types/enum_binder.h"

ETaskStatus paLuaStack<ETaskStatus>::Get(lua_State* state, int index) {
  return static_cast<ETaskStatus>(paLua::CheckEnum(state, paLua::GetTaskStatusRecord(), index));
}

int paLuaStack<ETaskStatus>::Push(lua_State* state, ETaskStatus status) {
  int32_t value = static_cast<int32_t>(status);
  return paLua::EnumPush(state, paLua::GetTaskStatusRecord(), &value);
}

void* paLua::DetachReference(lua_State* state) {
  paLuaObjectHeader* header = ToObjectHeader(state, 1);
  if (!header || header->IsOwned() || !header->m_object) return nullptr;
  void* object = header->m_object;
  // The collector's own step forgets the live reference (it destroys nothing
  // that Lua does not own); the cleared pointer then leaves nothing for the
  // later collection, and a later push of the same address makes a new
  // userdata.
  lua_settop(state, 1);
  paLuaClassRecord::gc(state);
  header->m_object = nullptr;
  return object;
}
