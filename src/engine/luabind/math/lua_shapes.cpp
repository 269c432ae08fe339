#include "engine/luabind/math/lua_shapes.h"

#include <cstddef>
#include <cstring>
#include <lua.hpp>

#include "engine/luabind/lua_class_builder.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/math/lua_value_class.h"
#include "engine/luabind/math/lua_vec2.h"
#include "engine/luabind/math/lua_vec3.h"

namespace {

constinit paLuaClassRecord s_coneRecord;
constinit paLuaClassRecord s_ellipseRecord;

// ---- cone ----

// Copied as given: the axis is not normalised.
void ConstructCone(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  paCone cone;
  cone.m_vertex = paLua::CheckVec3(state, first);
  cone.m_axis = paLua::CheckVec3(state, first + 1);
  cone.m_cosfAngle = paLuaMath::CheckFloat(state, first + 2);
  memcpy(storage, static_cast<const void*>(&cone), sizeof(cone));
}

int GetVec3Field(lua_State* state, void* field) {
  paVec3 value;
  memcpy(static_cast<void*>(&value), field, sizeof(value));
  paLua::PushVec3(state, value);
  return 1;
}

void SetVec3Field(lua_State* state, int valueIndex, void* field) {
  const paVec3 value = paLua::CheckVec3(state, valueIndex);
  memcpy(field, static_cast<const void*>(&value), sizeof(value));
}

// ---- CEllipse ----

void ConstructEllipse(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  const paVec2 pos = paLua::CheckVec2(state, first);
  const float radiusX = paLuaMath::CheckFloat(state, first + 1);
  const float radiusY = paLuaMath::CheckFloat(state, first + 2);
  const float degrees = paLuaMath::CheckFloat(state, first + 3);
  const CEllipse ellipse = CEllipse::FromRadii(pos, radiusX, radiusY, degrees);
  memcpy(storage, static_cast<const void*>(&ellipse), sizeof(ellipse));
}

int EllipsePos(lua_State* state) {
  paLua::PushVec2(state, paLua::CheckEllipse(state, 1).m_pos);
  return 1;
}

int EllipseRadius(lua_State* state) {
  paLua::PushVec2(state, paLua::CheckEllipse(state, 1).GetRadius());
  return 1;
}

int EllipseContainsPoint(lua_State* state) {
  const CEllipse ellipse = paLua::CheckEllipse(state, 1);
  lua_pushboolean(state, ellipse.ContainsPoint(paLua::CheckVec2(state, 2)));
  return 1;
}

int EllipseGetChord(lua_State* state) {
  const CEllipse ellipse = paLua::CheckEllipse(state, 1);
  const paVec2 p = paLua::CheckVec2(state, 2);
  const paVec2 d = paLua::CheckVec2(state, 3);
  paVec2 first;
  paVec2 second;
  if (!ellipse.GetChord(p, d, first, second)) {
    lua_pushboolean(state, 0);
    return 1;
  }
  paLua::PushVec2(state, first);
  paLua::PushVec2(state, second);
  return 2;
}

int EllipseClampCircle(lua_State* state) {
  const CEllipse ellipse = paLua::CheckEllipse(state, 1);
  const paVec2 p = paLua::CheckVec2(state, 2);
  const float margin = paLuaMath::CheckFloat(state, 3);
  paVec2 out;
  paLua::PushVec2(state, ellipse.ClampPoint(out, p, margin));
  return 1;
}

int EllipseBindCircle(lua_State* state) {
  const CEllipse ellipse = paLua::CheckEllipse(state, 1);
  const paVec2 p = paLua::CheckVec2(state, 2);
  const float margin = paLuaMath::CheckFloat(state, 3);
  paVec2 out;
  paLua::PushVec2(state, ellipse.BindPoint(out, p, margin));
  return 1;
}

paLuaBinder s_coneBinder(&paLua::RegisterCone);
paLuaBinder s_ellipseBinder(&paLua::RegisterEllipse);

}  // namespace

namespace paLua {

paLuaClassRecord* GetConeRecord() { return &s_coneRecord; }
paLuaClassRecord* GetEllipseRecord() { return &s_ellipseRecord; }

paCone CheckCone(lua_State* state, int index) { return paLuaMath::CheckValue<paCone>(state, &s_coneRecord, index); }

CEllipse CheckEllipse(lua_State* state, int index) {
  return paLuaMath::CheckValue<CEllipse>(state, &s_ellipseRecord, index);
}

void PushCone(lua_State* state, const paCone& value) { paLuaMath::PushValue(state, &s_coneRecord, value); }
void PushEllipse(lua_State* state, const CEllipse& value) { paLuaMath::PushValue(state, &s_ellipseRecord, value); }

void RegisterCone(lua_State* state) {
  paLuaMath::BeginValueClass<paCone>(state, &s_coneRecord, "cone", 3, ConstructCone);
  paLuaClassBuilder(state, &s_coneRecord, nullptr)
      .AddProperty(offsetof(paCone, m_vertex), "vertex", GetVec3Field, SetVec3Field)
      .AddProperty(offsetof(paCone, m_axis), "axis", GetVec3Field, SetVec3Field)
      .AddFloat(offsetof(paCone, m_cosfAngle), "cosfAngle");
  paLuaMath::EndValueClass(state);
}

void RegisterEllipse(lua_State* state) {
  using paLuaMath::SetFunction;
  paLuaMath::BeginValueClass<CEllipse>(state, &s_ellipseRecord, "CEllipse", 4, ConstructEllipse);
  paLuaMathValue::SetPropertyGetter(state, "pos", EllipsePos);
  paLuaMathValue::SetPropertyGetter(state, "radius", EllipseRadius);
  SetFunction(state, "containsPoint", EllipseContainsPoint);
  SetFunction(state, "getChord", EllipseGetChord);
  SetFunction(state, "clampCircle", EllipseClampCircle);
  SetFunction(state, "bindCircle", EllipseBindCircle);
  paLuaMath::EndValueClass(state);
}

}  // namespace paLua
