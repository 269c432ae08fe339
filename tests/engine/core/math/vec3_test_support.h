#pragma once

#include <gtest/gtest.h>

#include "engine/core/math/vec3.h"

// The unit axes and a lane-by-lane comparison for the vec3 tests.
inline constexpr paVec3 kTestX = {1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr paVec3 kTestY = {0.0f, 1.0f, 0.0f, 0.0f};
inline constexpr paVec3 kTestZ = {0.0f, 0.0f, 1.0f, 0.0f};

inline void ExpectVec3Near(const paVec3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}
