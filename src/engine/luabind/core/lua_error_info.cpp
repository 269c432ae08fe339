#include <cstdint>
#include <cstdio>
#include <lua.hpp>
#include <new>

#include "engine/core/runtime/error_code.h"
#include "engine/core/runtime/error_info.h"
#include "engine/luabind/core/core_binding_detail.h"
#include "engine/luabind/core/core_object_bindings.h"
#include "engine/luabind/core/core_object_detail.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_large_int.h"

using paLuaCoreObjectDetail::PushText;

namespace {

constinit paLuaClassRecord s_errorRecord;

// The name shown for a code outside the table (engine code may hand over
// any value): asking the table for it would stop the program.
constexpr const char* kUnknownCodeName = "UNKNOWN_ERROR";

const paErrorInfo& CheckInfo(lua_State* state, int index) {
  return *static_cast<const paErrorInfo*>(paLua::CheckObject(state, &s_errorRecord, index));
}

int PushInfo(lua_State* state, int32_t code, int32_t nativeCode) {
  paLua::PushErrorInfo(state, paErrorInfo{code, nativeCode});
  return 1;
}

// A code argument: a number, or a LargeInt as the "errorCode" properties give
// them. Codes are 32-bit patterns, so unsigned spellings of negative codes
// (0x80190194) are taken too.
int32_t CheckCodeArgument(lua_State* state, int index) {
  int64_t value = 0;
  if (lua_type(state, index) == LUA_TNUMBER) {
    value = paLuaCoreObjectDetail::CheckIntegerIn(state, index, INT32_MIN, UINT32_MAX);
  } else {
    value = paLua::CheckLargeInt(state, index);
    if (value < INT32_MIN || value > UINT32_MAX) luaL_argerror(state, index, "code out of 32-bit range");
  }
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Pushes the code's name; only known codes reach the table.
void PushCodeName(lua_State* state, int32_t code) {
  if (paErrorIsKnownCode(code)) {
    PushText(state, paErrorToString(code));
  } else {
    lua_pushstring(state, kUnknownCodeName);
  }
}

void* AllocateValue(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex) {
  return paLua::NewValueObject(state, record, size, metatableIndex);
}

void ConstructZero(lua_State*, paLuaClassRecord*, void* storage, int, int) { ::new (storage) paErrorInfo(); }

void ConstructFinish(lua_State*, paLuaClassRecord*, void*) {}

// FromErrorCode(code): only the table's codes; a script's stray number must
// not become a value whose name would stop the program.
int FromErrorCodeFunction(lua_State* state) {
  const int32_t code = CheckCodeArgument(state, 1);
  if (!paErrorIsKnownCode(code)) return luaL_argerror(state, 1, "unknown error code");
  return PushInfo(state, code, 0);
}

int FromErrorCodeStringFunction(lua_State* state) {
  size_t length = 0;
  const char* text = luaL_checklstring(state, 1, &length);
  int32_t code = 0;
  {
    const paString name = paString::FromText(text, length);
    code = paErrorFromName(name);
  }
  return PushInfo(state, code, 0);
}

int FromNativeErrorCodeFunction(lua_State* state) {
  const int32_t nativeCode = CheckCodeArgument(state, 1);
  return PushInfo(state, paErrorFromSystemCode(nativeCode), nativeCode);
}

// (a, category): the mask of the category, category shifted into bits 16
// and up; the first number is not used.
int GetErrorCodeMaskFunction(lua_State* state) {
  luaL_checknumber(state, 1);
  const uint32_t category =
      static_cast<uint32_t>(paLuaCoreObjectDetail::CheckIntegerIn(state, 2, INT32_MIN, UINT32_MAX));
  lua_pushnumber(state, static_cast<int32_t>(category << 16));
  return 1;
}

int IsErrorGetter(lua_State* state) {
  lua_pushboolean(state, CheckInfo(state, 1).IsError());
  return 1;
}

int WasCancelledGetter(lua_State* state) {
  lua_pushboolean(state, CheckInfo(state, 1).WasCancelled());
  return 1;
}

int ErrorCodeGetter(lua_State* state) {
  paLua::PushLargeInt(state, CheckInfo(state, 1).errorCode);
  return 1;
}

int NativeErrorCodeGetter(lua_State* state) {
  paLua::PushLargeInt(state, CheckInfo(state, 1).nativeErrorCode);
  return 1;
}

int ErrorStringGetter(lua_State* state) {
  PushCodeName(state, CheckInfo(state, 1).errorCode);
  return 1;
}

int FlagStringGetter(lua_State* state) {
  PushText(state, paErrorFlagString(CheckInfo(state, 1)));
  return 1;
}

int ErrorCodeHexGetter(lua_State* state) {
  const paErrorInfo info = CheckInfo(state, 1);
  {
    const paString text = info.ErrorCodeHex();
    PushText(state, text);
  }
  return 1;
}

int NativeErrorCodeHexGetter(lua_State* state) {
  const paErrorInfo info = CheckInfo(state, 1);
  {
    const paString text = info.NativeErrorCodeHex();
    PushText(state, text);
  }
  return 1;
}

// "%s 0x%08x": the code's name and the native code.
int ToStringFunction(lua_State* state) {
  const paErrorInfo info = CheckInfo(state, 1);
  PushCodeName(state, info.errorCode);
  char native[16];
  snprintf(native, sizeof(native), " 0x%08x", static_cast<uint32_t>(info.nativeErrorCode));
  lua_pushstring(state, native);
  lua_concat(state, 2);
  return 1;
}

int EqualFunction(lua_State* state) {
  lua_pushboolean(state, CheckInfo(state, 1) == CheckInfo(state, 2));
  return 1;
}

paLuaBinder s_errorBinder(&paLua::RegisterErrorInfo);

}  // namespace

namespace paLua {

paLuaClassRecord* GetErrorInfoRecord() { return &s_errorRecord; }

void PushErrorInfo(lua_State* state, const paErrorInfo& info) {
  paLuaCoreObjectDetail::PushValueCopy(state, &s_errorRecord, &info);
}

void RegisterErrorInfo(lua_State* state) {
  paLuaClassRecord* record = &s_errorRecord;
  paLuaCoreObjectDetail::BeginValueClass(state, record, "CErrorInfo", sizeof(paErrorInfo), alignof(paErrorInfo));
  record->m_ctorAllocate = AllocateValue;
  record->m_ctorConstruct = ConstructZero;
  record->m_ctorFinish = ConstructFinish;
  SetConstructor(state, record);

  paLuaCoreDetail::SetFunction(state, "FromErrorCode", FromErrorCodeFunction);
  paLuaCoreDetail::SetFunction(state, "FromErrorCodeString", FromErrorCodeStringFunction);
  paLuaCoreDetail::SetFunction(state, "FromNativeErrorCode", FromNativeErrorCodeFunction);
  paLuaCoreDetail::SetFunction(state, "getErrorCodeMask", GetErrorCodeMaskFunction);
  paLuaCoreDetail::SetFunction(state, "__tostring", ToStringFunction);
  paLuaCoreDetail::SetFunction(state, "__towatch", ToStringFunction);
  paLuaCoreDetail::SetFunction(state, "__eq", EqualFunction);
  paLuaCoreObjectDetail::SetPropertyGetter(state, "isError", IsErrorGetter);
  paLuaCoreObjectDetail::SetPropertyGetter(state, "wasCancelled", WasCancelledGetter);
  paLuaCoreObjectDetail::SetPropertyGetter(state, "errorCode", ErrorCodeGetter);
  paLuaCoreObjectDetail::SetPropertyGetter(state, "nativeErrorCode", NativeErrorCodeGetter);
  paLuaCoreObjectDetail::SetPropertyGetter(state, "errorString", ErrorStringGetter);
  paLuaCoreObjectDetail::SetPropertyGetter(state, "flagString", FlagStringGetter);
  paLuaCoreObjectDetail::SetPropertyGetter(state, "errorCodeHex", ErrorCodeHexGetter);
  paLuaCoreObjectDetail::SetPropertyGetter(state, "nativeErrorCodeHex", NativeErrorCodeHexGetter);
  paLuaCoreDetail::EndClass(state, "CErrorInfo");
}

}  // namespace paLua
