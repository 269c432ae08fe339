#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/luabind/lua_property_map.h"

// The class binding: how engine classes appear in Lua.
//
// Every bound class has one paLuaClassRecord (normally a static object) that
// says how its objects are read from and pushed onto the Lua stack, built
// from Lua and destroyed. paLua::RegisterClass (lua_class_table.h) makes the
// class table that is both the class's face in Lua and the metatable of its
// objects. A Lua value that stands for an engine object is a full userdata
// whose payload starts with {object pointer; record pointer, bit 0 set when
// Lua owns the object}.

struct lua_State;
struct paLuaClassRecord;

// Reads the value at `index` as an object of the record's class, raising the
// Lua type error naming the class when it is not one. When `copyTo` is given
// (value classes) the value is also copied there.
using paLuaGetSelfFunction = void* (*)(lua_State* state, paLuaClassRecord* record, int index, void* copyTo);
// Pushes an object of the class (by reference or as a copy); answers the
// number of values pushed.
using paLuaPushFunction = int (*)(lua_State* state, paLuaClassRecord* record, void* object);
// Constructor step 1: the number of bytes to allocate.
using paLuaCtorSizeFunction = int (*)(lua_State* state, paLuaClassRecord* record, int argumentCount, int firstArgument);
// Constructor step 2: creates the Lua object (left pushed) and answers the
// storage in which the object is built.
using paLuaCtorAllocateFunction = void* (*)(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex);
// Constructor step 3: builds the object in the storage from the arguments.
using paLuaCtorConstructFunction = void (*)(lua_State* state, paLuaClassRecord* record, void* storage,
                                            int argumentCount, int firstArgument);
// Constructor step 4: work after construction.
using paLuaCtorFinishFunction = void (*)(lua_State* state, paLuaClassRecord* record, void* storage);
// Runs the destructor of an object that Lua owned and collected.
using paLuaDestroyFunction = void (*)(paLuaClassRecord* record, void* object);
// Writes the class's default value into `destination` (value classes).
using paLuaInitDefaultFunction = void (*)(paLuaClassRecord* record, void* destination);

// The number of ancestor entries a record can hold (entry 0 is unused).
inline constexpr int kLuaMaxAncestors = 11;

// Binding kinds set by registrars (read by no code of the binding itself).
enum paLuaBindingKind : int32_t {
  kLuaKindValue = 0,
  kLuaKindReference = 1,
  kLuaKindInstance = 2,
  kLuaKindEnum = 3,
  kLuaKindInterface = 4,
  kLuaKindBoxed = 5,
  kLuaKindUnset = 6,
};

// One per bound class. A constant-initialised static record needs no
// constructor to run: registrars fill it at registration time.
struct paLuaClassRecord {
  paLuaGetSelfFunction m_getSelf = nullptr;
  paLuaPushFunction m_push = nullptr;
  paLuaCtorSizeFunction m_ctorSize = nullptr;
  paLuaCtorAllocateFunction m_ctorAllocate = nullptr;
  paLuaCtorConstructFunction m_ctorConstruct = nullptr;
  paLuaCtorFinishFunction m_ctorFinish = nullptr;
  paLuaDestroyFunction m_destroy = nullptr;
  paLuaInitDefaultFunction m_initDefault = nullptr;
  paLuaClassRecord* m_elementClass = nullptr;
  const void* m_vtable = nullptr;
  const char* m_name = nullptr;
  int32_t m_classId = 0;
  int32_t m_depth = 0;
  int32_t m_ctorArgCount = 0;
  int32_t m_size = 0;
  int32_t m_alignment = 0;
  int32_t m_kind = kLuaKindUnset;
  // Class ids of the classes this class is, itself included, from entry 1;
  // entry m_depth is its own id.
  int32_t m_ancestorIds[kLuaMaxAncestors] = {};
  // Signed byte offset of the part of the object that is the matching
  // ancestor.
  int8_t m_ancestorOffsets[kLuaMaxAncestors] = {};
  uint8_t m_flag = 0;
  paLuaPropertyMap m_properties;

  constexpr paLuaClassRecord() = default;
  paLuaClassRecord(const paLuaClassRecord&) = delete;
  paLuaClassRecord& operator=(const paLuaClassRecord&) = delete;

  // Makes objects of this class also objects of `source`'s class whose part
  // lies `offset` bytes in: merges the source's properties, ancestors,
  // class-table entries and Lua getters and setters. Both classes must be
  // registered; `state` holds their class tables. (lua_class_table.cpp)
  static void AddProperties(lua_State* state, paLuaClassRecord* record, paLuaClassRecord* source, int32_t offset);

  // Shared callbacks of reference classes.
  // m_getSelf: the checked cast; the copy destination is ignored.
  // (lua_object_cast.cpp)
  static void* getChecked(lua_State* state, paLuaClassRecord* record, int index, void* copyTo);
  // m_push: paLua::PushObject. (lua_object.cpp, as gc)
  static int pushRef(lua_State* state, paLuaClassRecord* record, void* object);
  // The "__gc" closure body (upvalue 1: the record as a light userdata):
  // destroys an owned object and forgets a live reference.
  static int gc(lua_State* state);
};

// The payload that starts every object userdata.
struct paLuaObjectHeader {
  static constexpr uintptr_t kOwnedBit = 1;

  void* m_object;
  uintptr_t m_taggedRecord;

  paLuaClassRecord* GetRecord() const { return reinterpret_cast<paLuaClassRecord*>(m_taggedRecord & ~kOwnedBit); }
  bool IsOwned() const { return (m_taggedRecord & kOwnedBit) != 0; }
};
static_assert(sizeof(paLuaObjectHeader) == 16, "an object userdata starts with two words");
