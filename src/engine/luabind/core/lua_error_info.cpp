#include <cstdint>
#include <lua.hpp>

#include "engine/core/runtime/error_code.h"
#include "engine/core/runtime/error_info.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_large_int.h"

namespace {

constinit paLuaClassRecord s_errorRecord;

// A code argument: a number, or a LargeInt as the "errorCode" properties give
// them. Codes are 32-bit patterns, so unsigned spellings of negative codes
// (0x80190194) are taken too.
struct Code {
  int32_t m_value;
};

// A code argument that names a code of the table: a script's stray number
// must not become a value whose name would stop the program.
struct KnownCode {
  int32_t m_value;
};

}  // namespace

template <>
struct paLuaStack<Code> {
  static Code Get(lua_State* state, int index) {
    int64_t value = 0;
    if (lua_type(state, index) == LUA_TNUMBER) {
      value = paLua::CheckIntegerIn(state, index, INT32_MIN, UINT32_MAX);
    } else {
      value = paLua::CheckLargeInt(state, index);
      if (value < INT32_MIN || value > UINT32_MAX) luaL_argerror(state, index, "code out of 32-bit range");
    }
    return {static_cast<int32_t>(static_cast<uint32_t>(value))};
  }
};

template <>
struct paLuaStack<KnownCode> {
  static KnownCode Get(lua_State* state, int index) {
    const int32_t code = paLuaStack<Code>::Get(state, index).m_value;
    if (!paErrorIsKnownCode(code)) luaL_argerror(state, index, "unknown error code");
    return {code};
  }
};

namespace {

paErrorInfo FromErrorCode(KnownCode code) { return paErrorInfo{code.m_value, 0}; }
paErrorInfo FromErrorCodeString(const paString& name) { return paErrorInfo{paErrorFromName(name), 0}; }
paErrorInfo FromNativeErrorCode(Code code) { return paErrorInfo::FromNativeErrorCode(code.m_value); }

// (a, category): the mask of the category, category shifted into bits 16
// and up; the first number is not used.
int32_t GetErrorCodeMask(double, paLuaIntegerIn<INT32_MIN, UINT32_MAX> category) {
  return static_cast<int32_t>(static_cast<uint32_t>(category.m_value) << 16);
}

paLuaLargeInt GetErrorCode(const paErrorInfo& info) { return {info.errorCode}; }
paLuaLargeInt GetNativeErrorCode(const paErrorInfo& info) { return {info.nativeErrorCode}; }
bool Equal(const paErrorInfo& a, const paErrorInfo& b) { return a == b; }

paLuaBinder s_errorBinder(&paLua::RegisterErrorInfo);

}  // namespace

namespace paLua {

paLuaClassRecord* GetErrorInfoRecord() { return &s_errorRecord; }

void PushErrorInfo(lua_State* state, const paErrorInfo& info) { paLuaStack<paErrorInfo>::Push(state, info); }

// Calling the class makes the no-error value whatever the arguments. Codes
// outside the table (engine code may hand over any value) still have texts.
void RegisterErrorInfo(lua_State* state) {
  ValueClass<paErrorInfo>(state, &s_errorRecord, "CErrorInfo")
      .Constructor<>()
      .Function<&FromErrorCode>("FromErrorCode")
      .Function<&FromErrorCodeString>("FromErrorCodeString")
      .Function<&FromNativeErrorCode>("FromNativeErrorCode")
      .Function<&GetErrorCodeMask>("getErrorCodeMask")
      .Metamethod<&paErrorInfo::ToDisplayString>("__tostring")
      .Metamethod<&paErrorInfo::ToDisplayString>("__towatch")
      .Metamethod<&Equal>("__eq")
      .Property<&paErrorInfo::IsError>("isError")
      .Property<&paErrorInfo::WasCancelled>("wasCancelled")
      .Property<&GetErrorCode>("errorCode")
      .Property<&GetNativeErrorCode>("nativeErrorCode")
      .Property<&paErrorInfo::ErrorName>("errorString")
      .Property<&paErrorFlagString>("flagString")
      .Property<&paErrorInfo::ErrorCodeHex>("errorCodeHex")
      .Property<&paErrorInfo::NativeErrorCodeHex>("nativeErrorCodeHex")
      .End();
}

}  // namespace paLua
