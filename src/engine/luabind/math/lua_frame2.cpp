#include "engine/luabind/math/lua_frame2.h"

#include <cstddef>
#include <cstring>
#include <lua.hpp>

#include "engine/luabind/lua_class_builder.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/math/lua_fetch_size.h"
#include "engine/luabind/math/lua_value_class.h"
#include "engine/luabind/math/lua_vec2.h"
#include "engine/luabind/math/lua_vec3.h"

namespace {

constinit paLuaClassRecord s_frame2Record;

// Both vec2 copied as given: the rotation is not normalised. A missing
// argument arrives as nil, which the vec2 reader rejects.
void ConstructFrame2(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  CFrame2 frame;
  frame.m_translation = paLua::CheckVec2(state, first);
  frame.m_rotation = paLua::CheckVec2(state, first + 1);
  memcpy(storage, static_cast<const void*>(&frame), sizeof(frame));
}

int GetVec2Field(lua_State* state, void* field) {
  paVec2 value;
  memcpy(static_cast<void*>(&value), field, sizeof(value));
  paLua::PushVec2(state, value);
  return 1;
}

int Rotation(lua_State* state) {
  paLua::PushVec2(state, paLua::CheckFrame2(state, 1).m_rotation);
  return 1;
}

int Transform(lua_State* state) {
  const CFrame2 a = paLua::CheckFrame2(state, 1);
  const CFrame2 b = paLua::CheckFrame2(state, 2);
  CFrame2 out;
  paLua::PushFrame2(state, a.Multiply(out, b));
  return 1;
}

int Transform2(lua_State* state) {
  const CFrame2 frame = paLua::CheckFrame2(state, 1);
  const paVec2 p = paLua::CheckVec2(state, 2);
  paVec2 out;
  paLua::PushVec2(state, frame.TransformPoint(out, p));
  return 1;
}

int Transform3(lua_State* state) {
  const CFrame2 frame = paLua::CheckFrame2(state, 1);
  const paVec3 p = paLua::CheckVec3(state, 2);
  paVec3 out;
  paLua::PushVec3(state, frame.TransformPoint3(out, p));
  return 1;
}

int Inverse(lua_State* state) {
  const CFrame2 frame = paLua::CheckFrame2(state, 1);
  CFrame2 out;
  paLua::PushFrame2(state, frame.Inverse(out));
  return 1;
}

paLuaBinder s_frame2Binder(&paLua::RegisterFrame2);

}  // namespace

namespace paLua {

paLuaClassRecord* GetFrame2Record() { return &s_frame2Record; }

CFrame2 CheckFrame2(lua_State* state, int index) {
  return paLuaMath::CheckValue<CFrame2>(state, &s_frame2Record, index);
}

void PushFrame2(lua_State* state, const CFrame2& value) { paLuaMath::PushValue(state, &s_frame2Record, value); }

void RegisterFrame2(lua_State* state) {
  using paLuaMath::SetFunction;
  paLuaMath::BeginValueClass<CFrame2>(state, &s_frame2Record, "CFrame2", 2, ConstructFrame2);
  paLuaClassBuilder(state, &s_frame2Record, nullptr)
      .AddProperty(offsetof(CFrame2, m_translation), "translation", GetVec2Field, nullptr);
  paLuaMathValue::SetPropertyGetter(state, "rotation", Rotation);
  SetFunction(state, "transform", Transform);
  SetFunction(state, "transform2", Transform2);
  SetFunction(state, "transform3", Transform3);
  SetFunction(state, "inverse", Inverse);
  SetFunction(state, "getFetchSize", FetchSize16);
  paLuaMath::EndValueClass(state);
}

}  // namespace paLua
