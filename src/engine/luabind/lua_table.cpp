#include "engine/luabind/lua_table.h"

#include <lua.hpp>

#include "engine/core/text/name_hash.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/lua_state.h"

namespace {

int32_t AbsoluteIndex(lua_State* state, int32_t index) {
  // Pseudo-indices (registry, globals, upvalues) are already fixed.
  if (index < 0 && index > LUA_REGISTRYINDEX) return lua_gettop(state) + index + 1;
  return index;
}

}  // namespace

paLuaTable::paLuaTable(lua_State* state, int32_t index) : m_state(state), m_index(AbsoluteIndex(state, index)) {}

paLuaTable paLuaTable::Create(lua_State* state, int32_t arraySize, int32_t keyedSize) {
  lua_createtable(state, arraySize, keyedSize);
  return paLuaTable(state, -1);
}

paLuaTable paLuaTable::CreateEnvironment(lua_State* state) {
  lua_createtable(state, 0, 10);
  lua_createtable(state, 0, 1);
  lua_getfield(state, LUA_GLOBALSINDEX, "_G");
  lua_setfield(state, -2, "__index");
  lua_setmetatable(state, -2);
  return paLuaTable(state, -1);
}

int32_t paLuaTable::CountPairs() const {
  lua_State* state = m_state;
  lua_getfield(state, LUA_GLOBALSINDEX, "pairs");
  lua_pushvalue(state, m_index);
  lua_call(state, 1, 3);  // iterator, state, control
  int32_t count = 0;
  for (;;) {
    lua_pushvalue(state, -3);
    lua_pushvalue(state, -3);
    lua_pushvalue(state, -3);
    lua_call(state, 2, 1);
    if (lua_isnil(state, -1)) {
      lua_pop(state, 1);
      break;
    }
    ++count;
    lua_replace(state, -2);  // the key is the next control
  }
  lua_pop(state, 3);
  return count;
}

void paLuaTable::ForEachPair(PairAction action, void* user) const {
  lua_State* state = m_state;
  if (luaL_getmetafield(state, m_index, "__pairs")) {
    lua_pushvalue(state, m_index);
    lua_call(state, 1, 3);  // iterator, state, control
    for (;;) {
      lua_pushvalue(state, -3);
      lua_pushvalue(state, -3);
      lua_pushvalue(state, -3);
      lua_call(state, 2, 2);  // key, value
      if (lua_isnil(state, -2)) {
        lua_pop(state, 2);
        break;
      }
      action(state, user);
      lua_pop(state, 1);
      lua_replace(state, -2);  // the key is the next control
    }
    lua_pop(state, 3);
    return;
  }
  lua_pushnil(state);
  while (lua_next(state, m_index) != 0) {
    action(state, user);
    lua_pop(state, 1);
  }
}

namespace {

struct AssignContext {
  int objectIndex;
  int setterTableIndex;
  paLuaClassRecord* record;
  void* object;
};

// One field of AssignToObject: the key at -2, the value at -1.
void AssignField(lua_State* state, void* user) {
  const auto* context = static_cast<const AssignContext*>(user);
  lua_pushvalue(state, -2);
  lua_rawget(state, context->setterTableIndex);
  if (lua_isfunction(state, -1)) {
    lua_pushvalue(state, context->objectIndex);
    lua_pushvalue(state, -3);
    lua_call(state, 2, 0);
    return;
  }
  lua_pop(state, 1);
  const int keyType = lua_type(state, -2);
  if (!context->record || (keyType != LUA_TSTRING && keyType != LUA_TNUMBER)) return;
  // A copy of the key takes the text, so a number key under the walk stays a
  // number.
  lua_pushvalue(state, -2);
  const paLuaPropertyInfo* property = context->record->m_properties.Find(paFnvHashString(lua_tostring(state, -1)));
  lua_pop(state, 1);
  if (!property || !property->m_setter || !context->object) return;
  const int top = lua_gettop(state);
  property->m_setter(state, top, static_cast<char*>(context->object) + property->m_offset);
  lua_settop(state, top);
}

}  // namespace

void paLuaTable::AssignToObject() const {
  lua_State* state = m_state;
  const int classTableIndex = lua_gettop(state);
  const int objectIndex = classTableIndex - 1;
  AssignContext context{objectIndex, classTableIndex, nullptr, nullptr};
  if (paLuaObjectHeader* header = paLua::ToObjectHeader(state, objectIndex)) {
    context.object = header->m_object;
    context.record = header->GetRecord();
  } else if (lua_islightuserdata(state, objectIndex)) {
    context.object = lua_touserdata(state, objectIndex);
    context.record = paLua::GetClassRecord(state, classTableIndex);
  }
  lua_pushstring(state, "__propset");
  lua_rawget(state, classTableIndex);
  lua_replace(state, classTableIndex);
  ForEachPair(AssignField, &context);
  lua_pop(state, 2);
}

lua_State* paLuaTable::PushIntKey(int32_t key) const {
  lua_pushnumber(m_state, key);
  lua_gettable(m_state, m_index);
  if (lua_isnil(m_state, -1)) {
    lua_pop(m_state, 1);
    return nullptr;
  }
  return m_state;
}

void paLuaTable::SetBoolField(const char* name, bool value) const {
  lua_pushstring(m_state, name);
  lua_pushboolean(m_state, value);
  lua_settable(m_state, m_index);
}

namespace paLua {

void RawSetField(lua_State* state, int32_t tableIndex, const char* name) {
  lua_pushstring(state, name);
  lua_insert(state, -2);
  // The key now lies above the value: a relative index is one slot further.
  const bool relative = tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX;
  lua_rawset(state, relative ? tableIndex - 1 : tableIndex);
}

paLuaStackRef CheckFunction(lua_State* state, int32_t index) {
  luaL_checktype(state, index, LUA_TFUNCTION);
  return {state, AbsoluteIndex(state, index)};
}

void SetFromStack(paLuaRef& reference, lua_State* state, int32_t index) {
  reference.Release();
  lua_pushvalue(state, index);
  // luaL_ref gives LUA_REFNIL (-1) for nil: no reference is held.
  reference.Adopt(luaL_ref(state, LUA_REGISTRYINDEX));
}

void SetFromStackRef(paLuaRef& reference, const paLuaStackRef& value) {
  if (!value.state) {
    reference.Release();
    return;
  }
  SetFromStack(reference, value.state, value.index);
}

void Copy(paLuaRef& reference, const paLuaRef& other) {
  if (&reference == &other) return;
  reference.Release();
  if (!other.IsSet()) return;
  lua_State* state = GetMainState();
  if (!state) return;
  lua_rawgeti(state, LUA_REGISTRYINDEX, other.Get());
  reference.Adopt(luaL_ref(state, LUA_REGISTRYINDEX));
}

void Push(lua_State* state, const paLuaRef& reference) { PushReference(state, reference.Get()); }

void PushReference(lua_State* state, int32_t reference) {
  if (reference == paLuaRef::kNone) {
    lua_pushnil(state);
  } else {
    lua_rawgeti(state, LUA_REGISTRYINDEX, reference);
  }
}

void ReleaseRegistryReference(int32_t reference) {
  lua_State* state = GetMainState();
  if (state && reference != paLuaRef::kNone) luaL_unref(state, LUA_REGISTRYINDEX, reference);
}

}  // namespace paLua
