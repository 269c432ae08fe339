#pragma once

#include <cstddef>
#include <cstdint>
#include <lua.hpp>

#include "engine/core/text/name_hash.h"
#include "engine/luabind/lua_class_record.h"

// Pieces shared by the bridge's own sources; not for binders. Each group says
// which source defines it.
namespace paLua::detail {

// Small stack helpers, inline because the class tables' "__index" and
// "__newindex" run them on every property access.

// A record held in a Lua userdata lies at the first 16-byte boundary of its
// payload (the runtime only promises 8).
inline constexpr uintptr_t kRecordAlignment = alignof(paLuaClassRecord);

inline paLuaClassRecord* AlignRecord(void* payload) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(payload);
  return reinterpret_cast<paLuaClassRecord*>((address + kRecordAlignment - 1) & ~(kRecordAlignment - 1));
}

inline int AbsoluteIndex(lua_State* state, int index) {
  return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(state) + index + 1 : index;
}

inline void RawGetField(lua_State* state, int table, const char* key) {
  lua_pushstring(state, key);
  lua_rawget(state, table);
}

// The hash a native property's name is kept under.
inline uint32_t HashKeyText(const char* text, size_t length) { return paFnvHashBytes(text, length); }

// Class tables (lua_class_table.cpp).

// Makes a class record for a class made from Lua, named by a copy of `name`
// kept after it, in a userdata of its own kind; leaves the userdata pushed
// and answers the record. Its "__gc" resets the record; scripts cannot reach it.
paLuaClassRecord* NewScriptRecord(lua_State* state, const char* name, size_t nameLength);
// The record in the userdata at `index` when it is one NewScriptRecord made,
// else null.
paLuaClassRecord* ToScriptRecord(lua_State* state, int index);
// The record a "__classinfo" value stands for, or null when it stands for
// none: a light userdata must be a record the class registry knows, a full
// userdata one NewScriptRecord made. A script can write anything into a
// class table, so no other userdata is taken for a record.
paLuaClassRecord* RecordFromValue(lua_State* state, int index);

// Copies every raw pair of the table at `from` into the table at `to`; with
// `onlyMissing`, keys already in `to` keep their values.
void CopyPairs(lua_State* state, int from, int to, bool onlyMissing);
// Copies the raw pairs of from[field] into to[field] where both are tables.
void CopyFieldPairs(lua_State* state, int from, int to, const char* field, bool onlyMissing);
// Enters every native property of `source` into `record`, offsets moved by
// `offset`; an entry already there is reset first.
void CopyProperties(paLuaClassRecord* record, const paLuaClassRecord* source, int32_t offset);

// The functions every class table holds (lua_class_table_functions.cpp):
// "__index" and "__newindex" closures (upvalues: the class table and the
// getter or setter table), "__towatch" (upvalue: the class name),
// "toLightUserData", "hasProperty", "getPropNames", "tableFromProperties",
// the identity "__eq", and the constructor "__call" (upvalue: the record).
int ReadClosure(lua_State* state);
int WriteClosure(lua_State* state);
int TowatchClosure(lua_State* state);
int ToLightUserData(lua_State* state);
int HasProperty(lua_State* state);
int GetPropNames(lua_State* state);
int TableFromProperties(lua_State* state);
int IdentityEq(lua_State* state);
int ConstructClosure(lua_State* state);

// The field of a native property of an object userdata: raises the class's
// type error when the object has gone (its pointer was cleared).
void* GetLiveObject(lua_State* state, const paLuaObjectHeader* header, int index);

// Pushes exactly one value: the first of what the getter pushes, or nil.
void PushGetterValue(lua_State* state, int (*getter)(lua_State*, void*), void* field);

// What a Lua value stands for (lua_object_cast.cpp).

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

// Objects (lua_object.cpp).

// Free slots of the live-object table.
bool HasFreeObjectSlot();

// Refill the free-slot stacks (0, 1, 2 ... on top) and forget every live
// reference. Run whenever the runtime opens or closes a state (the instance
// slots' reset is in lua_instance.cpp).
void ResetObjectSlots();
void ResetInstanceSlots();

// The storage address of an owned or value object whose payload starts at
// `payload`, for a record of the given alignment.
void* GetInlineStorage(void* payload, int32_t alignment);

// Lua instance tables (lua_instance.cpp): "pushMetaIndexLua" and
// "pushMetaNewIndexLua", their metamethods.
int PushMetaIndexLua(lua_State* state);
int PushMetaNewIndexLua(lua_State* state);

}  // namespace paLua::detail
