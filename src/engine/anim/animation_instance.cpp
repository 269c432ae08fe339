#include "engine/anim/animation_instance.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_stack.h"

namespace {

constinit paLuaClassRecord s_instanceRecord;
constinit paLuaClassRecord s_jobInputRecord;

}  // namespace

template <>
struct paLuaClassOf<CAnimationInstance> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_instanceRecord; }
};
template <>
struct paLuaClassOf<CAnimationJobInput> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_jobInputRecord; }
};

namespace {

void RegisterAnimationJobInput(lua_State* state) {
  paLua::ReferenceClass<CAnimationJobInput>(state, &s_jobInputRecord, "CAnimationJobInput")
      .Method<&CAnimationJobInput::GetFetchSize>("getFetchSize")
      .End();
}

void RegisterAnimationInstance(lua_State* state) {
  // "jobInput" pushes the pointed-to object by reference through its class
  // record: nil for null, one Lua object per job input.
  paLua::ReferenceClass<CAnimationInstance>(state, &s_instanceRecord, "CAnimationInstance")
      .FieldReadOnly<&CAnimationInstance::m_jobInput>("jobInput")
      .End();
}

paLuaBinder s_jobInputBinder(&RegisterAnimationJobInput);
paLuaBinder s_instanceBinder(&RegisterAnimationInstance);

}  // namespace

namespace paLua {

paLuaClassRecord* GetAnimationInstanceRecord() { return &s_instanceRecord; }
paLuaClassRecord* GetAnimationJobInputRecord() { return &s_jobInputRecord; }

}  // namespace paLua
