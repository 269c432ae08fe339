#pragma once

// A three-dimensional vector in four float lanes (16 bytes, 16-byte aligned),
// so that it loads as one SIMD register. The fourth lane carries no meaning:
// lane-wise operations apply to it like the others, and results built from
// computed components (Dot, Cross, rotations) set it to 0. Plain value; zero
// unless given.
struct alignas(16) paVec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  // Lane-wise, all four lanes.
  constexpr paVec3 operator+(const paVec3& b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }
  constexpr paVec3 operator-(const paVec3& b) const { return {x - b.x, y - b.y, z - b.z, w - b.w}; }
  constexpr paVec3 operator-() const { return {-x, -y, -z, -w}; }
  constexpr paVec3 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr paVec3 operator*(const paVec3& b) const { return {x * b.x, y * b.y, z * b.z, w * b.w}; }
  constexpr paVec3 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
  constexpr paVec3& operator+=(const paVec3& b) { *this = *this + b; return *this; }
  constexpr paVec3& operator-=(const paVec3& b) { *this = *this - b; return *this; }
  constexpr paVec3& operator*=(float s) { *this = *this * s; return *this; }

  // Over x, y and z only.
  constexpr float Dot(const paVec3& b) const { return x * b.x + y * b.y + z * b.z; }
  constexpr paVec3 Cross(const paVec3& b) const {
    return {y * b.z - b.y * z, z * b.x - b.z * x, x * b.y - b.x * y, 0.0f};
  }
  constexpr float LengthSquared() const { return Dot(*this); }
  // 0 when the squared length is not above the smallest normal float.
  float Length() const;
  // Compares x, y and z as floats (0 equals −0); the fourth lane is ignored.
  constexpr bool EqualsXyz(const paVec3& b) const { return x == b.x && y == b.y && z == b.z; }
};

static_assert(sizeof(paVec3) == 16 && alignof(paVec3) == 16);

// v scaled by the hardware estimate of 1/|v| refined by one Newton step
// (r·(1.5 − 0.5·s·r²) with s = |v|², over x, y and z), on all four lanes; the
// fallback when that factor is not finite (a zero vector). The estimate makes
// the last bits depend on the processor, as scripts and the plane tests expect
// of this fast form. `out` may be v.
paVec3& paVec3SafeNormalise(paVec3& out, const paVec3& v, const paVec3& fallback);
