#include "engine/luabind/math/lua_math_support.h"

#include <cstdarg>

#include "engine/core/text/fixed_string.h"

namespace {

int ReturnSharedValue(lua_State* state) {
  lua_pushvalue(state, lua_upvalueindex(1));
  return 1;
}

int ValueSize(lua_State*, paLuaClassRecord* record, int, int) { return record->m_size; }

void* AllocateValue(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex) {
  return paLua::NewValueObject(state, record, size, metatableIndex);
}

void FinishNothing(lua_State*, paLuaClassRecord*, void*) {}

}  // namespace

namespace paLuaMath {

void SetFunction(lua_State* state, const char* name, lua_CFunction function) {
  lua_pushstring(state, name);
  lua_pushcfunction(state, function);
  lua_rawset(state, -3);
}

void SetConstant(lua_State* state, const char* name) {
  lua_pushcclosure(state, ReturnSharedValue, 1);
  lua_pushstring(state, name);
  lua_insert(state, -2);
  lua_rawset(state, -3);
}

void PushFormat(lua_State* state, const char* format, ...) {
  paFixedString text;
  va_list arguments;
  va_start(arguments, format);
  text.FormatV(format, arguments);
  va_end(arguments);
  lua_pushlstring(state, text.GetText(), static_cast<size_t>(text.GetLength()));
}

void BeginValueClass(lua_State* state, paLuaClassRecord* record, const char* name, int32_t size, int32_t alignment,
                     int32_t ctorArgCount, paLuaGetSelfFunction getSelf, paLuaPushFunction push,
                     paLuaCtorConstructFunction construct) {
  record->m_alignment = alignment;
  lua_pushlightuserdata(state, record);
  paLua::RegisterClass(state, name, false);
  record->m_kind = kLuaKindValue;
  record->m_getSelf = getSelf;
  record->m_push = push;
  lua_pushstring(state, "__gc");
  lua_pushlightuserdata(state, record);
  lua_pushcclosure(state, paLuaClassRecord::gc, 1);
  lua_rawset(state, -3);

  lua_pushstring(state, name);
  lua_pushvalue(state, -2);
  lua_rawset(state, -4);

  record->m_ctorSize = ValueSize;
  record->m_ctorAllocate = AllocateValue;
  record->m_ctorConstruct = construct;
  record->m_ctorFinish = FinishNothing;
  record->m_destroy = nullptr;
  record->m_ctorArgCount = ctorArgCount;
  record->m_size = size;
  paLua::SetConstructor(state, record);
}

void EndValueClass(lua_State* state) {
  paLua::EnsureEqMetamethod(state);
  lua_pop(state, 1);
}

}  // namespace paLuaMath
