#include "engine/input/fling_detector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <lua.hpp>

#include "engine/input/input_action_types.h"
#include "engine/input/input_channels.h"
#include "engine/input/input_device.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_table.h"
#include "engine/luabind/math/lua_math_stack.h"

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

// The angle in degrees between two directions given as unit vectors; the
// product is clamped so that rounding never leaves acos's domain.
float AngleBetweenUnits(const paVec2& a, const paVec2& b) {
  return std::acos(std::clamp(a.Dot(b), -1.0f, 1.0f)) * kDegreesPerRadian;
}

}  // namespace

CFlingDetector::CFlingDetector() { Reset(); }

void CFlingDetector::Reset() {
  for (int32_t k = 0; k < kPointerCount; ++k) {
    m_summaries[k] = CFlingSummary{};
    m_tracks[k].Clear();
  }
}

void CFlingDetector::Update(const CInputDevice& device, paTime dt) {
  m_clock += dt;
  const float seconds = static_cast<float>(dt.ToSeconds());
  switch (device.GetType()) {
    case EDeviceType::Mouse:
      if (device.IsEnabled() && device.GetChannel(paMouseChannel::Left) != 0.0f) {
        AddSample(0, device.GetChannel(paMouseChannel::X), device.GetChannel(paMouseChannel::Y), seconds);
      } else if (!m_tracks[0].IsEmpty()) {
        Finish(0);
      }
      break;
    case EDeviceType::Touch:
      for (int32_t k = 0; k < kPointerCount; ++k) {
        const bool enabled = device.IsEnabled();
        const float x = enabled ? device.GetChannel(3 * k) : 0.0f;
        const float y = enabled ? device.GetChannel(3 * k + 1) : 0.0f;
        const float pressed = enabled ? device.GetChannel(3 * k + 2) : 0.0f;
        if (pressed != 0.0f) {
          AddSample(k, x, y, seconds);
        } else if (!m_tracks[k].IsEmpty()) {
          // A finger's lift reports where it left the screen.
          AddSample(k, x, y, seconds);
          Finish(k);
        }
      }
      break;
    default:
      break;
  }
}

void CFlingDetector::AddSample(int32_t pointer, float x, float y, float dt) {
  paVector<Sample>& track = m_tracks[pointer];
  const paVec2 point{x, y};
  if (track.GetCount() == 1) {
    // A path starts only with a quick enough first step. A step of no time
    // says nothing about speed, so it neither starts nor stops a path.
    const Sample& first = track[0];
    if (dt > 0.0f && (point - paVec2{first.x, first.y}).Length() / dt < m_minSpeedToStartFling) track.Clear();
  } else if (track.GetCount() >= 2) {
    const Sample& last = track[track.GetCount() - 1];
    const Sample& before = track[track.GetCount() - 2];
    const paVec2 step = point - paVec2{last.x, last.y};
    const paVec2 previousStep = paVec2{last.x, last.y} - paVec2{before.x, before.y};
    const float stepLength = step.Length(), previousLength = previousStep.Length();
    if (stepLength > 0.0f && previousLength > 0.0f &&
        AngleBetweenUnits(step / stepLength, previousStep / previousLength) > m_maxAngleToInvalidateFling) {
      // A sharp turn starts a new path at the turn.
      track.Clear();
    }
  }
  track.PushBackOrStop({x, y, dt});
}

void CFlingDetector::Finish(int32_t pointer) {
  paVector<Sample>& track = m_tracks[pointer];
  const int32_t n = track.GetCount();
  CFlingSummary summary;
  summary.id = m_summaries[pointer].id + 1;
  summary.time = m_clock;

  if (n > 1) {
    summary.startPosition = {track[0].x, track[0].y};
    summary.endPosition = {track[n - 1].x, track[n - 1].y};

    // The final velocity: the direction of the last steps' sum, the speed
    // along their path.
    const int32_t m = std::max(2, static_cast<int32_t>(0.2f * static_cast<float>(n)));
    paVec2 net{};
    float path = 0.0f, duration = 0.0f;
    for (int32_t i = n - m + 1; i < n; ++i) {
      const paVec2 step{track[i].x - track[i - 1].x, track[i].y - track[i - 1].y};
      net += step;
      path += step.Length();
      duration += track[i].dt;
    }

    // No movement, or no time to move in, leaves every speed 0.
    const float netLength = net.Length();
    if (netLength > 0.0f && duration > 0.0f) {
      const float ppiX = m_pixelsPerInchX, ppiY = m_pixelsPerInchY;
      summary.finalVelocity = net / netLength * (path / duration);
      summary.finalVelocityInchPerSec = {summary.finalVelocity.x / ppiX, summary.finalVelocity.y / ppiY};

      // The spread of the step speeds around the average, over the whole
      // stroke in inches; steps of no time carry no speed and are left out.
      float length = 0.0f, time = 0.0f;
      for (int32_t i = 1; i < n; ++i) {
        if (!(track[i].dt > 0.0f)) continue;
        length += paVec2{(track[i].x - track[i - 1].x) / ppiX, (track[i].y - track[i - 1].y) / ppiY}.Length();
        time += track[i].dt;
      }
      if (time > 0.0f) {
        summary.averageSpeed = length / time;
        float speedSum = 0.0f, deviationSum = 0.0f;
        for (int32_t i = 1; i < n; ++i) {
          if (!(track[i].dt > 0.0f)) continue;
          const float stepLength =
              paVec2{(track[i].x - track[i - 1].x) / ppiX, (track[i].y - track[i - 1].y) / ppiY}.Length();
          const float speed = stepLength / track[i].dt;
          speedSum += speed;
          deviationSum += std::fabs(summary.averageSpeed - speed);
        }
        if (speedSum > 0.0f) summary.deviationFromAverageSpeed = deviationSum / speedSum;
      }
    }
  }

  m_summaries[pointer] = summary;
  track.Clear();
}

bool CFlingDetector::Match(int32_t gesture, CFlingSummary* out) const {
  if (gesture < 0 || gesture >= kRuleCount) return false;
  const paFlingRule& rule = m_rules[gesture];
  const int32_t count = rule.pointerCount;
  // A rule asking for more pointers than exist can never be met.
  if (count <= 0 || count > kPointerCount) return false;

  paTime earliest, latest;
  for (int32_t k = 0; k < count; ++k) {
    const CFlingSummary& summary = m_summaries[k];
    if (k == 0 || summary.time < earliest) earliest = summary.time;
    if (k == 0 || summary.time > latest) latest = summary.time;
    if ((summary.time - earliest).ToSeconds() > m_multiFingerFlingTimeout) return false;
    const float length = summary.finalVelocity.Length();
    if (!(length > 0.0f)) return false;
    if (!(rule.optimalAngle == paVec2{}) &&
        !(AngleBetweenUnits(summary.finalVelocity / length, rule.optimalAngle) <= rule.angleToleranceDeg)) {
      return false;
    }
    const float speedSquared = summary.finalVelocityInchPerSec.LengthSquared();
    if (!(speedSquared >= rule.minSpeedSquared && speedSquared <= rule.maxSpeedSquared)) return false;
  }
  // The last pointer must be up, and the last stroke must have finished in
  // this update, so that a fling matches once.
  if (!m_tracks[count - 1].IsEmpty() || latest != m_clock) return false;

  if (out) {
    CFlingSummary match;
    match.id = -1;
    match.startPosition = m_summaries[0].startPosition;
    match.endPosition = m_summaries[0].endPosition;
    const float share = 1.0f / static_cast<float>(count);
    for (int32_t k = 0; k < count; ++k) {
      const CFlingSummary& summary = m_summaries[k];
      match.finalVelocity += summary.finalVelocity * share;
      match.finalVelocityInchPerSec += summary.finalVelocityInchPerSec * share;
      match.averageSpeed += summary.averageSpeed * share;
      match.deviationFromAverageSpeed += summary.deviationFromAverageSpeed * share;
    }
    match.time = latest;
    *out = match;
  }
  return true;
}

bool CFlingDetector::SetRule(int32_t gesture, const paFlingRule& rule) {
  if (gesture < 0 || gesture >= kRuleCount) return false;
  m_rules[gesture] = rule;
  return true;
}

const paFlingRule* CFlingDetector::GetRule(int32_t gesture) const {
  return gesture >= 0 && gesture < kRuleCount ? &m_rules[gesture] : nullptr;
}

void CFlingDetector::SetSettings(float minSpeedToStartFling, float maxAngleToInvalidateFling,
                                 float multiFingerFlingTimeout) {
  m_minSpeedToStartFling = minSpeedToStartFling;
  m_maxAngleToInvalidateFling = maxAngleToInvalidateFling;
  m_multiFingerFlingTimeout = multiFingerFlingTimeout;
}

void CFlingDetector::SetPixelsPerInch(float x, float y) {
  const bool valid = x > 0.0f && y > 0.0f;
  m_pixelsPerInchX = valid ? x : kFallbackPixelsPerInch;
  m_pixelsPerInchY = valid ? y : kFallbackPixelsPerInch;
}

const CFlingSummary& CFlingDetector::GetSummary(int32_t pointer) const { return m_summaries[pointer]; }

int32_t CFlingDetector::GetTrackLength(int32_t pointer) const {
  return pointer >= 0 && pointer < kPointerCount ? m_tracks[pointer].GetCount() : 0;
}

// ---------------------------------------------------------------------------
// Reading rules and settings from scripts.

namespace {

// entry[name] as a number. A missing required field, or a value that is not
// a number, is a Lua error naming `what` and the field; a missing optional
// field answers false.
bool ReadNumber(lua_State* state, int entryIndex, const char* what, const char* name, bool required,
                float& out) {
  lua_getfield(state, entryIndex, name);
  if (lua_isnil(state, -1)) {
    if (required) luaL_error(state, "%s: '%s' is required", what, name);
    lua_pop(state, 1);
    return false;
  }
  if (!lua_isnumber(state, -1)) {
    luaL_error(state, "%s: '%s': number expected, got %s", what, name, luaL_typename(state, -1));
  }
  out = static_cast<float>(lua_tonumber(state, -1));
  lua_pop(state, 1);
  return true;
}

void ReadRuleEntry(lua_State* state, void* user) {
  auto& detector = *static_cast<CFlingDetector*>(user);
  const int entryIndex = lua_gettop(state);
  const int32_t gesture =
      paLua::CheckInputEnum(state, paLua::GetFlingGestureRecord(), entryIndex - 1, CFlingDetector::kRuleCount);
  char what[48];
  snprintf(what, sizeof(what), "fling gesture rules: gesture %d", gesture);
  if (!lua_istable(state, entryIndex)) luaL_error(state, "%s: table expected, got %s", what, luaL_typename(state, entryIndex));

  // The whole rule is read before it is stored: a script mistake leaves the
  // old rule in place.
  paFlingRule rule = *detector.GetRule(gesture);
  lua_getfield(state, entryIndex, "optimalAngle");
  rule.optimalAngle = lua_isnil(state, -1) ? paVec2{} : paLuaStack<paVec2>::Get(state, lua_gettop(state));
  lua_pop(state, 1);
  (void)ReadNumber(state, entryIndex, what, "angleToleranceDeg", true, rule.angleToleranceDeg);
  float pointerCount = 0.0f;
  if (ReadNumber(state, entryIndex, what, "pointerCount", false, pointerCount)) {
    if (!(pointerCount >= -2147483648.0f && pointerCount < 2147483648.0f) || std::floor(pointerCount) != pointerCount) {
      luaL_error(state, "%s: 'pointerCount' must be an integer", what);
    }
    rule.pointerCount = static_cast<int32_t>(pointerCount);
  }
  float minSpeed = 0.0f, maxSpeed = 0.0f;
  (void)ReadNumber(state, entryIndex, what, "minSpeed", true, minSpeed);
  (void)ReadNumber(state, entryIndex, what, "maxSpeed", true, maxSpeed);
  rule.minSpeedSquared = minSpeed * minSpeed;
  rule.maxSpeedSquared = maxSpeed * maxSpeed;
  (void)detector.SetRule(gesture, rule);
}

}  // namespace

void CFlingDetector::ReadRules(lua_State* state, int index) {
  if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(state) + index + 1;
  luaL_checkstack(state, 8, "fling gesture rules");
  if (!lua_istable(state, index)) {
    if (!luaL_getmetafield(state, index, "__pairs")) {
      luaL_error(state, "fling gesture rules: table expected, got %s", luaL_typename(state, index));
    }
    lua_pop(state, 1);
  }
  paLuaTable(state, index).ForEachPair(&ReadRuleEntry, this);
}

void CFlingDetector::ReadSettings(lua_State* state, int index) {
  if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(state) + index + 1;
  if (!lua_istable(state, index)) luaL_error(state, "fling settings: table expected, got %s", luaL_typename(state, index));
  float minSpeed = 0.0f, maxAngle = 0.0f, timeout = 0.0f;
  (void)ReadNumber(state, index, "fling settings", "minSpeedToStartFling", true, minSpeed);
  (void)ReadNumber(state, index, "fling settings", "maxAngleToInvalidateFling", true, maxAngle);
  (void)ReadNumber(state, index, "fling settings", "multiFingerFlingTimeout", true, timeout);
  SetSettings(minSpeed, maxAngle, timeout);
}

// ---------------------------------------------------------------------------
// Lua classes "CFlingSummary" (a copy; new ones have id -1) and
// "CFlingDetector" (a reference: its input object owns it).

namespace {

constinit paLuaClassRecord s_flingSummaryRecord;
constinit paLuaClassRecord s_flingDetectorRecord;

CFlingSummary GetFlingSummary(const CFlingDetector& detector, paLuaIntegerIn<0, CFlingDetector::kPointerCount - 1> pointer) {
  return detector.GetSummary(static_cast<int32_t>(pointer.m_value));
}

void RegisterFlingSummary(lua_State* state) {
  paLua::ValueClass<CFlingSummary>(state, &s_flingSummaryRecord, "CFlingSummary")
      .Constructor<>()
      .Field<&CFlingSummary::id>("id")
      .Field<&CFlingSummary::startPosition>("startPosition")
      .Field<&CFlingSummary::endPosition>("endPosition")
      .Field<&CFlingSummary::finalVelocity>("finalVelocity")
      .Field<&CFlingSummary::finalVelocityInchPerSec>("finalVelocityInchPerSec")
      .Field<&CFlingSummary::averageSpeed>("averageSpeed")
      .Field<&CFlingSummary::deviationFromAverageSpeed>("deviationFromAverageSpeed")
      .End();
}

void RegisterFlingDetector(lua_State* state) {
  paLua::ReferenceClass<CFlingDetector>(state, &s_flingDetectorRecord, "CFlingDetector")
      .Method<&GetFlingSummary>("getFlingSummary")
      .End();
}

paLuaBinder s_flingSummaryBinder(&RegisterFlingSummary);
paLuaBinder s_flingDetectorBinder(&RegisterFlingDetector);

}  // namespace

paLuaClassRecord* paGetFlingSummaryRecord() { return &s_flingSummaryRecord; }
paLuaClassRecord* paGetFlingDetectorRecord() { return &s_flingDetectorRecord; }
