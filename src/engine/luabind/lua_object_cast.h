#pragma once

struct lua_State;
struct paLuaClassRecord;
struct paLuaObjectHeader;

// Reading engine objects back from Lua values.
namespace paLua {

// Casts.

// The object at `index` as the record's class, or null: a light userdata as
// it is, a Lua instance table through its "__cinstance", an object userdata
// whose class is the record or has it as an ancestor (moved by that
// ancestor's offset).
void* ToObject(lua_State* state, paLuaClassRecord* record, int index);
// ToObject, raising the Lua type error naming the class on null.
void* CheckObject(lua_State* state, paLuaClassRecord* record, int index);
// A light userdata's pointer or an object userdata's object pointer; else
// the type error naming "void".
void* ToPointer(lua_State* state, int index);
// The header of an object userdata (one whose metatable is a class table),
// or null.
paLuaObjectHeader* ToObjectHeader(lua_State* state, int index);

}  // namespace paLua
