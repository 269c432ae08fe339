#include "engine/luabind/math/lua_vec4.h"

#include <cstdint>
#include <lua.hpp>
#include <new>
#include <optional>

#include "engine/core/math/matrix.h"
#include "engine/core/math/vec3.h"
#include "engine/core/math/vec4.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_math_stack.h"
#include "engine/luabind/math/lua_value_class.h"

namespace {

constinit paLuaClassRecord s_vec4Record;
constinit paLuaClassRecord s_matrixRecord;

// A column (row group) index argument of mat4: 0 to 3.
struct MatrixGroup {
  int32_t m_index = 0;
};

}  // namespace

// Any other integer is the argument error scripts know.
template <>
struct paLuaStack<MatrixGroup> {
  static MatrixGroup Get(lua_State* state, int index) {
    const lua_Integer group = luaL_checkinteger(state, index);
    luaL_argcheck(state, group >= 0 && group < 4, index, "column index must be 0 to 3");
    return {static_cast<int32_t>(group)};
  }
};

namespace {

// The overloads the script names pick.
constexpr paVec4 (paVec4::*kSubtract)(const paVec4&) const = &paVec4::operator-;
constexpr paVec4 (paVec4::*kScale)(float) const = &paVec4::operator*;

// ---------------------------------------------------------------------------
// vec4

int ToString(lua_State* state) {
  const paVec4 v = paLua::CheckVec4(state, 1);
  paLua::PushFormatted(state, "%.3f, %.3f, %.3f, %.3f", static_cast<double>(v.x), static_cast<double>(v.y),
                       static_cast<double>(v.z), static_cast<double>(v.w));
  return 1;
}

// A value that is not text reads as nil.
std::optional<paVec4> FromString(paLuaTextOrNull text) { return paVec4::FromText(text.m_text); }

// ---------------------------------------------------------------------------
// mat4

void ConstructMatrix(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  paMatrix value;
  for (int32_t i = 0; i < 4; ++i) value.m_rows[i] = paLuaStack<paVec4>::Get(state, first + i);
  ::new (storage) paMatrix(value);
}

// mulMatrix4(a, b) is b·a: b applied first, then a.
paMatrix MulMatrix4(const paMatrix& a, const paMatrix& b) { return b * a; }

paVec4 GetColumn(const paMatrix& m, MatrixGroup group) { return m.m_rows[group.m_index]; }

template <int32_t Group>
paVec4 GetColumnAt(const paMatrix& m) {
  return m.m_rows[Group];
}

// The setters change the matrix in its userdata and answer a copy of it.
paMatrix SetColumn(paMatrix& m, MatrixGroup group, const paVec4& value) {
  m.m_rows[group.m_index] = value;
  return m;
}

template <int32_t Group>
paMatrix SetColumnAt(paMatrix& m, const paVec4& value) {
  m.m_rows[Group] = value;
  return m;
}

paMatrix SetTranslation(paMatrix& m, const paVec3& t) {
  m.SetTranslation(t);
  return m;
}

paLuaBinder s_vec4Binder(&paLua::RegisterVec4AndMatrix);

}  // namespace

namespace paLua {

paLuaClassRecord* GetVec4Record() { return &s_vec4Record; }

paVec4 CheckVec4(lua_State* state, int index) { return paLuaStack<paVec4>::Get(state, index); }

void PushVec4(lua_State* state, const paVec4& value) { paLuaStack<paVec4>::Push(state, value); }

paLuaClassRecord* GetMatrixRecord() { return &s_matrixRecord; }

paMatrix CheckMatrix(lua_State* state, int index) { return paLuaStack<paMatrix>::Get(state, index); }

paMatrix* CheckMatrixInPlace(lua_State* state, int index) { return paLuaStack<paMatrix*>::Get(state, index); }

void PushMatrix(lua_State* state, const paMatrix& value) { paLuaStack<paMatrix>::Push(state, value); }

void RegisterVec4AndMatrix(lua_State* state) {
  paLua::ValueClass<paMatrix>(state, &s_matrixRecord, "mat4")
      .Construct(&ConstructMatrix, 4)
      .Collector()
      .IdentityEq()
      .Method<&paMatrix::Transform>("mulVec4")
      .Function<&MulMatrix4>("mulMatrix4")
      .Method<&GetColumn>("getCol")
      .Method<&GetColumnAt<0>>("getCol0")
      .Method<&GetColumnAt<1>>("getCol1")
      .Method<&GetColumnAt<2>>("getCol2")
      .Method<&GetColumnAt<3>>("getCol3")
      .Method<&paMatrix::GetTranslation>("getTranslation")
      .Method<&SetColumn>("setCol")
      .Method<&SetColumnAt<0>>("setCol0")
      .Method<&SetColumnAt<1>>("setCol1")
      .Method<&SetColumnAt<2>>("setCol2")
      .Method<&SetColumnAt<3>>("setCol3")
      .Method<&SetTranslation>("setTranslation")
      .End();

  paLua::ValueClass<paVec4>(state, &s_vec4Record, "vec4")
      .Constructor<float, float, float, float>()
      .Collector()
      .IdentityEq()
      .FieldReadOnly<&paVec4::x>("x")
      .FieldReadOnly<&paVec4::y>("y")
      .FieldReadOnly<&paVec4::z>("z")
      .FieldReadOnly<&paVec4::w>("w")
      .Metamethod<&paVec4::operator+>("__add")
      .Metamethod<kSubtract>("__sub")
      .Metamethod<kScale>("__mul")
      .Metamethod<&paVec4::operator/>("__div")
      .Metamethod("__tostring", ToString)
      .Metamethod("__towatch", ToString)
      .Function<&FromString>("__fromstring")
      .Method<&paVec4::Xyz>("tovec3")
      .Constant("Zero", paVec4{0.0f, 0.0f, 0.0f, 0.0f})
      .Constant("One", paVec4{1.0f, 1.0f, 1.0f, 1.0f})
      .Constant("XAxis", paVec4{1.0f, 0.0f, 0.0f, 0.0f})
      .Constant("YAxis", paVec4{0.0f, 1.0f, 0.0f, 0.0f})
      .Constant("ZAxis", paVec4{0.0f, 0.0f, 1.0f, 0.0f})
      .Constant("WAxis", paVec4{0.0f, 0.0f, 0.0f, 1.0f})
      .Constant("NegXAxis", paVec4{-1.0f, 0.0f, 0.0f, 0.0f})
      .Constant("NegYAxis", paVec4{0.0f, -1.0f, 0.0f, 0.0f})
      .Constant("NegZAxis", paVec4{0.0f, 0.0f, -1.0f, 0.0f})
      .Constant("NegWAxis", paVec4{0.0f, 0.0f, 0.0f, -1.0f})
      .NamespaceFunction<&paVec4::Lerp>("lerp4")
      .NamespaceFunction<&paVec4::Normalised>("normalize4")
      .End();
}

}  // namespace paLua
