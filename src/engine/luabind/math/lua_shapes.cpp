#include "engine/luabind/math/lua_shapes.h"

#include <lua.hpp>
#include <new>

#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_math_stack.h"

namespace {

constinit paLuaClassRecord s_coneRecord;
constinit paLuaClassRecord s_ellipseRecord;

// CEllipse(pos, radiusX, radiusY, degrees).
void ConstructEllipse(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  const paVec2 pos = paLuaStack<paVec2>::Get(state, first);
  const float radiusX = paLuaStack<float>::Get(state, first + 1);
  const float radiusY = paLuaStack<float>::Get(state, first + 2);
  const float degrees = paLuaStack<float>::Get(state, first + 3);
  ::new (storage) CEllipse(CEllipse::FromRadii(pos, radiusX, radiusY, degrees));
}

paVec2 EllipseCentre(const CEllipse& ellipse) { return ellipse.m_pos; }

paVec2 ClampCircle(const CEllipse& ellipse, const paVec2& p, float margin) {
  paVec2 out;
  return ellipse.ClampPoint(out, p, margin);
}

paVec2 BindCircle(const CEllipse& ellipse, const paVec2& p, float margin) {
  paVec2 out;
  return ellipse.BindPoint(out, p, margin);
}

// Both ends of the chord, or false when the line misses the ellipse.
int EllipseGetChord(lua_State* state) {
  const CEllipse& ellipse = paLuaStack<CEllipse&>::Get(state, 1);
  const paVec2 p = paLuaStack<paVec2>::Get(state, 2);
  const paVec2 d = paLuaStack<paVec2>::Get(state, 3);
  paVec2 first;
  paVec2 second;
  if (!ellipse.GetChord(p, d, first, second)) {
    lua_pushboolean(state, 0);
    return 1;
  }
  paLuaStack<paVec2>::Push(state, first);
  paLuaStack<paVec2>::Push(state, second);
  return 2;
}

paLuaBinder s_coneBinder(&paLua::RegisterCone);
paLuaBinder s_ellipseBinder(&paLua::RegisterEllipse);

}  // namespace

namespace paLua {

paLuaClassRecord* GetConeRecord() { return &s_coneRecord; }
paLuaClassRecord* GetEllipseRecord() { return &s_ellipseRecord; }

// cone(vertex, axis, cosfAngle), copied as given: the axis is not normalised.
void RegisterCone(lua_State* state) {
  ValueClass<paCone>(state, &s_coneRecord, "cone")
      .Constructor<paVec3, paVec3, float>()
      .Collector()
      .IdentityEq()
      .Field<&paCone::m_vertex>("vertex")
      .Field<&paCone::m_axis>("axis")
      .Field<&paCone::m_cosfAngle>("cosfAngle")
      .End();
}

void RegisterEllipse(lua_State* state) {
  ValueClass<CEllipse>(state, &s_ellipseRecord, "CEllipse")
      .Construct(ConstructEllipse, 4)
      .Collector()
      .IdentityEq()
      .Property<&EllipseCentre>("pos")
      .Property<&CEllipse::GetRadius>("radius")
      .Method<&CEllipse::ContainsPoint>("containsPoint")
      .Method("getChord", EllipseGetChord)
      .Method<&ClampCircle>("clampCircle")
      .Method<&BindCircle>("bindCircle")
      .End();
}

}  // namespace paLua
