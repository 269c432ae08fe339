#include "engine/luabind/math/lua_range.h"

#include <lua.hpp>
#include <new>

#include "engine/core/math/geometry/rectangle.h"
#include "engine/core/math/range.h"
#include "engine/core/math/range_2d.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_math_stack.h"
#include "engine/luabind/math/lua_value_class.h"

namespace {

constinit paLuaClassRecord s_rangeRecord;
constinit paLuaClassRecord s_2dRangeRecord;
constinit paLuaClassRecord s_rectangleRecord;

// ---------------------------------------------------------------------------
// CRange

constexpr CRange (CRange::*kSubtract)(const CRange&) const = &CRange::operator-;

int RangeToString(lua_State* state) {
  const CRange r = paLuaStack<CRange>::Get(state, 1);
  paLua::PushFormatted(state, "[%.2f, %.2f]", r.m_min, r.m_max);
  return 1;
}

// ---------------------------------------------------------------------------
// C2DRange

// C2DRange(minX, maxX, minY, maxY): the x range, then the y range.
void Construct2DRange(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  const float minX = paLuaStack<float>::Get(state, first);
  const float maxX = paLuaStack<float>::Get(state, first + 1);
  const float minY = paLuaStack<float>::Get(state, first + 2);
  const float maxY = paLuaStack<float>::Get(state, first + 3);
  ::new (storage) C2DRange(C2DRange::FromRanges(minX, maxX, minY, maxY));
}

int Range2DToString(lua_State* state) {
  const C2DRange r = paLuaStack<C2DRange>::Get(state, 1);
  paLua::PushFormatted(state, "[%.2f, %.2f], [%.2f, %.2f]", r.m_minX, r.m_minY, r.m_maxX, r.m_maxY);
  return 1;
}

// ---------------------------------------------------------------------------
// CRectangle

// rect:set(other) copies the other rectangle into this one.
void SetRectangle(CRectangle& rect, const CRectangle& other) { rect = other; }

// rect:scale(n) scales both half extents by n.
void ScaleRectangle(CRectangle& rect, float n) { rect.ScaleAboutCentre(n, n); }
void ScaleRectangle2(CRectangle& rect, const paVec2& v) { rect.ScaleAboutCentre(v.x, v.y); }

paLuaBinder s_rangeBinder(&paLua::RegisterRanges);
paLuaBinder s_rectangleBinder(&paLua::RegisterRectangle);

}  // namespace

namespace paLua {

paLuaClassRecord* GetRangeRecord() { return &s_rangeRecord; }
paLuaClassRecord* Get2DRangeRecord() { return &s_2dRangeRecord; }
paLuaClassRecord* GetRectangleRecord() { return &s_rectangleRecord; }

CRectangle CheckRectangle(lua_State* state, int index) { return paLuaStack<CRectangle>::Get(state, index); }

void PushRectangle(lua_State* state, const CRectangle& value) { paLuaStack<CRectangle>::Push(state, value); }

void RegisterRanges(lua_State* state) {
  paLua::ValueClass<CRange>(state, &s_rangeRecord, "CRange")
      .Constructor<float, float>()
      .Collector()
      .IdentityEq()
      .Field<&CRange::m_min>("min")
      .Field<&CRange::m_max>("max")
      .Property<&CRange::Average>("average")
      .Property<&CRange::Diff>("diff")
      .Metamethod("__tostring", RangeToString)
      .Metamethod<&CRange::operator+>("__add")
      .Metamethod<kSubtract>("__sub")
      .Metamethod<&CRange::operator*>("__mul")
      .Method<&CRange::Contains>("contains")
      .Method<&CRange::GetInterval>("getInterval")
      .Method<&CRange::GetIntervalClamped>("getIntervalClamped")
      .Method<&CRange::Clamp>("clamp")
      .Function<&CRange::Blend>("blend")
      .End();

  paLua::ValueClass<C2DRange>(state, &s_2dRangeRecord, "C2DRange")
      .Construct(&Construct2DRange, 4)
      .Collector()
      .IdentityEq()
      .Field<&C2DRange::m_minX>("minX")
      .Field<&C2DRange::m_minY>("minY")
      .Field<&C2DRange::m_maxX>("maxX")
      .Field<&C2DRange::m_maxY>("maxY")
      .Method<&C2DRange::Contains>("contains")
      .Method<&C2DRange::Lerp>("lerp")
      .Method<&C2DRange::Munge>("munge")
      .Metamethod("__tostring", Range2DToString)
      .End();
}

void RegisterRectangle(lua_State* state) {
  paLua::ValueClass<CRectangle>(state, &s_rectangleRecord, "CRectangle")
      .Constructor<paVec2, paVec2>()
      .Collector()
      .IdentityEq()
      .Field<&CRectangle::m_min>("min")
      .Field<&CRectangle::m_max>("max")
      .Method<&SetRectangle>("set")
      .Method<&paLua::CopyOf<CRectangle>>("clone")
      .Method<&CRectangle::ContainsPoint>("containsPoint")
      .Method<&CRectangle::GetCentre>("getCentre")
      .Method<&CRectangle::GrowBy>("growBy")
      .Method<&CRectangle::GrowByXY>("GrowByXY")
      .Method<&CRectangle::GrowFromCentre>("growFromCentre")
      .Method<&ScaleRectangle>("scale")
      .Method<&ScaleRectangle2>("scale2")
      .Method<&CRectangle::Translate>("translate")
      .Method<&CRectangle::Overlaps>("overlapsRect")
      .Method<&CRectangle::ClampPoint>("clampPoint")
      .End();
}

}  // namespace paLua
