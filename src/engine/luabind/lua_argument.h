#pragma once

#include <cstdint>
#include <cstring>
#include <lua.hpp>

#include "engine/core/text/string.h"
#include "engine/core/runtime/time.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_table.h"
#include "engine/luabind/lua_time_argument.h"

// Readers of the arguments of bound closures, and invokers for the closures
// that only pass one argument on to a setter.
//
// A wrong type ends the closure with the Lua library's argument error (or the
// type error naming the expected class); a reader changes its output only
// after its read succeeded. Optional readers take nil and a missing argument
// (an index above the top) alike as absent: the flag stays clear and the value
// takes the reader's default.
namespace paLua {

// Required arguments.

// The text (numbers become their text), interned with its full length.
void ToString(lua_State* state, int index, paString& out);
// A view of the Lua string's text, valid while the value stays on the stack.
void ToStringRaw(lua_State* state, int index, paStringView& out);
// nil gives the null handle; anything else (a missing argument too) must be a
// string, interned permanent. Permanent strings are never counted, so out's
// previous handle is overwritten without a release.
void ToPinnedString(lua_State* state, int index, paString& out);
// The text copied into a zero-padded name buffer; a non-string or a text that
// does not fit with its terminating zero raises the argument error.
void ToName32(lua_State* state, int index, char (&out)[32]);
void ToName64(lua_State* state, int index, char (&out)[64]);
// A function argument, as its stack position.
paLuaStackRef ToFunction(lua_State* state, int index);
// Six numbers from `first` on, stored last first: argument first goes into
// out[5], first + 5 into out[0].
void ToFloat6Reversed(lua_State* state, float (&out)[6], int first);
// The object on the stack top, through the record's get-self.
void* ToObjectTop(lua_State* state, paLuaClassRecord* record);
// The length of a value: a "__len" metamethod of a full userdata, called;
// otherwise the raw length (lua_objlen). The stack is left as it was.
int32_t Length(const paLuaStackRef& value);

// Optional arguments.

void ToOptionalInt(lua_State* state, int index, paLuaOptional<int32_t>& out);
// The low 16 bits of the integer.
void ToOptionalInt16(lua_State* state, int index, paLuaOptional<int16_t>& out);
void ToOptionalNumber(lua_State* state, int index, paLuaOptional<float>& out);
void ToOptionalBool(lua_State* state, int index, paLuaOptional<bool>& out);
// Absent gives the empty string.
void ToOptionalString(lua_State* state, int index, paLuaOptional<paString>& out);
// The Lua string's text, not interned; absent gives null.
void ToOptionalCString(lua_State* state, int index, paLuaOptional<const char*>& out);
// A 1-based Lua position as a 0-based index; absent gives -1.
void ToOptionalIndex(lua_State* state, int index, paLuaOptional<int32_t>& out);
// An 8-bit identifier: a negative integer gives 128 (none), any other its low
// 8 bits, present in both cases; absent gives 128.
void ToOptionalId8(lua_State* state, int index, paLuaOptional<uint8_t>& out);
// Any value, as its stack position; absent gives {null, 0}.
void ToOptionalTable(lua_State* state, int index, paLuaTable& out);
// A function, as its stack position; absent gives {null, 0}.
void ToOptionalFunction(lua_State* state, int index, paLuaStackRef& out);
// The object of a bound class through its get-self; absent gives null.
void* ToOptionalObject(lua_State* state, paLuaClassRecord* record, int index);

// A copy of the value of a bound value class or enum, read through the
// record's get-self; absent gives Value().
template <typename Value>
void ToOptionalValue(lua_State* state, paLuaClassRecord* record, int index, paLuaOptional<Value>& out) {
  if (lua_isnoneornil(state, index)) {
    out = paLuaOptional<Value>();
    return;
  }
  const void* source = record->m_getSelf(state, record, index, nullptr);
  memcpy(static_cast<void*>(&out.m_value), source, sizeof(Value));
  out.m_present = true;
}

// Invokers: the closure has resolved the object; the value is argument 2.

template <typename Object>
void InvokeIntSetter(lua_State* state, Object* object, void (Object::*setter)(int32_t)) {
  const int32_t value = static_cast<int32_t>(luaL_checkinteger(state, 2));
  (object->*setter)(value);
}

template <typename Object>
void InvokeFloatSetter(lua_State* state, Object* object, void (Object::*setter)(float)) {
  const float value = static_cast<float>(luaL_checknumber(state, 2));
  (object->*setter)(value);
}

template <typename Object>
void InvokeBoolSetter(lua_State* state, Object* object, void (Object::*setter)(bool)) {
  const bool value = lua_toboolean(state, 2) != 0;
  (object->*setter)(value);
}

template <typename Object>
void InvokeCStringSetter(lua_State* state, Object* object, void (Object::*setter)(const paStringView&)) {
  paStringView value;
  ToStringRaw(state, 2, value);
  (object->*setter)(value);
}

// The temporary string is valid (empty) should the read raise, and is
// released after the call.
template <typename Object>
void InvokeStringSetter(lua_State* state, Object* object, void (Object::*setter)(const paString&)) {
  paString value;
  ToString(state, 2, value);
  (object->*setter)(value);
}

template <typename Object>
void CallStringSetter(lua_State* state, Object* object, void (*setter)(Object*, const paString&)) {
  paString value;
  ToString(state, 2, value);
  setter(object, value);
}

// Argument 2 is a 1-based position handed on as a 0-based index (the setter
// checks it); argument 3 nil gives a null handle, else a permanent string.
template <typename Object>
void CallIndexStringSetter(lua_State* state, Object* object, void (*setter)(Object*, int32_t, paString*)) {
  const int32_t index = static_cast<int32_t>(luaL_checkinteger(state, 2) - 1);
  paString value(nullptr);
  ToPinnedString(state, 3, value);
  setter(object, index, &value);
}

// Argument 2 is a time: a number of seconds or a "Time" object.
template <typename Object>
void InvokeTimeMethod(lua_State* state, Object* object, void (*method)(Object*, paTime*)) {
  paTime time;
  ToTime(state, 2, time);
  method(object, &time);
}

// The body of the "createTypeProperty" functions: argument 1 is the property
// name, argument 2 an object of `typeRecord`; pushes what the creator makes as
// a reference object of `propertyRecord`. Answers 1.
using paLuaTypePropertyCreator = void* (*)(const paStringView& name, void* type);
int CreateTypeProperty(lua_State* state, paLuaClassRecord* typeRecord, paLuaClassRecord* propertyRecord,
                       paLuaTypePropertyCreator creator);

}  // namespace paLua
