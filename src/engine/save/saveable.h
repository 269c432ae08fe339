#pragma once

#include "engine/luabind/lua_instance.h"
#include "engine/luabind/lua_stack.h"

// An object that can be saved: the career, a competition, the party members'
// data. Scripts hand any of them to a function that asks for a "CISaveable";
// each keeps one Lua value for life (a Lua instance), and a function that
// takes one holds it by counted reference (paLuaInstanceHandle) while it uses
// it, so that Lua's collector cannot take it meanwhile.
//
//   class CCareer : public CISaveable, ... {};     // CISaveable first: offset 0
//   // its registrar:
//   paLua::ReferenceClass<CCareer>(state, &s_careerRecord, "CCareer")
//       .AlsoClass<CISaveable>() ... .End();
//
// The Lua class "CISaveable" has no methods and no properties of its own.
class CISaveable : public paLuaSharedInstance {
 public:
  using paLuaSharedInstance::paLuaSharedInstance;
};

namespace paLua {

// The record of "CISaveable".
paLuaClassRecord* GetSaveableRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<CISaveable> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetSaveableRecord(); }
};
