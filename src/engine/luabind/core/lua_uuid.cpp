#include <lua.hpp>

#include "engine/core/runtime/uuid.h"
#include "engine/core/runtime/uuid_generator.h"
#include "engine/luabind/core/core_binding_detail.h"
#include "engine/luabind/core/core_object_bindings.h"
#include "engine/luabind/core/core_object_detail.h"
#include "engine/luabind/lua_class_record.h"

namespace {

constinit paLuaClassRecord s_uuidRecord;
constinit paLuaClassRecord s_generatorRecord;

const paUuid& CheckUuid(lua_State* state, int index) {
  return *static_cast<const paUuid*>(paLua::CheckObject(state, &s_uuidRecord, index));
}

int ToStringFunction(lua_State* state) {
  const paUuid uuid = CheckUuid(state, 1);
  {
    const paString text = uuid.ToShortString();
    paLuaCoreObjectDetail::PushText(state, text);
  }
  return 1;
}

int IsValidFunction(lua_State* state) {
  lua_pushboolean(state, CheckUuid(state, 1).IsValid());
  return 1;
}

int EqualFunction(lua_State* state) {
  lua_pushboolean(state, CheckUuid(state, 1) == CheckUuid(state, 2));
  return 1;
}

int GenerateFunction(lua_State* state) {
  auto* generator = static_cast<paUuidGenerator*>(paLua::CheckObject(state, &s_generatorRecord, 1));
  paLua::PushUuid(state, generator->Generate());
  return 1;
}

// Called with or without the generator; the arguments are ignored.
int InvalidIdFunction(lua_State* state) {
  paLua::PushUuid(state, paUuid::Invalid());
  return 1;
}

paLuaBinder s_uuidBinder(&paLua::RegisterUuid);
paLuaBinder s_generatorBinder(&paLua::RegisterUuidGenerator);

}  // namespace

namespace paLua {

paLuaClassRecord* GetUuidRecord() { return &s_uuidRecord; }
paLuaClassRecord* GetUuidGeneratorRecord() { return &s_generatorRecord; }

void PushUuid(lua_State* state, const paUuid& uuid) {
  paLuaCoreObjectDetail::PushValueCopy(state, &s_uuidRecord, &uuid);
}

void RegisterUuid(lua_State* state) {
  paLuaCoreObjectDetail::BeginValueClass(state, &s_uuidRecord, "CUuid", sizeof(paUuid), alignof(paUuid));
  paLuaCoreDetail::SetFunction(state, "__tostring", ToStringFunction);
  paLuaCoreDetail::SetFunction(state, "__towatch", ToStringFunction);
  paLuaCoreDetail::SetFunction(state, "__eq", EqualFunction);
  paLuaCoreDetail::SetFunction(state, "isValid", IsValidFunction);
  paLuaCoreDetail::EndClass(state, "CUuid");
}

void RegisterUuidGenerator(lua_State* state) {
  paLuaCoreDetail::BeginReferenceClass(state, &s_generatorRecord, "CUuidGenerator", sizeof(paUuidGenerator),
                                       alignof(paUuidGenerator));
  paLuaCoreDetail::SetFunction(state, "generate", GenerateFunction);
  paLuaCoreDetail::SetFunction(state, "invalidID", InvalidIdFunction);
  paLuaCoreDetail::EndClass(state, "CUuidGenerator");
}

}  // namespace paLua
