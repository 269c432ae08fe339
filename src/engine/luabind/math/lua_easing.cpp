#include "engine/luabind/math/lua_easing.h"

#include <cstdint>
#include <lua.hpp>
#include <optional>

#include "engine/core/math/curves/easing.h"
#include "engine/core/math/eight_way_direction.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_math_stack.h"
#include "engine/luabind/lua_namespace_table.h"
#include "engine/luabind/types/enum_binder.h"

namespace {

constinit paLuaClassRecord s_easingTypeRecord;
constinit paLuaClassRecord s_directionRecord;

// lua_EasingFunction(type, t, start, change [, duration]): the duration is 1
// when absent or nil. paEase has no curve outside the enumeration (and stops
// there), so a type outside it is the argument error.
float EasingFunction(lua_State* state, EEasingType type, float t, float start, float change,
                     std::optional<float> duration) {
  const auto value = static_cast<int32_t>(type);
  if (value < 0 || value >= static_cast<int32_t>(EEasingType::Count)) {
    luaL_argerror(state, 1, lua_pushfstring(state, "no easing curve %d", static_cast<int>(value)));
  }
  return paEase(type, t, start, change, duration.value_or(1.0f));
}

paLuaBinder s_easingBinder(&paLua::RegisterEasingAndDirections);

}  // namespace

namespace paLua {

paLuaClassRecord* GetEasingTypeRecord() { return &s_easingTypeRecord; }
paLuaClassRecord* GetEightWayDirectionRecord() { return &s_directionRecord; }

void RegisterEasingAndDirections(lua_State* state) {
  EnumClass(state, &s_easingTypeRecord, "EEasingType")
      .Add(EEasingType::Linear, "Linear")
      .Add(EEasingType::SineOut, "SineOut")
      .Add(EEasingType::QuadraticOut, "QuadraticOut")
      .Add(EEasingType::QuadraticIn, "QuadraticIn")
      .Add(EEasingType::QuadraticInOut, "QuadraticInOut")
      .Add(EEasingType::QuintIn, "QuintIn")
      .Add(EEasingType::QuintOut, "QuintOut")
      .Add(EEasingType::SeptOut, "SeptOut")
      .Add(EEasingType::DecOut, "DecOut")
      .Add(EEasingType::CubicOut, "CubicOut")
      .Add(EEasingType::BounceOut, "BounceOut")
      .Add(EEasingType::BounceIn, "BounceIn")
      .Add(EEasingType::BounceInOut, "BounceInOut")
      .Add(EEasingType::BackOut, "BackOut")
      .Add(EEasingType::BackIn, "BackIn")
      .Add(EEasingType::BackInOut, "BackInOut")
      .Add(EEasingType::ExpoOut, "ExpoOut")
      .Add(EEasingType::ExpoIn, "ExpoIn")
      .Add(EEasingType::ElasticOut, "ElasticOut")
      .Add(EEasingType::ElasticIn, "ElasticIn")
      .End(EEasingType::Count);

  EnumClass(state, &s_directionRecord, "EEightWayDirection")
      .Add(EEightWayDirection::Up, "Up")
      .Add(EEightWayDirection::UpLeft, "Up_Left")
      .Add(EEightWayDirection::UpRight, "Up_Right")
      .Add(EEightWayDirection::Left, "Left")
      .Add(EEightWayDirection::Right, "Right")
      .Add(EEightWayDirection::DownLeft, "Down_Left")
      .Add(EEightWayDirection::DownRight, "Down_Right")
      .Add(EEightWayDirection::Down, "Down")
      .End(EEightWayDirection::Count);

  PushNamespaceTable(state, "EasingFunctions");
  Namespace(state).Function<&EasingFunction>("lua_EasingFunction");
  lua_pop(state, 1);

  PushNamespaceTable(state, "EightWayDirection");
  Namespace(state).Function<&paEightWayDirectionFromAngle>("fromAngle");
  lua_pop(state, 1);
}

}  // namespace paLua
