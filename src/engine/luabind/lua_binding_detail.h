#pragma once

#include <cstdint>

struct lua_State;
struct paLuaClassRecord;
struct paLuaObjectHeader;

// Pieces shared by the bridge's own sources; not for binders.
namespace paLua::detail {

// Pushes the string "__classinfo" without hashing it each time: the string is
// kept in the registry while the state lives.
void PushClassInfoKey(lua_State* state);
// Forgets the cached key (its state is gone or a new one starts).
void ResetClassInfoKey();

// The record of a class table at `index` (its raw "__classinfo"), or null.
paLuaClassRecord* GetTableRecord(lua_State* state, int index);

// The class record behind a value: an object userdata's payload record, a
// Lua instance table's "__cinstance" record, a class table's own record;
// null for anything else.
paLuaClassRecord* GetValueRecord(lua_State* state, int index);

// The object header of the "__cinstance" field of the table at `index`, or
// null.
paLuaObjectHeader* GetCInstanceHeader(lua_State* state, int index);

// The field of a native property of an object userdata: raises the class's
// type error when the object has gone (its pointer was cleared).
void* GetLiveObject(lua_State* state, const paLuaObjectHeader* header, int index);

// Pushes exactly one value: the first of what the getter pushes, or nil.
void PushGetterValue(lua_State* state, int (*getter)(lua_State*, void*), void* field);

// "pushMetaIndexLua" and "pushMetaNewIndexLua": the metamethods of Lua
// instance tables.
int PushMetaIndexLua(lua_State* state);
int PushMetaNewIndexLua(lua_State* state);

// Free slots of the live-object table.
bool HasFreeObjectSlot();

// Refill the free-slot stacks (0, 1, 2 ... on top) and forget every live
// reference. Run whenever the runtime opens or closes a state.
void ResetObjectSlots();
void ResetInstanceSlots();

// The storage address of an owned or value object whose payload starts at
// `payload`, for a record of the given alignment.
void* GetInlineStorage(void* payload, int32_t alignment);

}  // namespace paLua::detail
