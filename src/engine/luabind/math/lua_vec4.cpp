#include "engine/luabind/math/lua_vec4.h"

#include <cmath>
#include <cstdlib>
#include <lua.hpp>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/math/lua_math_support.h"
#include "engine/luabind/math/lua_value_class.h"
#include "engine/luabind/math/lua_vec3.h"

using paLuaMathValue::CheckFloat;
using paLuaMathValue::PushFloat;
using paLuaMath::SetFunction;
using paLuaMathValue::SetPropertyGetter;

namespace {

constinit paLuaClassRecord s_vec4Record;
constinit paLuaClassRecord s_matrixRecord;

constexpr int32_t kMatrixGroups = 4;

paVec4 Check(lua_State* state, int index) { return paLua::CheckVec4(state, index); }
void Push(lua_State* state, const paVec4& value) { paLua::PushVec4(state, value); }

// ---------------------------------------------------------------------------
// vec4

void ConstructVec4(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  const paVec4 value = {CheckFloat(state, first), CheckFloat(state, first + 1), CheckFloat(state, first + 2),
                        CheckFloat(state, first + 3)};
  memcpy(storage, &value, sizeof(value));
}

int GetX(lua_State* state) {
  PushFloat(state, Check(state, 1).x);
  return 1;
}

int GetY(lua_State* state) {
  PushFloat(state, Check(state, 1).y);
  return 1;
}

int GetZ(lua_State* state) {
  PushFloat(state, Check(state, 1).z);
  return 1;
}

int GetW(lua_State* state) {
  PushFloat(state, Check(state, 1).w);
  return 1;
}

int Add(lua_State* state) {
  const paVec4 a = Check(state, 1);
  Push(state, a + Check(state, 2));
  return 1;
}

int Subtract(lua_State* state) {
  const paVec4 a = Check(state, 1);
  Push(state, a - Check(state, 2));
  return 1;
}

int Multiply(lua_State* state) {
  const paVec4 v = Check(state, 1);
  Push(state, v * CheckFloat(state, 2));
  return 1;
}

int Divide(lua_State* state) {
  const paVec4 v = Check(state, 1);
  Push(state, v / CheckFloat(state, 2));
  return 1;
}

int ToString(lua_State* state) {
  const paVec4 v = Check(state, 1);
  paLuaMath::PushFormat(state, "%.3f, %.3f, %.3f, %.3f", static_cast<double>(v.x), static_cast<double>(v.y),
                        static_cast<double>(v.z), static_cast<double>(v.w));
  return 1;
}

// "x, y, z, w", split at the first three commas; fewer commas (or a value
// that is not text) give nil. A comma cannot continue a number, so each part
// is read in place.
int FromString(lua_State* state) {
  const char* parts[4] = {lua_isstring(state, 1) ? lua_tostring(state, 1) : nullptr, nullptr, nullptr, nullptr};
  for (int i = 1; i < 4 && parts[i - 1]; ++i) {
    const char* comma = strchr(parts[i - 1], ',');
    parts[i] = comma ? comma + 1 : nullptr;
  }
  if (!parts[3]) {
    lua_pushnil(state);
    return 1;
  }
  Push(state, {static_cast<float>(atof(parts[0])), static_cast<float>(atof(parts[1])),
               static_cast<float>(atof(parts[2])), static_cast<float>(atof(parts[3]))});
  return 1;
}

// The fourth lane of the vec3 is 0, as in every vec3 built from components.
int ToVec3(lua_State* state) {
  const paVec4 v = Check(state, 1);
  paLua::PushVec3(state, {v.x, v.y, v.z, 0.0f});
  return 1;
}

int Lerp(lua_State* state) {
  const float t = CheckFloat(state, 1);
  const paVec4 a = Check(state, 2);
  const paVec4 b = Check(state, 3);
  Push(state, a + (b - a) * t);
  return 1;
}

int Normalize(lua_State* state) {
  const paVec4 v = Check(state, 1);
  Push(state, v / std::sqrt(v.Dot(v)));
  return 1;
}

// ---------------------------------------------------------------------------
// mat4

void ConstructMatrix(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  paMatrix value;
  for (int32_t i = 0; i < kMatrixGroups; ++i) value.m_rows[i] = Check(state, first + i);
  memcpy(storage, &value, sizeof(value));
}

// A group index argument: 0 to 3, else the Lua argument error.
int32_t CheckGroupIndex(lua_State* state, int index) {
  const lua_Integer group = luaL_checkinteger(state, index);
  luaL_argcheck(state, group >= 0 && group < kMatrixGroups, index, "column index must be 0 to 3");
  return static_cast<int32_t>(group);
}

int MulVec4(lua_State* state) {
  const paMatrix m = paLua::CheckMatrix(state, 1);
  const paVec4 v = Check(state, 2);
  Push(state, m.m_rows[0] * v.x + m.m_rows[1] * v.y + m.m_rows[2] * v.z + m.m_rows[3] * v.w);
  return 1;
}

// b·a: b applied first, then a.
int MulMatrix4(lua_State* state) {
  const paMatrix a = paLua::CheckMatrix(state, 1);
  const paMatrix b = paLua::CheckMatrix(state, 2);
  paMatrix out;
  a.Multiply(out, b);
  paLua::PushMatrix(state, out);
  return 1;
}

int PushGroup(lua_State* state, int32_t group) {
  const paMatrix m = paLua::CheckMatrix(state, 1);
  Push(state, m.m_rows[group]);
  return 1;
}

int GetCol(lua_State* state) {
  const int32_t group = CheckGroupIndex(state, 2);
  return PushGroup(state, group);
}

template <int32_t Group>
int GetColFixed(lua_State* state) {
  return PushGroup(state, Group);
}

// The fourth lane of the vec3 is 0, as in every vec3 built from components.
int GetTranslation(lua_State* state) {
  const paMatrix m = paLua::CheckMatrix(state, 1);
  const paVec4& t = m.m_rows[3];
  paLua::PushVec3(state, {t.x, t.y, t.z, 0.0f});
  return 1;
}

// Changes the matrix in place and answers a copy of it.
int SetGroup(lua_State* state, int32_t group, int valueIndex) {
  paMatrix* m = paLua::CheckMatrixInPlace(state, 1);
  m->m_rows[group] = Check(state, valueIndex);
  paLua::PushMatrix(state, *m);
  return 1;
}

int SetCol(lua_State* state) {
  paLua::CheckMatrixInPlace(state, 1);
  const int32_t group = CheckGroupIndex(state, 2);
  return SetGroup(state, group, 3);
}

template <int32_t Group>
int SetColFixed(lua_State* state) {
  return SetGroup(state, Group, 2);
}

int SetTranslation(lua_State* state) {
  paMatrix* m = paLua::CheckMatrixInPlace(state, 1);
  const paVec3 t = paLua::CheckVec3(state, 2);
  m->m_rows[3].x = t.x;
  m->m_rows[3].y = t.y;
  m->m_rows[3].z = t.z;
  paLua::PushMatrix(state, *m);
  return 1;
}

paLuaBinder s_vec4Binder(&paLua::RegisterVec4AndMatrix);

}  // namespace

namespace paLua {

paLuaClassRecord* GetVec4Record() { return &s_vec4Record; }

paVec4 CheckVec4(lua_State* state, int index) { return paLuaMathValue::CheckValue<paVec4>(state, &s_vec4Record, index); }

void PushVec4(lua_State* state, const paVec4& value) { paLuaMathValue::PushValue(state, &s_vec4Record, value); }

paLuaClassRecord* GetMatrixRecord() { return &s_matrixRecord; }

paMatrix CheckMatrix(lua_State* state, int index) {
  return paLuaMathValue::CheckValue<paMatrix>(state, &s_matrixRecord, index);
}

paMatrix* CheckMatrixInPlace(lua_State* state, int index) {
  return static_cast<paMatrix*>(CheckObject(state, &s_matrixRecord, index));
}

void PushMatrix(lua_State* state, const paMatrix& value) { paLuaMathValue::PushValue(state, &s_matrixRecord, value); }

void RegisterVec4AndMatrix(lua_State* state) {
  paLuaMathValue::BeginValueClass<paMatrix>(state, &s_matrixRecord, "mat4", 4, ConstructMatrix);
  SetFunction(state, "mulVec4", MulVec4);
  SetFunction(state, "mulMatrix4", MulMatrix4);
  SetFunction(state, "getCol", GetCol);
  SetFunction(state, "getCol0", GetColFixed<0>);
  SetFunction(state, "getCol1", GetColFixed<1>);
  SetFunction(state, "getCol2", GetColFixed<2>);
  SetFunction(state, "getCol3", GetColFixed<3>);
  SetFunction(state, "getTranslation", GetTranslation);
  SetFunction(state, "setCol", SetCol);
  SetFunction(state, "setCol0", SetColFixed<0>);
  SetFunction(state, "setCol1", SetColFixed<1>);
  SetFunction(state, "setCol2", SetColFixed<2>);
  SetFunction(state, "setCol3", SetColFixed<3>);
  SetFunction(state, "setTranslation", SetTranslation);
  paLuaMath::EndValueClass(state);

  paLuaMathValue::BeginValueClass<paVec4>(state, &s_vec4Record, "vec4", 4, ConstructVec4);
  SetPropertyGetter(state, "x", GetX);
  SetPropertyGetter(state, "y", GetY);
  SetPropertyGetter(state, "z", GetZ);
  SetPropertyGetter(state, "w", GetW);
  SetFunction(state, "__add", Add);
  SetFunction(state, "__sub", Subtract);
  SetFunction(state, "__mul", Multiply);
  SetFunction(state, "__div", Divide);
  SetFunction(state, "__tostring", ToString);
  SetFunction(state, "__towatch", ToString);
  SetFunction(state, "__fromstring", FromString);
  SetFunction(state, "tovec3", ToVec3);
  const struct {
    const char* name;
    paVec4 value;
  } constants[] = {
      {"Zero", {0.0f, 0.0f, 0.0f, 0.0f}},      {"One", {1.0f, 1.0f, 1.0f, 1.0f}},
      {"XAxis", {1.0f, 0.0f, 0.0f, 0.0f}},     {"YAxis", {0.0f, 1.0f, 0.0f, 0.0f}},
      {"ZAxis", {0.0f, 0.0f, 1.0f, 0.0f}},     {"WAxis", {0.0f, 0.0f, 0.0f, 1.0f}},
      {"NegXAxis", {-1.0f, 0.0f, 0.0f, 0.0f}}, {"NegYAxis", {0.0f, -1.0f, 0.0f, 0.0f}},
      {"NegZAxis", {0.0f, 0.0f, -1.0f, 0.0f}}, {"NegWAxis", {0.0f, 0.0f, 0.0f, -1.0f}},
  };
  for (const auto& constant : constants) {
    PushVec4(state, constant.value);
    paLuaMath::SetConstant(state, constant.name);
  }
  paLuaMath::EndValueClass(state);

  SetFunction(state, "lerp4", Lerp);
  SetFunction(state, "normalize4", Normalize);
}

}  // namespace paLua
