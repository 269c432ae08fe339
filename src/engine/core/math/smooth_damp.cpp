#include "engine/core/math/smooth_damp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/math_constants.h"

namespace {

constexpr float kSmallestSmoothTime = 1e-4f;

// The rules in which the number and the vectors differ (see the header).

float LimitChange(float change, float limit) {
  change = std::min(change, limit);
  return std::max(change, -limit);
}

template <typename Vector>
Vector LimitChange(const Vector& change, float limit) {
  const float length = change.Length();
  if (length < kMathEpsilon) return change;
  return change / length * std::max(std::min(limit, length), 0.0f);
}

float DampingPolynomial(float, float x) { return 1.0f + x + 0.48f * (x * x) + 0.235f * (x * x * x); }

template <typename Vector>
float DampingPolynomial(const Vector&, float x) {
  return 1.0f + x + 0.48f * x * x + 0.235f * x * x * x;
}

bool Passed(float current, float target, float position) { return (target - current > 0.0f) == (position > target); }

template <typename Vector>
bool Passed(const Vector& current, const Vector& target, const Vector& position) {
  return (target - current).Dot(position - target) > 0.0f;
}

float RestVelocity(float, float) { return 0.0f; }

template <typename Vector>
Vector RestVelocity(const Vector& target, float dt) {
  return (target - target) / dt;
}

template <typename Value>
paSmoothDampStep<Value> Spring(const Value& current, const Value& target, const Value& velocity, float smoothTime,
                               float maxSpeed, float dt) {
  if (dt <= 0.0f) return {current, velocity};
  if (!(smoothTime > kSmallestSmoothTime)) smoothTime = kSmallestSmoothTime;
  const Value change = LimitChange(current - target, maxSpeed * smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float e = 1.0f / DampingPolynomial(current, x);
  const Value temp = (velocity + change * omega) * dt;
  const Value newVelocity = (velocity - temp * omega) * e;
  const Value position = (current - change) + (change + temp) * e;
  if (Passed(current, target, position)) return {target, RestVelocity(target, dt)};
  return {position, newVelocity};
}

}  // namespace

paSmoothDampStep<float> paSmoothDamp(float current, float target, float velocity, float smoothTime, float maxSpeed,
                                     float dt) {
  return Spring(current, target, velocity, smoothTime, maxSpeed, dt);
}

paSmoothDampStep<paVec2> paSmoothDamp(const paVec2& current, const paVec2& target, const paVec2& velocity,
                                      float smoothTime, float maxSpeed, float dt) {
  return Spring(current, target, velocity, smoothTime, maxSpeed, dt);
}

paSmoothDampStep<paVec3> paSmoothDamp(const paVec3& current, const paVec3& target, const paVec3& velocity,
                                      float smoothTime, float maxSpeed, float dt) {
  return Spring(current, target, velocity, smoothTime, maxSpeed, dt);
}

float paRemainingShare(float rate, float power) { return std::clamp(std::pow(1.0f - rate, power), 0.0f, 1.0f); }
