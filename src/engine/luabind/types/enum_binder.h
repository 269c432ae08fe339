#pragma once

#include <cstdint>

#include "engine/luabind/lua_class_record.h"

struct lua_State;

// Engine enums in Lua.
//
// An enum is a bound value class whose objects are 4-byte value objects, one
// per entry, shared for the life of the state: engine code pushing an enum
// value pushes that same object, so entries compare by identity. The enum's
// class table (the "enum table") is the metatable of its value objects and
// maps each entry's name to its object, each object back to its name and each
// integer value to its object. It also carries "_uniqueEntries" (the objects
// in the order added), "_enumCatIndex" (the category index by which flat
// script data encodes an enum value), "Count", "DefaultValue" and the
// functions "__tostring", "__towatch", "fromInt", "toInt", "toIndex", "__lt",
// "__le" and "iter".
//
// A registrar (called with the namespace table on the stack top) reads:
//
//   paEnumBinder::RegisterEnumClass(state, &s_record, "EHand");
//   paEnumBinder::Begin(state, &s_record, "EHand")
//       .Add(0, "Left")
//       .Add(1, "Right")
//       .End(2);
//   lua_pop(state, 1);  // the enum table
//
// A registrar may register the class itself instead of RegisterEnumClass, as
// long as the enum table is on top and the namespace table directly under it
// when Begin runs, and the record uses EnumGetSelf and EnumPush.
class paEnumBinder {
 public:
  // Sets the record up as an enum class (4-byte objects aligned to 4, kind
  // enum, get-self EnumGetSelf, push EnumPush; an object size of 1 or 2 set
  // beforehand is kept, for enums stored in narrower engine fields) and
  // registers it under `name`, leaving its class table pushed above the
  // namespace table.
  static void RegisterEnumClass(lua_State* state, paLuaClassRecord* record, const char* name);

  // Opens the builder on the enum table on the stack top; the namespace
  // table lies directly under it and receives the enum table under `name`.
  // Appends the enum to the category list and stores the standard members.
  static paEnumBinder Begin(lua_State* state, paLuaClassRecord* record, const char* name);

  // Adds one entry. Several names may share a value: the value then maps to
  // the entry added last.
  paEnumBinder& Add(int32_t value, const char* name);

  // Names the default entry by its value ("DefaultValue" is nil when no
  // entry has it).
  paEnumBinder& SetDefault(int32_t value);

  // Sets "Count"; a positive count with no default makes the first added
  // entry the default. The registrar then pops the enum table.
  void End(int32_t count);

  lua_State* GetState() const { return m_state; }
  paLuaClassRecord* GetRecord() const { return m_record; }
  int32_t GetAddedCount() const { return m_count; }

 private:
  paEnumBinder(lua_State* state, paLuaClassRecord* record, int tableIndex)
      : m_state(state), m_record(record), m_table(tableIndex) {}

  lua_State* m_state;
  paLuaClassRecord* m_record;
  int m_table;  // absolute stack index of the enum table
  int32_t m_count = 0;
};

namespace paLua {

// The get-self of enum records: the value at `index` must be a value object
// of the enum (else the Lua type error naming it). Answers the address of its
// 32-bit value and, when `copyTo` is given, writes the value there in the
// record's object size (4 bytes, or 1 or 2 for narrow enums).
void* EnumGetSelf(lua_State* state, paLuaClassRecord* record, int index, void* copyTo);

// The push of enum records: reads the value at `object` in the record's
// object size and pushes its entry's value object (nil when no entry has the
// value, or for a null address).
int EnumPush(lua_State* state, paLuaClassRecord* record, void* object);

// The 32-bit value of the enum argument at `index` (EnumGetSelf).
int32_t CheckEnum(lua_State* state, paLuaClassRecord* record, int index);

// Pushes the enum table of category `categoryIndex` (from 1), or nil.
void PushEnumCategory(lua_State* state, int32_t categoryIndex);

}  // namespace paLua
