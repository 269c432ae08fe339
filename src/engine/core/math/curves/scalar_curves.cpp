#include "engine/core/math/curves/scalar_curves.h"

#include "engine/core/math/curves/easing.h"
#include "engine/core/math/scalar.h"

float paBezierPower(float u, float a, float b, float c, float d) {
  const float k1 = 3.0f * (c - d);
  const float k2 = 3.0f * (b - c) - k1;
  const float k3 = a - d - k1 - k2;
  return d + k1 * u + k2 * (u * u) + k3 * (u * u * u);
}

float paBezierClamped(float u, float a, float b, float c, float d) { return paBezierPower(paClamp01(u), a, b, c, d); }

float paCurve(float u, float from, float to) { return paBezierPower(paClamp01(u), to, 0.0f, 1.0f, from); }

float paEaseInCubic(float u, float a, float b) {
  u = paClamp01(u);
  return (b - a) * (u * u * u) + a;
}

float paEaseOutCubic(float u, float a, float b) {
  const float rest = 1.0f - paClamp01(u);
  return b - (b - a) * (rest * rest * rest);
}

float paBounceOutBetween(float t, float a, float b) { return paEaseBounceOut(paClamp01(t), a, b - a, 1.0f); }

float paBounceInBetween(float t, float a, float b) { return b - paBounceOutBetween(1.0f - t, a, b); }

float paSmoothstep(float x) { return (3.0f - 2.0f * x) * (x * x); }

float paSmootherstep(float x) { return (x * x * x) * (x * (6.0f * x - 15.0f) + 10.0f); }

float paSmootheststep(float x) { return (x * x * x * x) * (x * (x * (70.0f - 20.0f * x) - 84.0f) + 35.0f); }

float paSmoothstepDerivative(float x) { return 6.0f * x * (1.0f - x); }
