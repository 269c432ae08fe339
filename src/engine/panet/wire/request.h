#pragma once

#include <cstdint>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_stack.h"
#include "engine/luabind/lua_instance.h"
#include "engine/panet/wire/serialisable.h"

struct lua_State;

// The base of network requests: what a machine asks the shared simulation to
// do, carried to every peer inside a package. A request keeps one Lua value
// for life (its Lua instance) and counts its native holders (request lists,
// packages, the simulation); while any holder remains its Lua value is kept,
// and a request that Lua never saw dies with its last holder.
//
//   class paKickRequest : public CRequest {
//    public:
//     PA_SERIALISABLE_TYPE_ID;
//     paString GetTypeName() const override;
//     paLuaClassRecord* PushClassTable(lua_State* state) override;  // its own class
//     int32_t m_player = 128;
//   };
//
// The Lua class "CRequest" has no properties: request classes derive from it
// (registered with its record as their base) and copy its property map.
class CRequest : public paLuaSharedInstance, public paSerialisable {
 public:
  CRequest() : paLuaSharedInstance(static_cast<CRequest*>(this)) {}
  ~CRequest() override = default;

  // The base request has no serialised form.
  int32_t GetTypeId() const override { return -1; }
  paString GetTypeName() const override;
  // Pushes the "CRequest" class table; request classes push their own.
  paLuaClassRecord* PushClassTable(lua_State* state) override;
  void Destroy() override { delete this; }
};

namespace paLua {
// The record of "CRequest", the base record of every request class.
paLuaClassRecord* GetRequestRecord();
// Registers "CRequest" unless it is registered already: a request class's
// registrar calls it before opening its class on the "CRequest" record.
void RegisterRequestFirst(lua_State* state);
}  // namespace paLua

template <>
struct paLuaClassOf<CRequest> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetRequestRecord(); }
};
