#include "engine/input/stick_pattern_tracker.h"

#include <cmath>
#include <lua.hpp>

#include "engine/input/input_action_types.h"
#include "engine/input/input_channels.h"
#include "engine/input/input_device.h"
#include "engine/luabind/lua_table.h"

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

// The distance between two angles in degrees, the short way round.
float AngleDistance(float a, float b) {
  const float d = std::fabs(a - b);
  return d > 180.0f ? 360.0f - d : d;
}

}  // namespace

paStickPatternTracker::Ring* paStickPatternTracker::FindRing(int32_t stick) {
  if (stick == kLeftStick) return &m_left;
  if (stick == kRightStick) return &m_right;
  return nullptr;
}

const paStickPatternTracker::Ring* paStickPatternTracker::FindRing(int32_t stick) const {
  return const_cast<paStickPatternTracker*>(this)->FindRing(stick);
}

paStickSample paStickPatternTracker::AddSample(int32_t stick, const paStickSample& previous, float x, float y,
                                               paTime time) {
  Ring* ring = FindRing(stick);
  if (!ring) return previous;
  const float magnitude = std::sqrt(x * x + y * y);
  // A stick near the centre records only as often as the interval allows, so
  // a resting or creeping stick does not flood the ring.
  if (!(magnitude >= m_inputDistanceThreshold) && time - previous.time < m_maxSampleInterval) return previous;

  float angle = std::atan2(x, y) * kDegreesPerRadian;
  if (angle < 0.0f) angle += 360.0f;
  // A tiny negative angle rounds to 360 once shifted: keep the range half-open.
  if (angle >= 360.0f) angle -= 360.0f;

  paStickSample& slot = ring->samples[ring->write];
  ring->write = (ring->write + 1) % kRingSize;
  if (ring->write == ring->oldest) ring->oldest = (ring->oldest + 1) % kRingSize;
  slot = {time, x, y, angle, magnitude};
  return slot;
}

void paStickPatternTracker::UpdateStick(const CInputDevice& device, int32_t stick, int32_t channelX,
                                        int32_t channelY) {
  const Ring& ring = *FindRing(stick);
  paStickSample previous;
  if (ring.write != ring.oldest) previous = ring.samples[(ring.write + kRingSize - 1) % kRingSize];

  // A pair waits until both of its axes have changed, or until the same axis
  // changes again; an axis that did not change keeps the previous sample's
  // value.
  float x = 0.0f, y = 0.0f;
  bool pendingX = true, pendingY = true;
  paTime pendingTime;
  for (const CInputDeviceEvent& event : device.GetEvents()) {
    const bool isX = event.channel == channelX;
    if (!isX && event.channel != channelY) continue;
    bool& pendingThis = isX ? pendingX : pendingY;
    bool& pendingOther = isX ? pendingY : pendingX;
    float& valueThis = isX ? x : y;
    if (pendingThis) {
      const float pairX = pendingX ? x : previous.x;
      const float pairY = pendingY ? y : previous.y;
      previous = AddSample(stick, previous, pairX, pairY, pendingTime);
      valueThis = event.value;
      pendingTime = event.eventTime;
      pendingThis = true;
      pendingOther = false;
    } else {
      valueThis = event.value;
      pendingTime = event.eventTime;
      pendingThis = true;
      if (pendingOther) {
        previous = AddSample(stick, previous, x, y, pendingTime);
        pendingX = pendingY = false;
      }
    }
  }
  if (pendingX || pendingY) {
    (void)AddSample(stick, previous, pendingX ? x : previous.x, pendingY ? y : previous.y, pendingTime);
  }
}

void paStickPatternTracker::Update(const CInputDevice& device) {
  UpdateStick(device, kLeftStick, static_cast<int32_t>(EGamepadChannel::LeftThumb_X),
              static_cast<int32_t>(EGamepadChannel::LeftThumb_Y));
  UpdateStick(device, kRightStick, static_cast<int32_t>(EGamepadChannel::RightThumb_X),
              static_cast<int32_t>(EGamepadChannel::RightThumb_Y));
}

bool paStickPatternTracker::Detect(int32_t stick, int32_t pattern, paTime window, paTime now) const {
  const Ring* ring = FindRing(stick);
  if (!ring || pattern < 0 || pattern >= kRuleCount) return false;
  const paStickPatternRule& rule = m_rules[pattern];
  const paTime cutOff = now - window;
  bool started = false;
  for (int32_t i = ring->oldest; i != ring->write; i = (i + 1) % kRingSize) {
    const paStickSample& sample = ring->samples[i];
    if (sample.time < cutOff) continue;
    if (rule.minMagnitude >= sample.magnitude) {
      started = false;
      continue;
    }
    if (AngleDistance(sample.angle, rule.degreesStart) <= rule.degreesStartTolerance) {
      started = true;
    } else if (!started) {
      continue;
    }
    if (i != ring->oldest) {
      // The sense of the move from the sample before in the ring; equal
      // angles count as anticlockwise. A move across 0 degrees reads as the
      // other sense, which the end check below still sees.
      const paStickSample& before = ring->samples[(i + kRingSize - 1) % kRingSize];
      const bool clockwise = sample.angle > before.angle;
      if (clockwise != rule.clockwise) started = false;
      if (AngleDistance(sample.angle, rule.degreesEnd) <= rule.degreesEndTolerance) return true;
    }
  }
  return false;
}

namespace {

// entry[name]: absent reads as 0 (false); a value of another type is a Lua
// error naming the pattern and the field.
float ReadRuleNumber(lua_State* state, int entryIndex, int32_t pattern, const char* name) {
  lua_getfield(state, entryIndex, name);
  float value = 0.0f;
  if (!lua_isnil(state, -1)) {
    if (!lua_isnumber(state, -1)) {
      luaL_error(state, "stick pattern rules: pattern %d: '%s': number expected, got %s", pattern, name,
                 luaL_typename(state, -1));
    }
    value = static_cast<float>(lua_tonumber(state, -1));
  }
  lua_pop(state, 1);
  return value;
}

bool ReadRuleFlag(lua_State* state, int entryIndex, int32_t pattern, const char* name) {
  lua_getfield(state, entryIndex, name);
  bool value = false;
  if (!lua_isnil(state, -1)) {
    if (!lua_isboolean(state, -1)) {
      luaL_error(state, "stick pattern rules: pattern %d: '%s': boolean expected, got %s", pattern, name,
                 luaL_typename(state, -1));
    }
    value = lua_toboolean(state, -1) != 0;
  }
  lua_pop(state, 1);
  return value;
}

void ReadRuleEntry(lua_State* state, void* user) {
  auto& tracker = *static_cast<paStickPatternTracker*>(user);
  const int entryIndex = lua_gettop(state);
  const int32_t pattern =
      paLua::CheckInputEnum(state, paLua::GetStickPatternRecord(), entryIndex - 1, paStickPatternTracker::kRuleCount);
  if (!lua_istable(state, entryIndex)) {
    luaL_error(state, "stick pattern rules: pattern %d: table expected, got %s", pattern,
               luaL_typename(state, entryIndex));
  }
  paStickPatternRule rule;
  rule.minMagnitude = ReadRuleNumber(state, entryIndex, pattern, "minMagnitude");
  rule.degreesStart = ReadRuleNumber(state, entryIndex, pattern, "degreesStart");
  rule.degreesEnd = ReadRuleNumber(state, entryIndex, pattern, "degreesEnd");
  rule.degreesStartTolerance = ReadRuleNumber(state, entryIndex, pattern, "degreesStartTolerance");
  rule.degreesEndTolerance = ReadRuleNumber(state, entryIndex, pattern, "degreesEndTolerance");
  rule.clockwise = ReadRuleFlag(state, entryIndex, pattern, "clockwise");
  (void)tracker.SetRule(pattern, rule);
}

}  // namespace

void paStickPatternTracker::SetRules(lua_State* state, int index) {
  if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(state) + index + 1;
  luaL_checkstack(state, 8, "stick pattern rules");
  if (!lua_istable(state, index)) {
    if (!luaL_getmetafield(state, index, "__pairs")) {
      luaL_error(state, "stick pattern rules: table expected, got %s", luaL_typename(state, index));
    }
    lua_pop(state, 1);
  }
  paLuaTable(state, index).ForEachPair(&ReadRuleEntry, this);
}

bool paStickPatternTracker::SetRule(int32_t pattern, const paStickPatternRule& rule) {
  if (pattern < 0 || pattern >= kRuleCount) return false;
  m_rules[pattern] = rule;
  return true;
}

const paStickPatternRule* paStickPatternTracker::GetRule(int32_t pattern) const {
  return pattern >= 0 && pattern < kRuleCount ? &m_rules[pattern] : nullptr;
}

void paStickPatternTracker::SetMaxSampleInterval(paTime interval) { m_maxSampleInterval = interval; }

void paStickPatternTracker::SetInputDistanceThreshold(float threshold) { m_inputDistanceThreshold = threshold; }

int32_t paStickPatternTracker::GetSampleCount(int32_t stick) const {
  const Ring* ring = FindRing(stick);
  return ring ? (ring->write - ring->oldest + kRingSize) % kRingSize : 0;
}

const paStickSample* paStickPatternTracker::GetSample(int32_t stick, int32_t index) const {
  const Ring* ring = FindRing(stick);
  if (!ring || index < 0 || index >= GetSampleCount(stick)) return nullptr;
  return &ring->samples[(ring->oldest + index) % kRingSize];
}

void paStickPatternTracker::Reset() {
  m_left.write = m_left.oldest = 0;
  m_right.write = m_right.oldest = 0;
}
