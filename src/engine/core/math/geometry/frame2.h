#pragma once

#include "engine/core/math/frame.h"
#include "engine/core/math/vec2.h"
#include "engine/core/math/vec3.h"

// A rigid placement on the ground plane: a rotation about +Y and a translation
// in x and z. The rotation is stored as (sine, cosine) of its angle, so that
// composing and applying frames takes no trigonometry. Plain value, 16 bytes;
// the default is the identity.
struct CFrame2 {
  paVec2 m_translation = {0.0f, 0.0f};
  paVec2 m_rotation = {0.0f, 1.0f};  // (s, c); kept unit length by Multiply

  static constexpr CFrame2 Identity() { return {}; }

  constexpr paVec2 GetRotation() const { return m_rotation; }

  // (p.x·c + p.y·s + tx, −p.x·s + p.y·c + ty). `out` may be p.
  paVec2& TransformPoint(paVec2& out, const paVec2& p) const;

  // The world reading: (c·x + s·z + tx, y, c·z − s·x + ty), fourth lane 0.
  // `out` may be p.
  paVec3& TransformPoint3(paVec3& out, const paVec3& p) const;

  // The frame that undoes this one. `out` may be this frame.
  CFrame2& Inverse(CFrame2& out) const;

  // This frame after b: b's translation placed by this frame and the summed
  // angle, its (s, c) divided by its length so rounding does not build up. A
  // zero rotation gives NaN. `out` may be either frame.
  CFrame2& Multiply(CFrame2& out, const CFrame2& b) const;

  // The three-dimensional frame: a rotation about +Y by the signed angle of
  // (s, c), translation (tx, 0, ty) and unit scale.
  paFrame& ToFrame(paFrame& out) const;

  // The same as values.
  paVec2 TransformPoint(const paVec2& p) const;
  paVec3 TransformPoint3(const paVec3& p) const;
  CFrame2 Inverse() const;
  CFrame2 Multiply(const CFrame2& b) const;
  paFrame ToFrame() const;

  // The ground-plane frame of a frame's forward axis: the (x, z) heading of
  // R(q)(+Z), normalised, and the translation's (x, z). A vertical forward
  // axis has no heading and gives a non-finite rotation.
  static CFrame2 FromFrame(const paFrame& frame);
};

static_assert(sizeof(CFrame2) == 16);
