#include "engine/luabind/math/lua_quat.h"

#include <lua.hpp>

#include "engine/core/math/quat.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_math_stack.h"
#include "engine/luabind/math/lua_value_class.h"

namespace {

constinit paLuaClassRecord s_quatRecord;

// The overloads the script names pick.
constexpr paQuat (paQuat::*kMultiply)(const paQuat&) const = &paQuat::operator*;
constexpr paQuat (paQuat::*kSubtract)(const paQuat&) const = &paQuat::operator-;

int ToString(lua_State* state) {
  const paQuat q = paLua::CheckQuat(state, 1);
  paLua::PushFormatted(state, "%.3f, %.3f %.3f %.3f", static_cast<double>(q.x), static_cast<double>(q.y),
                       static_cast<double>(q.z), static_cast<double>(q.w));
  return 1;
}

paLuaBinder s_quatBinder(&paLua::RegisterQuat);

}  // namespace

namespace paLua {

paLuaClassRecord* GetQuatRecord() { return &s_quatRecord; }

paQuat CheckQuat(lua_State* state, int index) { return paLuaStack<paQuat>::Get(state, index); }

void PushQuat(lua_State* state, const paQuat& value) { paLuaStack<paQuat>::Push(state, value); }

void RegisterQuat(lua_State* state) {
  paLua::ValueClass<paQuat>(state, &s_quatRecord, "quat")
      .Constructor<float, float, float, float>()
      .Collector()
      .FieldReadOnly<&paQuat::x>("x")
      .FieldReadOnly<&paQuat::y>("y")
      .FieldReadOnly<&paQuat::z>("z")
      .FieldReadOnly<&paQuat::w>("w")
      .Property<&paQuat::At>("at")
      .Property<&paQuat::Up>("up")
      .Property<&paQuat::Sideways>("sideways")
      .Method<&paQuat::At>("tovec3")
      .Method<&paQuat::GroundHeading>("tovec2")
      .Method<&paQuat::Rotate>("transform")
      .Method<&paQuat::Rotate>("rotate")
      .Method<&paQuat::Conjugate>("conj")
      .Function<&paQuat::FromAxisAngle>("fromAxisRot")
      .Function<&paQuat::FromEulerRadians>("fromEuler")
      .Function<&paQuat::FromEulerDegrees>("fromEulerDeg")
      .Method<&paQuat::ToEulerAngles>("toEuler")
      .Function<&paQuat::RotationXDegrees>("rotationX")
      .Function<&paQuat::RotationYDegrees>("rotationY")
      .Function<&paQuat::RotationZDegrees>("rotationZ")
      .Function<&paQuat::FromDir2>("fromDir2")
      .Function<&paQuat::RotateByDir2>("rotateByDir2")
      .Function<&paQuat::FromRows>("fromSuppliedMatrix3")
      .Metamethod<kMultiply>("__mul")
      .Metamethod<&paQuat::operator+>("__add")
      .Metamethod<kSubtract>("__sub")
      .Metamethod<&paQuat::BitwiseEquals>("__eq")
      .Metamethod("__tostring", ToString)
      .Method<&paQuat::ApproxEquals>("approxEq")
      .Constant("Identity", paQuat::Identity())
      .NamespaceFunction<&paQuat::Normalised>("normalizeQ")
      .NamespaceFunction<&paQuat::Rotate>("rotateQ")
      .NamespaceFunction<&paQuat::Lerp>("lerpQ")
      .NamespaceFunction<&paQuat::Slerp>("slerpQ")
      .NamespaceFunction<&paQuat::AxisAngleBetween>("getAxisAngleBetween")
      .End();
}

}  // namespace paLua
