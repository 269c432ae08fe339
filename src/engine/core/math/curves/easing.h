#pragma once

#include <cstdint>

// The named easing curves of tweens. The values are stored in data and passed
// by scripts, so they are fixed.
enum class EEasingType : int32_t {
  Linear = 0,
  SineOut = 1,
  QuadraticOut = 2,
  QuadraticIn = 3,
  QuadraticInOut = 4,
  QuintIn = 5,
  QuintOut = 6,
  SeptOut = 7,
  DecOut = 8,
  CubicOut = 9,
  BounceOut = 10,
  BounceIn = 11,
  BounceInOut = 12,
  BackOut = 13,
  BackIn = 14,
  BackInOut = 15,
  ExpoOut = 16,
  ExpoIn = 17,
  ElasticOut = 18,
  ElasticIn = 19,
  Count = 20,
};

// The value at time t of a value going from `start` to `start + change` over
// `duration`, along the curve `type`. Some curves read t as a fraction from 0
// to 1 and ignore the duration (with duration 1 both readings agree); that
// quirk is kept because tuned tweens rely on it. All arithmetic is single
// precision. A type outside the enumeration is a fatal error.
float paEase(EEasingType type, float t, float start, float change, float duration);

// The curves the widget animations share with paEase, same arguments.
float paEaseQuadInOut(float t, float start, float change, float duration);
float paEaseBounceOut(float t, float start, float change, float duration);
float paEaseBounceInOut(float t, float start, float change, float duration);
float paEaseBackInOut(float t, float start, float change, float duration);
float paEaseExpoIn(float t, float start, float change, float duration);
float paEaseExpoOut(float t, float start, float change, float duration);
