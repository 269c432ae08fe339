#include "engine/core/math/curves/easing.h"

#include <cmath>

#include "engine/core/fatal_error.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kBackOvershoot = 1.70158f;           // s
constexpr float kBackOvershootPlusOne = 2.70158f;    // s + 1
constexpr float kBackInOutOvershoot = 2.5949094f;    // s * 1.525
constexpr float kBackInOutOvershootPlusOne = 3.5949094f;
constexpr float kElasticOutFrequency = 20.94395f;    // 20 pi / 3
constexpr float kElasticInFrequency = 2.0943952f;    // 2 pi / 3

// x to a whole power by repeated products, so results do not depend on the
// C library's pow.
float Power(float x, int n) {
  float result = x;
  for (int i = 1; i < n; ++i) result *= x;
  return result;
}

// b + c * (1 - (1 - t)^n): the family of "out" curves that read t as a
// fraction.
float EaseOutPower(float t, float start, float change, int n) { return start + change * (1.0f - Power(1.0f - t, n)); }

float EaseLinear(float t, float start, float change, float duration) { return start + change * t / duration; }

float EaseSineOut(float t, float start, float change) { return start + change * std::sin(t * kHalfPi); }

float EaseQuadOut(float t, float start, float change, float duration) {
  const float p = t / duration;
  return start - change * p * (p - 2.0f);
}

float EaseQuadIn(float t, float start, float change, float duration) {
  const float p = t / duration;
  return start + change * (p * p);
}

float EaseBounceIn(float t, float start, float change, float duration) {
  return start + change - paEaseBounceOut(duration - t, 0.0f, change, duration);
}

float EaseBackOut(float t, float start, float change, float duration) {
  const float q = t / duration - 1.0f;
  return start + change * ((kBackOvershootPlusOne * q + kBackOvershoot) * (q * q) + 1.0f);
}

float EaseBackIn(float t, float start, float change, float duration) {
  const float p = t / duration;
  return start + change * (p * p) * (kBackOvershootPlusOne * p - kBackOvershoot);
}

float EaseElasticOut(float t, float start, float change) {
  return start + change * (std::exp2(-10.0f * t) * std::sin(kElasticOutFrequency * t - kHalfPi) + 1.0f);
}

float EaseElasticIn(float t, float start, float change) {
  return start - change * std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElasticInFrequency);
}

}  // namespace

float paEaseQuadInOut(float t, float start, float change, float duration) {
  const float q = (2.0f / duration) * t;
  if (q >= 1.0f) return start - (change / 2.0f) * ((q - 1.0f) * (q - 3.0f) - 1.0f);
  return start + (change / 2.0f) * (q * q);
}

float paEaseBounceOut(float t, float start, float change, float duration) {
  const float p = t / duration;
  if (p < 0.36363637f) return start + change * (7.5625f * (p * p));
  float r;
  float lift;
  if (p < 0.72727275f) {
    r = p - 0.54545456f;
    lift = 0.75f;
  } else if (p < 0.90909094f) {
    r = p - 0.8181818f;
    lift = 0.9375f;
  } else {
    r = p - 0.95454544f;
    lift = 0.984375f;
  }
  return start + change * (7.5625f * (r * r) + lift);
}

float paEaseBounceInOut(float t, float start, float change, float duration) {
  if (t >= duration / 2.0f) return start + 0.5f * (paEaseBounceOut(2.0f * t - duration, 0.0f, change, duration) + change);
  return start + 0.5f * (change - paEaseBounceOut(duration - 2.0f * t, 0.0f, change, duration));
}

float paEaseBackInOut(float t, float start, float change, float duration) {
  const float q = (2.0f / duration) * t;
  if (q >= 1.0f) {
    const float r = q - 2.0f;
    return start + (change / 2.0f) * ((kBackInOutOvershootPlusOne * r + kBackInOutOvershoot) * (r * r) + 2.0f);
  }
  return start + (change / 2.0f) * (q * q) * (kBackInOutOvershootPlusOne * q - kBackInOutOvershoot);
}

// Both exponential curves are nudged by a thousandth of the change so that
// they meet their far end; the near end is pinned exactly by the equality test.
float paEaseExpoIn(float t, float start, float change, float duration) {
  if (t == 0.0f) return start;
  return start + change * std::exp2(10.0f * (t / duration - 1.0f)) - 0.001f * change;
}

float paEaseExpoOut(float t, float start, float change, float duration) {
  if (t == duration) return start + change;
  return start + 1.001f * change * (1.0f - std::exp2(-10.0f * t / duration));
}

float paEase(EEasingType type, float t, float start, float change, float duration) {
  switch (type) {
    case EEasingType::Linear: return EaseLinear(t, start, change, duration);
    case EEasingType::SineOut: return EaseSineOut(t, start, change);
    case EEasingType::QuadraticOut: return EaseQuadOut(t, start, change, duration);
    case EEasingType::QuadraticIn: return EaseQuadIn(t, start, change, duration);
    case EEasingType::QuadraticInOut: return paEaseQuadInOut(t, start, change, duration);
    case EEasingType::QuintIn: return start + change * Power(t, 5);
    case EEasingType::QuintOut: return EaseOutPower(t, start, change, 5);
    case EEasingType::SeptOut: return EaseOutPower(t, start, change, 7);
    case EEasingType::DecOut: return EaseOutPower(t, start, change, 10);
    case EEasingType::CubicOut: return EaseOutPower(t, start, change, 3);
    case EEasingType::BounceOut: return paEaseBounceOut(t, start, change, duration);
    case EEasingType::BounceIn: return EaseBounceIn(t, start, change, duration);
    case EEasingType::BounceInOut: return paEaseBounceInOut(t, start, change, duration);
    case EEasingType::BackOut: return EaseBackOut(t, start, change, duration);
    case EEasingType::BackIn: return EaseBackIn(t, start, change, duration);
    case EEasingType::BackInOut: return paEaseBackInOut(t, start, change, duration);
    case EEasingType::ExpoOut: return paEaseExpoOut(t, start, change, duration);
    case EEasingType::ExpoIn: return paEaseExpoIn(t, start, change, duration);
    case EEasingType::ElasticOut: return EaseElasticOut(t, start, change);
    case EEasingType::ElasticIn: return EaseElasticIn(t, start, change);
    case EEasingType::Count: break;
  }
  paFatalStop();
}
