#include "engine/luabind/math/lua_regression.h"

#include <lua.hpp>

#include "engine/core/math/curves/linear_regression.h"
#include "engine/core/math/curves/magic_spline.h"
#include "engine/core/runtime/time.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_math_stack.h"

namespace {

constinit paLuaClassRecord s_regressionRecord;
constinit paLuaClassRecord s_splineRecord;

// Debug drawing is absent from this build; the time is still checked.
void DebugRender(CMagicSpline&, paTime) {}

paLuaBinder s_regressionBinder(&paLua::RegisterRegressionAndSpline);

}  // namespace

namespace paLua {

paLuaClassRecord* GetLinearRegressionRecord() { return &s_regressionRecord; }
paLuaClassRecord* GetMagicSplineRecord() { return &s_splineRecord; }

void RegisterRegressionAndSpline(lua_State* state) {
  OwnedClass<CLinearRegression>(state, &s_regressionRecord, "CLinearRegression")
      .Method<&CLinearRegression::AddPoint>("addPoint")
      .Method<&CLinearRegression::Calculate>("calculate")
      .Method<&CLinearRegression::EstimateY>("estimateY")
      .Method<&CLinearRegression::GetOffset>("getOffset")
      .Method<&CLinearRegression::GetMultiplier>("getMultiplier")
      .Property<&CLinearRegression::IsValid>("valid")
      .End();

  ReferenceClass<CMagicSpline>(state, &s_splineRecord, "CMagicSpline")
      .Method<&DebugRender>("debugRender")
      .End();
}

}  // namespace paLua
