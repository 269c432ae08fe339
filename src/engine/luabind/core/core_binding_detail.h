#pragma once

#include <cstdint>
#include <lua.hpp>

struct paLuaClassRecord;

// Registration steps shared by the registrars of this folder.
namespace paLuaCoreDetail {

// Stores a C function under `name` in the table on the stack top (raw set).
void SetFunction(lua_State* state, const char* name, lua_CFunction function);

// Registers a reference class (objects pushed by reference, checked get)
// with "__gc" and the identity "__eq"; leaves its class table pushed above
// the namespace table.
void BeginReferenceClass(lua_State* state, paLuaClassRecord* record, const char* name, int32_t size, int32_t alignment);

// Stores the class table on the stack top under its name in the namespace
// table beneath it and pops it.
void EndClass(lua_State* state, const char* name);

}  // namespace paLuaCoreDetail
