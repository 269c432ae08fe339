#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_stack.h"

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
//   paLua::EnumClass(state, &s_record, "EHand")
//       .Add(EHand::Left, "Left")
//       .Add(EHand::Right, "Right")
//       .End(EHand::Count);           // namespace.EHand = the enum table
//
// An enum kept in engine fields narrower than 32 bits gives their width:
// paLua::EnumClass(state, &s_sideRecord, "ESide", sizeof(ESide)).

// The payload of any enum's value object, as a function argument: the value
// of an object of whichever enum (the argument error "enum value expected"
// for anything else). Functions over one enum read it through its record
// (paLua::CheckEnum) instead.
struct paLuaEnumValue {
  int32_t m_value = 0;
};

template <>
struct paLuaStack<paLuaEnumValue> {
  static paLuaEnumValue Get(lua_State* state, int index);
};

class paEnumBinder;

namespace paLua {

// Opens the enum class on its record: the record is set up as an enum class
// (kind enum, get-self EnumGetSelf, push EnumPush, value objects of 4 bytes,
// fields of `fieldBytes` bytes: 4, or 1 or 2 for enums kept in narrower
// engine fields, aligned alike), the enum is appended to the category list
// and the standard members are stored. Entries follow with Add, and End
// closes the enum.
paEnumBinder EnumClass(lua_State* state, paLuaClassRecord* record, const char* name, int32_t fieldBytes = 4);

}  // namespace paLua

class paEnumBinder {
 public:
  // Adds one entry. Several names may share a value: the value then maps to
  // the entry added last.
  paEnumBinder& Add(int32_t value, const char* name);
  template <typename E>
    requires std::is_enum_v<E>
  paEnumBinder& Add(E value, const char* name) {
    return Add(static_cast<int32_t>(value), name);
  }

  // Names the default entry by its value ("DefaultValue" is nil when no
  // entry has it).
  paEnumBinder& SetDefault(int32_t value);

  // Sets "Count" (a positive count with no default makes the first added
  // entry the default), stores the enum table under its name in the
  // namespace table and pops it.
  void End(int32_t count);
  template <typename E>
    requires std::is_enum_v<E>
  void End(E count) {
    End(static_cast<int32_t>(count));
  }

  lua_State* GetState() const { return m_class.GetState(); }
  paLuaClassRecord* GetRecord() const { return m_class.GetRecord(); }
  // The absolute stack index of the enum table while the enum is open.
  int GetTableIndex() const { return m_class.GetTableIndex(); }
  int32_t GetAddedCount() const { return m_count; }

 private:
  friend paEnumBinder paLua::EnumClass(lua_State*, paLuaClassRecord*, const char*, int32_t);

  paEnumBinder(lua_State* state, paLuaClassRecord* record, const char* name, int32_t fieldBytes);

  paLuaClassRegistration<paLuaEnumValue> m_class;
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
