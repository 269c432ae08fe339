#include "engine/panet/wire/script_base.h"

#include <lua.hpp>

#include "engine/luabind/lua_instance.h"
#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/marshaller.h"

namespace {

// Room for the named members a script object usually has.
constexpr int kTableFieldRoom = 10;

// Writes the members of the instance on the stack top.
void WriteInstance(const paScriptBaseOperations& base, paMarshalContext* context,
                   const paMarshalTypeDescriptor* type) {
  if (!base.m_getSelf(context->m_luaState, -1)) return context->m_serialiser->Fail();
  CMarshaller::MarshalFields(context, type);
}

// Reads the members into a new table bound to `object`; answers whether the
// read succeeded, with the table pushed; nothing pushed otherwise.
bool ReadInstance(const paScriptBaseOperations& base, paMarshalContext* context, const paMarshalTypeDescriptor* type,
                  paSerialisable* object) {
  lua_State* state = context->m_luaState;
  const int top = lua_gettop(state);
  if (!context->m_serialiser->SpendDecodedItems(1) || !lua_checkstack(state, 4)) {
    context->m_serialiser->Fail();
    return false;
  }
  lua_createtable(state, 0, kTableFieldRoom);
  CMarshaller::MarshalFields(context, type);
  if (!context->m_serialiser->IsGood()) {
    lua_settop(state, top);
    return false;
  }
  CMarshaller::MarshalValue(context, type);
  const int table = lua_gettop(state);
  base.m_instance(object)->BindWithCInstance(state, table, base.m_record);
  if (base.m_afterBind) base.m_afterBind(state, table, object);
  lua_settop(state, table);
  return true;
}

}  // namespace

void paScriptBase::MarshalScriptTable(const paScriptBaseOperations& base, paMarshalContext* context,
                                      const paMarshalTypeDescriptor* type) {
  lua_State* state = context->m_luaState;
  const int top = lua_gettop(state);
  if (context->IsWriting()) {
    WriteInstance(base, context, type);
    lua_settop(state, top);
    return;
  }
  paSerialisable* object = base.m_create();
  if (!ReadInstance(base, context, type, object)) {
    delete object;
    lua_pushnil(state);
  }
}

void paScriptBase::SerialiseObject(const paScriptBaseOperations& base, paMarshalContext* context,
                                   const paMarshalTypeDescriptor* type, paSerialisable** object) {
  lua_State* state = context->m_luaState;
  const int top = lua_gettop(state);
  if (context->IsWriting()) {
    if (!*object || !lua_checkstack(state, 4)) return context->m_serialiser->Fail();
    base.m_instance(*object)->Push(state);
    WriteInstance(base, context, type);
    lua_settop(state, top);
    return;
  }
  *object = base.m_create();
  ReadInstance(base, context, type, *object);
  lua_settop(state, top);
}
