#pragma once

#include "engine/luabind/lua_stack.h"
#include "engine/zedazi/string_verification.h"

struct paLuaClassRecord;

namespace paLua {

// The class record of "CStringVerification".
paLuaClassRecord* GetStringVerificationRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<paStringVerification> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetStringVerificationRecord(); }
};
