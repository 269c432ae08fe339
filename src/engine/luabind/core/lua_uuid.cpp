#include <lua.hpp>

#include "engine/core/runtime/uuid.h"
#include "engine/core/runtime/uuid_generator.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

constinit paLuaClassRecord s_uuidRecord;
constinit paLuaClassRecord s_generatorRecord;

bool Equal(const paUuid& a, const paUuid& b) { return a == b; }

paLuaBinder s_uuidBinder(&paLua::RegisterUuid);
paLuaBinder s_generatorBinder(&paLua::RegisterUuidGenerator);

}  // namespace

namespace paLua {

paLuaClassRecord* GetUuidRecord() { return &s_uuidRecord; }
paLuaClassRecord* GetUuidGeneratorRecord() { return &s_generatorRecord; }

void PushUuid(lua_State* state, const paUuid& uuid) { paLuaStack<paUuid>::Push(state, uuid); }

// Ids come from generators and engine code: no constructor. Scripts print
// the short form.
void RegisterUuid(lua_State* state) {
  ValueClass<paUuid>(state, &s_uuidRecord, "CUuid")
      .Metamethod<&paUuid::ToShortString>("__tostring")
      .Metamethod<&paUuid::ToShortString>("__towatch")
      .Metamethod<&Equal>("__eq")
      .Method<&paUuid::IsValid>("isValid")
      .End();
}

// "invalidID" is called with or without the generator; the arguments are
// ignored.
void RegisterUuidGenerator(lua_State* state) {
  ReferenceClass<paUuidGenerator>(state, &s_generatorRecord, "CUuidGenerator")
      .Method<&paUuidGenerator::Generate>("generate")
      .Function<&paUuid::Invalid>("invalidID")
      .End();
}

}  // namespace paLua
