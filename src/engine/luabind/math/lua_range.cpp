#include "engine/luabind/math/lua_range.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <lua.hpp>

#include "engine/luabind/lua_class_builder.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/math/lua_math_support.h"
#include "engine/luabind/math/lua_vec2.h"

namespace {

constinit paLuaClassRecord s_rangeRecord;
constinit paLuaClassRecord s_2dRangeRecord;
constinit paLuaClassRecord s_rectangleRecord;

float CheckFloat(lua_State* state, int index) { return static_cast<float>(luaL_checknumber(state, index)); }

// Get and push of the three plain records: the checked read, copied out when
// asked, and a new value object holding a copy.
template <typename Value>
void* GetValueCopy(lua_State* state, paLuaClassRecord* record, int index, void* copyTo) {
  void* object = paLua::CheckObject(state, record, index);
  if (copyTo) memcpy(copyTo, object, sizeof(Value));
  return object;
}

template <typename Value>
int PushValueCopy(lua_State* state, paLuaClassRecord* record, void* object) {
  if (!object) {
    lua_pushnil(state);
    return 1;
  }
  void* storage = paLua::NewValueObject(state, record, sizeof(Value), 0);
  memcpy(storage, object, sizeof(Value));
  return 1;
}

// The value stored in the userdata at `index`, changed in place by the
// methods that say so.
template <typename Value>
Value* CheckInPlace(lua_State* state, paLuaClassRecord* record, int index) {
  return static_cast<Value*>(paLua::CheckObject(state, record, index));
}

template <typename Value>
Value CheckCopy(lua_State* state, paLuaClassRecord* record, int index) {
  Value value;
  memcpy(static_cast<void*>(&value), paLua::CheckObject(state, record, index), sizeof(Value));
  return value;
}

template <typename Value>
void Push(lua_State* state, paLuaClassRecord* record, const Value& value) {
  void* storage = paLua::NewValueObject(state, record, sizeof(Value), 0);
  memcpy(storage, static_cast<const void*>(&value), sizeof(Value));
}

int PushFloat(lua_State* state, float value) {
  lua_pushnumber(state, value);
  return 1;
}

int PushBool(lua_State* state, bool value) {
  lua_pushboolean(state, value);
  return 1;
}

void SetPropertyGetter(lua_State* state, const char* name, lua_CFunction function) {
  lua_getfield(state, -1, "__propget");
  paLuaMath::SetFunction(state, name, function);
  lua_pop(state, 1);
}

// CRange

CRange CheckRange(lua_State* state, int index) { return CheckCopy<CRange>(state, &s_rangeRecord, index); }

void ConstructRange(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  const CRange range{CheckFloat(state, first), CheckFloat(state, first + 1)};
  memcpy(storage, &range, sizeof(range));
}

int RangeAverage(lua_State* state) {
  const CRange r = CheckRange(state, 1);
  return PushFloat(state, (r.m_max + r.m_min) * 0.5f);
}

int RangeDiff(lua_State* state) {
  const CRange r = CheckRange(state, 1);
  return PushFloat(state, std::fabs(r.m_max - r.m_min));
}

int RangeToString(lua_State* state) {
  const CRange r = CheckRange(state, 1);
  paLuaMath::PushFormat(state, "[%.2f, %.2f]", r.m_min, r.m_max);
  return 1;
}

int RangeAdd(lua_State* state) {
  const CRange a = CheckRange(state, 1);
  const CRange b = CheckRange(state, 2);
  Push(state, &s_rangeRecord, CRange{a.m_min + b.m_min, a.m_max + b.m_max});
  return 1;
}

int RangeSubtract(lua_State* state) {
  const CRange a = CheckRange(state, 1);
  const CRange b = CheckRange(state, 2);
  Push(state, &s_rangeRecord, CRange{a.m_min - b.m_min, a.m_max - b.m_max});
  return 1;
}

int RangeMultiply(lua_State* state) {
  const CRange r = CheckRange(state, 1);
  const float x = CheckFloat(state, 2);
  Push(state, &s_rangeRecord, CRange{r.m_min * x, r.m_max * x});
  return 1;
}

int RangeContains(lua_State* state) {
  const CRange r = CheckRange(state, 1);
  const float x = CheckFloat(state, 2);
  return PushBool(state, r.m_min <= x && x <= r.m_max);
}

int RangeGetInterval(lua_State* state) {
  const CRange r = CheckRange(state, 1);
  const float x = CheckFloat(state, 2);
  return PushFloat(state, (x - r.m_min) / (r.m_max - r.m_min));
}

// Within the range; a range whose min lies above its max answers min below
// min and max from there on.
float ClampIntoRange(const CRange& r, float x) { return r.m_min <= x ? std::min(r.m_max, x) : r.m_min; }

int RangeGetIntervalClamped(lua_State* state) {
  const CRange r = CheckRange(state, 1);
  const float c = ClampIntoRange(r, CheckFloat(state, 2));
  return PushFloat(state, (c - r.m_min) / (r.m_max - r.m_min));
}

int RangeClamp(lua_State* state) {
  const CRange r = CheckRange(state, 1);
  return PushFloat(state, ClampIntoRange(r, CheckFloat(state, 2)));
}

int RangeBlend(lua_State* state) {
  const float t = CheckFloat(state, 1);
  const CRange a = CheckRange(state, 2);
  const CRange b = CheckRange(state, 3);
  Push(state, &s_rangeRecord, CRange{a.m_min + (b.m_min - a.m_min) * t, a.m_max + (b.m_max - a.m_max) * t});
  return 1;
}

// C2DRange

C2DRange Check2DRange(lua_State* state, int index) { return CheckCopy<C2DRange>(state, &s_2dRangeRecord, index); }

// The arguments come as the x range, then the y range.
void Construct2DRange(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  C2DRange range;
  range.m_minX = CheckFloat(state, first);
  range.m_maxX = CheckFloat(state, first + 1);
  range.m_minY = CheckFloat(state, first + 2);
  range.m_maxY = CheckFloat(state, first + 3);
  memcpy(storage, &range, sizeof(range));
}

int Range2DContains(lua_State* state) {
  const C2DRange r = Check2DRange(state, 1);
  const float x = CheckFloat(state, 2);
  const float y = CheckFloat(state, 3);
  return PushBool(state, r.m_minX <= x && x <= r.m_maxX && r.m_minY <= y && y <= r.m_maxY);
}

int Range2DLerp(lua_State* state) {
  const C2DRange r = Check2DRange(state, 1);
  const float tx = CheckFloat(state, 2);
  const float ty = CheckFloat(state, 3);
  const float x = r.m_minX + (r.m_maxX - r.m_minX) * tx;
  const float y = r.m_minY + (r.m_maxY - r.m_minY) * ty;
  return PushFloat(state, (y + x) * 0.5f);
}

int Range2DMunge(lua_State* state) {
  const C2DRange r = Check2DRange(state, 1);
  const float tx = CheckFloat(state, 2);
  const float ty = CheckFloat(state, 3);
  const float x = r.m_minX + (r.m_maxX - r.m_minX) * tx;
  const float y = r.m_minY + (r.m_maxY - r.m_minY) * ty;
  return PushFloat(state, y * x);
}

int Range2DToString(lua_State* state) {
  const C2DRange r = Check2DRange(state, 1);
  paLuaMath::PushFormat(state, "[%.2f, %.2f], [%.2f, %.2f]", r.m_minX, r.m_minY, r.m_maxX, r.m_maxY);
  return 1;
}

// CRectangle

CRectangle* CheckRectangleInPlace(lua_State* state, int index) {
  return CheckInPlace<CRectangle>(state, &s_rectangleRecord, index);
}

void ConstructRectangle(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  CRectangle rect;
  rect.m_min = paLua::CheckVec2(state, first);
  rect.m_max = paLua::CheckVec2(state, first + 1);
  memcpy(storage, &rect, sizeof(rect));
}

int GetCornerField(lua_State* state, void* field) {
  paLua::PushVec2(state, *static_cast<const paVec2*>(field));
  return 1;
}

void SetCornerField(lua_State* state, int valueIndex, void* field) {
  const paVec2 corner = paLua::CheckVec2(state, valueIndex);
  memcpy(field, &corner, sizeof(corner));
}

paVec2 CentreOf(const CRectangle& r) { return {(r.m_min.x + r.m_max.x) * 0.5f, (r.m_min.y + r.m_max.y) * 0.5f}; }

int RectangleSet(lua_State* state) {
  CRectangle* rect = CheckRectangleInPlace(state, 1);
  *rect = paLua::CheckRectangle(state, 2);
  return 0;
}

int RectangleClone(lua_State* state) {
  paLua::PushRectangle(state, paLua::CheckRectangle(state, 1));
  return 1;
}

// The edges themselves are outside.
int RectangleContainsPoint(lua_State* state) {
  const CRectangle r = paLua::CheckRectangle(state, 1);
  const paVec2 p = paLua::CheckVec2(state, 2);
  return PushBool(state, r.m_min.x < p.x && p.x < r.m_max.x && r.m_min.y < p.y && p.y < r.m_max.y);
}

int RectangleGetCentre(lua_State* state) {
  paLua::PushVec2(state, CentreOf(paLua::CheckRectangle(state, 1)));
  return 1;
}

int RectangleGrowBy(lua_State* state) {
  CRectangle* rect = CheckRectangleInPlace(state, 1);
  const float n = CheckFloat(state, 2);
  rect->m_min -= paVec2{n, n};
  rect->m_max += paVec2{n, n};
  return 0;
}

int RectangleGrowByXY(lua_State* state) {
  CRectangle* rect = CheckRectangleInPlace(state, 1);
  const paVec2 v = paLua::CheckVec2(state, 2);
  rect->m_min -= v;
  rect->m_max += v;
  return 0;
}

// Every edge moves inwards by v (outwards for a negative v).
int RectangleGrowFromCentre(lua_State* state) {
  CRectangle* rect = CheckRectangleInPlace(state, 1);
  const paVec2 v = paLua::CheckVec2(state, 2);
  const paVec2 c = CentreOf(*rect);
  const float hx = (rect->m_max.x - c.x) - v.x;
  const float hy = (rect->m_max.y - c.y) - v.y;
  rect->m_min = {c.x - hx, c.y - hy};
  rect->m_max = {c.x + hx, c.y + hy};
  return 0;
}

void ScaleAboutCentre(CRectangle& rect, float sx, float sy) {
  const paVec2 c = CentreOf(rect);
  const float hx = (rect.m_max.x - c.x) * sx;
  const float hy = (rect.m_max.y - c.y) * sy;
  rect.m_min = {c.x - hx, c.y - hy};
  rect.m_max = {c.x + hx, c.y + hy};
}

int RectangleScale(lua_State* state) {
  CRectangle* rect = CheckRectangleInPlace(state, 1);
  const float n = CheckFloat(state, 2);
  ScaleAboutCentre(*rect, n, n);
  return 0;
}

int RectangleScale2(lua_State* state) {
  CRectangle* rect = CheckRectangleInPlace(state, 1);
  const paVec2 v = paLua::CheckVec2(state, 2);
  ScaleAboutCentre(*rect, v.x, v.y);
  return 0;
}

int RectangleTranslate(lua_State* state) {
  CRectangle* rect = CheckRectangleInPlace(state, 1);
  const paVec2 v = paLua::CheckVec2(state, 2);
  rect->m_min += v;
  rect->m_max += v;
  return 0;
}

// Touching edges overlap.
int RectangleOverlapsRect(lua_State* state) {
  const CRectangle a = paLua::CheckRectangle(state, 1);
  const CRectangle b = paLua::CheckRectangle(state, 2);
  const paVec2 ca = CentreOf(a);
  const paVec2 cb = CentreOf(b);
  const float halfWidths = (a.m_max.x - a.m_min.x) * 0.5f + (b.m_max.x - b.m_min.x) * 0.5f;
  const float halfHeights = (a.m_max.y - a.m_min.y) * 0.5f + (b.m_max.y - b.m_min.y) * 0.5f;
  const bool apart = std::fabs(ca.x - cb.x) > halfWidths || std::fabs(ca.y - cb.y) > halfHeights;
  return PushBool(state, !apart);
}

// Whichever corner holds the smaller coordinate bounds from below.
int RectangleClampPoint(lua_State* state) {
  const CRectangle r = paLua::CheckRectangle(state, 1);
  const paVec2 p = paLua::CheckVec2(state, 2);
  const float x = std::max(std::min(std::max(r.m_min.x, r.m_max.x), p.x), std::min(r.m_min.x, r.m_max.x));
  const float y = std::max(std::min(std::max(r.m_min.y, r.m_max.y), p.y), std::min(r.m_min.y, r.m_max.y));
  paLua::PushVec2(state, paVec2{x, y});
  return 1;
}

paLuaBinder s_rangeBinder(&paLua::RegisterRanges);
paLuaBinder s_rectangleBinder(&paLua::RegisterRectangle);

}  // namespace

namespace paLua {

paLuaClassRecord* GetRangeRecord() { return &s_rangeRecord; }
paLuaClassRecord* Get2DRangeRecord() { return &s_2dRangeRecord; }
paLuaClassRecord* GetRectangleRecord() { return &s_rectangleRecord; }

CRectangle CheckRectangle(lua_State* state, int index) {
  return CheckCopy<CRectangle>(state, &s_rectangleRecord, index);
}

void PushRectangle(lua_State* state, const CRectangle& value) { Push(state, &s_rectangleRecord, value); }

void RegisterRanges(lua_State* state) {
  using paLuaMath::SetFunction;
  paLuaMath::BeginValueClass(state, &s_rangeRecord, "CRange", sizeof(CRange), alignof(CRange), 2,
                             GetValueCopy<CRange>, PushValueCopy<CRange>, ConstructRange);
  paLuaClassBuilder(state, &s_rangeRecord, nullptr)
      .AddFloat(offsetof(CRange, m_min), "min")
      .AddFloat(offsetof(CRange, m_max), "max");
  SetPropertyGetter(state, "average", RangeAverage);
  SetPropertyGetter(state, "diff", RangeDiff);
  SetFunction(state, "__tostring", RangeToString);
  SetFunction(state, "__add", RangeAdd);
  SetFunction(state, "__sub", RangeSubtract);
  SetFunction(state, "__mul", RangeMultiply);
  SetFunction(state, "contains", RangeContains);
  SetFunction(state, "getInterval", RangeGetInterval);
  SetFunction(state, "getIntervalClamped", RangeGetIntervalClamped);
  SetFunction(state, "clamp", RangeClamp);
  SetFunction(state, "blend", RangeBlend);
  paLuaMath::EndValueClass(state);

  paLuaMath::BeginValueClass(state, &s_2dRangeRecord, "C2DRange", sizeof(C2DRange), alignof(C2DRange), 4,
                             GetValueCopy<C2DRange>, PushValueCopy<C2DRange>, Construct2DRange);
  paLuaClassBuilder(state, &s_2dRangeRecord, nullptr)
      .AddFloat(offsetof(C2DRange, m_minX), "minX")
      .AddFloat(offsetof(C2DRange, m_minY), "minY")
      .AddFloat(offsetof(C2DRange, m_maxX), "maxX")
      .AddFloat(offsetof(C2DRange, m_maxY), "maxY");
  SetFunction(state, "contains", Range2DContains);
  SetFunction(state, "lerp", Range2DLerp);
  SetFunction(state, "munge", Range2DMunge);
  SetFunction(state, "__tostring", Range2DToString);
  paLuaMath::EndValueClass(state);
}

void RegisterRectangle(lua_State* state) {
  using paLuaMath::SetFunction;
  paLuaMath::BeginValueClass(state, &s_rectangleRecord, "CRectangle", sizeof(CRectangle), alignof(CRectangle), 2,
                             GetValueCopy<CRectangle>, PushValueCopy<CRectangle>, ConstructRectangle);
  paLuaClassBuilder(state, &s_rectangleRecord, nullptr)
      .AddProperty(offsetof(CRectangle, m_min), "min", GetCornerField, SetCornerField)
      .AddProperty(offsetof(CRectangle, m_max), "max", GetCornerField, SetCornerField);
  SetFunction(state, "set", RectangleSet);
  SetFunction(state, "clone", RectangleClone);
  SetFunction(state, "containsPoint", RectangleContainsPoint);
  SetFunction(state, "getCentre", RectangleGetCentre);
  SetFunction(state, "growBy", RectangleGrowBy);
  SetFunction(state, "GrowByXY", RectangleGrowByXY);
  SetFunction(state, "growFromCentre", RectangleGrowFromCentre);
  SetFunction(state, "scale", RectangleScale);
  SetFunction(state, "scale2", RectangleScale2);
  SetFunction(state, "translate", RectangleTranslate);
  SetFunction(state, "overlapsRect", RectangleOverlapsRect);
  SetFunction(state, "clampPoint", RectangleClampPoint);
  paLuaMath::EndValueClass(state);
}

}  // namespace paLua
