#pragma once

#include <cstdint>

struct lua_State;
struct paLuaClassRecord;

// Engine objects as Lua values: owned and value objects inside a userdata,
// and references to engine-owned objects, one userdata per object and class
// while it lives (the live-object table).
namespace paLua {

// Objects.

// Pushes a reference to an engine object (nil for null); one object pushed
// twice with the same record gives the same userdata. Answers 1.
int PushObject(lua_State* state, paLuaClassRecord* record, void* object);
// Creates an owned object userdata with `size` bytes of storage at the
// record's alignment (at least 8), with the metatable at `metatableIndex`
// (when above 0) or the record's class table; leaves it pushed and answers
// the storage. Collection runs the record's m_destroy on it.
void* NewOwnedObject(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex);
// The same for a plain value: collection destroys nothing.
void* NewValueObject(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex);
// Pushes a reference userdata {object; record}, not entered in the
// live-object map.
void NewReferenceUserdata(lua_State* state, void* object, paLuaClassRecord* record, int metatableIndex);
// Takes `size` bytes from the default heap at the record's alignment and
// pushes a reference userdata to them; answers the storage.
void* NewHeapObject(lua_State* state, int size, paLuaClassRecord* record, int metatableIndex);
// Pushes the enum class table's raw entry under the value, or nil.
int PushEnumValue(lua_State* state, paLuaClassRecord* enumRecord, int32_t value);

// Shared callbacks of 48-byte value classes.
void* GetValue48ByCopy(lua_State* state, paLuaClassRecord* record, int index, void* copyTo);
int PushValue48ByCopy(lua_State* state, paLuaClassRecord* record, void* object);

// Pushes the live Lua reference to the engine object (the record's class)
// when there is one and answers true; pushes nothing and answers false
// otherwise.
bool PushLiveObject(lua_State* state, paLuaClassRecord* record, void* object);

// The number of free live-object slots.
int32_t GetFreeObjectSlotCount();

}  // namespace paLua
