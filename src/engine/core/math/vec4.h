#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/math/vec3.h"

// A four-component vector (16 bytes, 16-byte aligned); also the four-lane value
// the SIMD kernels take and give. Plain value; zero unless given.
struct alignas(16) paVec4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  static constexpr paVec4 Splat(float v) { return {v, v, v, v}; }
  // The same four lanes seen as a three-dimensional vector, and back.
  static constexpr paVec4 FromVec3(const paVec3& v) { return {v.x, v.y, v.z, v.w}; }
  constexpr paVec3 ToVec3() const { return {x, y, z, w}; }

  constexpr paVec4 operator+(const paVec4& b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }
  constexpr paVec4 operator-(const paVec4& b) const { return {x - b.x, y - b.y, z - b.z, w - b.w}; }
  constexpr paVec4 operator-() const { return {-x, -y, -z, -w}; }
  constexpr paVec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr paVec4 operator*(const paVec4& b) const { return {x * b.x, y * b.y, z * b.z, w * b.w}; }
  constexpr paVec4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }

  // Over all four lanes, summed in lane order.
  constexpr float Dot(const paVec4& b) const { return x * b.x + y * b.y + z * b.z + w * b.w; }

  constexpr paVec4 SplatX() const { return Splat(x); }
  constexpr paVec4 SplatY() const { return Splat(y); }
  constexpr paVec4 SplatZ() const { return Splat(z); }
  constexpr paVec4 SplatW() const { return Splat(w); }

  // (x, y, z) as a three-dimensional vector with 0 in its fourth lane, as in
  // every vector built from components.
  constexpr paVec3 Xyz() const { return {x, y, z, 0.0f}; }
  // a + (b − a)·t.
  static constexpr paVec4 Lerp(float t, const paVec4& a, const paVec4& b) { return a + (b - a) * t; }
  // v / |v| over all four lanes, unguarded: a zero v gives NaN lanes.
  paVec4 Normalised() const;
  // "x, y, z, w", split at the first three commas, each part read by the C
  // library's number conversion. None for fewer commas or no text.
  static std::optional<paVec4> FromText(const char* text);

  // Lane 0 to 3; any other index is a fatal stop.
  float GetComponent(int32_t index) const;
  void SetComponent(int32_t index, float value);
};

static_assert(sizeof(paVec4) == 16 && alignof(paVec4) == 16);
