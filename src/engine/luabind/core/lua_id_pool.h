#pragma once

#include "engine/core/containers/id_map.h"
#include "engine/luabind/lua_stack.h"

struct lua_State;
struct paLuaClassRecord;

// Identifier pools in Lua: per-entity records of one bound record class kept
// in a paIdMap block that the pool's Lua object owns.
//
//   InitIdPoolType(CBallState)            -- makes "CBallStatePool" once
//   local pool = CIdPool[CBallState](10)  -- capacity 10
//   local ball = pool:acquire(3)          -- the record, by reference
//   ball.speed = 12
//   for id, state in pool:iter() do ... end
//   job:addInput(pool)                    -- the whole block ("getFetchSize")
//
// Every pool class derives from "CIdPoolBase" and is made at run time: its
// class record lives in a Lua userdata kept by the state's pool map, its
// "__subproto" is the record class's table. A pool's block is aligned to the
// record class's alignment (owned storage padded to it).
//
// A record pushed to a script is a reference into the block that keeps the
// pool alive. Adding or removing a record moves those behind it, so the
// references to every record that moves or goes are made dead first: a later
// use of one is the class's type error, never a read of another record.
// (Records of a value class whose values hold resources cross as copies: a
// collected reference to one would destroy the pool's record.)
struct paIdPool {
  // Runs the record class's in-place destruction (when it has one) on every
  // held record, then empties the pool (count 0, every index entry 128).
  static void ClearElements(paLuaClassRecord* recordClass, paIdMap* pool);
  // The pool class made for the record class in this state, or null.
  static paLuaClassRecord* FindPoolClass(lua_State* state, paLuaClassRecord* recordClass);
  // The pool at argument `index`, checked to be an object of the record
  // class's pool class (the checked get's type error otherwise; a Lua error
  // when the record class has no pool class).
  static paIdMap* CheckPoolArg(lua_State* state, int index, paLuaClassRecord* recordClass);
};

class CIdPool {
 public:
  // "InitIdPoolType"(recordClass): makes the record class's pool class unless
  // it exists. Raises "Calling initIdPool without passing a class metatable"
  // for a value that is not a table, "Type not bound" for a table without
  // "__classinfo".
  static int InitIdPoolType(lua_State* state);
};

namespace paLua {

// "CIdPoolBase", the table "CIdPool" and the function "InitIdPoolType", into
// the namespace table on the stack top.
void RegisterIdPools(lua_State* state);
paLuaClassRecord* GetIdPoolBaseRecord();

}  // namespace paLua

// Any pool, read through the base class.
template <>
struct paLuaClassOf<paIdMap> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetIdPoolBaseRecord(); }
};
