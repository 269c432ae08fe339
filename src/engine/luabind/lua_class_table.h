#pragma once

#include <cstdint>

struct lua_State;
struct paLuaClassRecord;

// Class tables: the table that is both a bound class's face in Lua and the
// metatable of its objects, registered per record in the class registry.
namespace paLua {

// With the base class table (when hasBase) and above it the record (light
// userdata or userdata) on the stack, builds the class table and leaves it
// in their place.
void RegisterClass(lua_State* state, const char* name, bool hasBase);
// Sets "__call" of the metatable of the class table on the stack top to the
// constructor over the record.
void SetConstructor(lua_State* state, paLuaClassRecord* record);
// When `collector` is given, sets "__gc" of the class table on the stack top
// to a closure of it over the record.
void SetGcHandler(lua_State* state, int (*collector)(lua_State*), paLuaClassRecord* record);
// Gives the class table on the stack top the identity "__eq" unless it
// already answers one.
void EnsureEqMetamethod(lua_State* state);
// Pushes the class table registered for the record, or nil.
void PushClassTable(paLuaClassRecord* record, lua_State* state);
// The generated pair class of an element class, or null.
paLuaClassRecord* FindBoundClass(lua_State* state, paLuaClassRecord* elementRecord);
// The record registered for the class table at `index`, or null.
paLuaClassRecord* GetClassRecord(lua_State* state, int index);
// Whether the value at `index` is a class table of a bound class: a table
// with the field "__classinfo" (read raw). The generated classes' factories
// ("InitIdPoolType", "CSidePair") answer "Type not bound" otherwise.
bool IsBoundClassTable(lua_State* state, int index);

// The registry table of generated pair classes (element record -> pair
// record, both light userdata), made by the start-up; -1 while none.
extern int32_t g_pairClassRegistryRef;

// Empties the property map of every record in the class registry; the
// shut-down runs it before the state is closed.
void ClearClassProperties(lua_State* state);

}  // namespace paLua
