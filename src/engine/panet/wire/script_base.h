#pragma once

#include "engine/panet/wire/serialisable.h"

struct lua_State;
struct paLuaClassRecord;
class paLuaInstance;

// What a native base of script-defined types ("CMessage", and later
// "CSimulationRequest" and "CLuaAction") gives the shared marshalling body:
// a script type derived from the base is a Lua table bound to a native
// object of the base class, marshalled member by member.
struct paScriptBaseOperations {
  // The base's class record (the table's "__cinstance" class).
  paLuaClassRecord* m_record;
  // A new object of the base with its defaults.
  paSerialisable* (*m_create)();
  // The native object of the Lua value at `index`, or null.
  paSerialisable* (*m_getSelf)(lua_State* state, int index);
  // The object's Lua instance (what the table is bound to and pushed by).
  paLuaInstance* (*m_instance)(paSerialisable* object);
  // Run after a read table is bound (null for none).
  void (*m_afterBind)(lua_State* state, int tableIndex, paSerialisable* object);
};

namespace paScriptBase {

// marshalScriptTable: writing takes the instance on the stack top (left in
// place); reading makes a new base object, fills a new table with the
// members, gives it its class and binds it, and pushes it (nil, with the
// object destroyed, when the read fails).
void MarshalScriptTable(const paScriptBaseOperations& base, paMarshalContext* context,
                        const paMarshalTypeDescriptor* type);

// serialiseObject: the same for an object reached by pointer. Writing pushes
// the object's Lua instance and pops it after; reading stores the new
// object through `object` (bound to its table, which is popped). A failed
// read still stores a whole default object, which the caller destroys.
void SerialiseObject(const paScriptBaseOperations& base, paMarshalContext* context,
                     const paMarshalTypeDescriptor* type, paSerialisable** object);

}  // namespace paScriptBase
