#include <lua.hpp>

#include "engine/core/runtime/scope.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

constinit paLuaClassRecord s_scopeRecord;

paLuaBinder s_scopeBinder(&paLua::RegisterScope);

}  // namespace

paLuaClassRecord* paLua::GetScopeRecord() { return &s_scopeRecord; }

// Scopes belong to the engine code that set them up; scripts only carry them
// back to engine functions, so the class has no members of its own.
void paLua::RegisterScope(lua_State* state) { ReferenceClass<paScope>(state, &s_scopeRecord, "CScope").End(); }
