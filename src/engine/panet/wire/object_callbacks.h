#pragma once

#include <lua.hpp>

#include "engine/luabind/lua_stack.h"
#include "engine/panet/wire/serialisable.h"
#include "engine/panet/wire/serialisable_registry.h"

// The Lua callbacks every registered object type of the wire shares, for an
// object class T that is a bound Lua-instance class and a paSerialisable.
namespace paWireObject {

// pushToLua: the object's own Lua value, or nil for null.
template <typename T>
void PushToLua(lua_State* state, paSerialisable* object) {
  if (!object) {
    lua_pushnil(state);
    return;
  }
  static_cast<T*>(object)->PushLuaInstance(state);
}

// marshalValue: writing codes the T on the Lua stack top (left there);
// reading decodes an object and pushes it. Returns the object coded.
template <typename T>
paSerialisable* MarshalValue(paMarshalContext* context) {
  paSerialisable* object = nullptr;
  if (context->IsWriting()) object = paLuaStack<T*>::Get(context->m_luaState, -1);
  paSerialisableRegistry::SerialiseObject(context->m_marshaller, context->m_serialiser, &object, true);
  return object;
}

}  // namespace paWireObject
