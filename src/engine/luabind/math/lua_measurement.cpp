#include "engine/luabind/math/lua_measurement.h"

#include <cstdint>
#include <lua.hpp>

#include "engine/core/math/measurement.h"
#include "engine/core/math/perlin_noise.h"
#include "engine/core/text/fixed_string.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_namespace_table.h"

namespace {

// The printed forms take an integer (a number truncated toward zero; the
// argument error naming a number otherwise) and answer the text.
template <paFixedStringBase& (*Print)(paFixedStringBase&, int32_t)>
int PrintFunction(lua_State* state) {
  const auto value = static_cast<int32_t>(luaL_checkinteger(state, 1));
  paFixedString text;
  Print(text, value);
  lua_pushlstring(state, text.GetText(), static_cast<size_t>(text.GetLength()));
  return 1;
}

paLuaBinder s_measurementBinder(&paLua::RegisterMeasurementAndNoise);

}  // namespace

namespace paLua {

void RegisterMeasurementAndNoise(lua_State* state) {
  PushNamespaceTable(state, "NMeasurement");
  Namespace(state)
      .Function<&paCentimetresToInches>("CMsToInches")
      .Function<&paKilogramsToPounds>("KGsToPounds")
      .Function<&paCelsiusToFahrenheit>("CelciusToFahrenheit")
      .Function<&paKilometresPerHourToMilesPerHour>("KMHToMPH")
      .Function("PrintHeightInCMs", &PrintFunction<&paPrintHeightInCentimetres>)
      .Function("PrintWeightInKGs", &PrintFunction<&paPrintWeightInKilograms>)
      .Function("PrintHeightInFeet", &PrintFunction<&paPrintHeightInFeet>)
      .Function("PrintWeightInPounds", &PrintFunction<&paPrintWeightInPounds>);
  lua_pop(state, 1);

  // "noise3" makes no objects: scripts call noise3.sample(x, y, z).
  PushNamespaceTable(state, "noise3");
  Namespace(state).Function<&paPerlinNoise3>("sample");
  lua_pop(state, 1);
}

}  // namespace paLua
