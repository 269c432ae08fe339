#include "engine/luabind/math/lua_measurement.h"

#include <cstdint>
#include <lua.hpp>

#include "engine/core/math/measurement.h"
#include "engine/core/math/perlin_noise.h"
#include "engine/core/text/fixed_string.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_namespace_table.h"

namespace {

// The printed forms of a whole number (a number is truncated toward zero).
template <paFixedStringBase& (*Print)(paFixedStringBase&, int32_t)>
paFixedString PrintText(int32_t value) {
  paFixedString text;
  Print(text, value);
  return text;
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
      .Function<&PrintText<&paPrintHeightInCentimetres>>("PrintHeightInCMs")
      .Function<&PrintText<&paPrintWeightInKilograms>>("PrintWeightInKGs")
      .Function<&PrintText<&paPrintHeightInFeet>>("PrintHeightInFeet")
      .Function<&PrintText<&paPrintWeightInPounds>>("PrintWeightInPounds");
  lua_pop(state, 1);

  // "noise3" makes no objects: scripts call noise3.sample(x, y, z).
  PushNamespaceTable(state, "noise3");
  Namespace(state).Function<&paPerlinNoise3>("sample");
  lua_pop(state, 1);
}

}  // namespace paLua
