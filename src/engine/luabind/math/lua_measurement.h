#pragma once

struct lua_State;

// Two small script services: the namespace "NMeasurement" (conversions and
// printed forms of heights, weights, temperatures and speeds) and "noise3"
// (three-dimensional gradient noise).
namespace paLua {

// Registers both in the namespace table on the stack top ("NMeasurement"
// is made there when absent).
void RegisterMeasurementAndNoise(lua_State* state);

}  // namespace paLua
