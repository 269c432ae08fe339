#include "engine/render/quantised_pose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

bool SameBits(float a, float b) { return memcmp(&a, &b, sizeof(float)) == 0; }

TEST(QuantisedPose, DecodesEachWordByTheBitTable) {
  // The steps: the floats nearest 4/511 and 4/1023.
  const float xStep = static_cast<float>(4.0 / 511.0);
  const float yzStep = static_cast<float>(4.0 / 1023.0);
  struct Case {
    uint32_t word;
    float x, y, z;
  };
  const Case cases[] = {
      {0xFFFFFFFFu, 4.0f, 4.0f, 4.0f},
      // Every magnitude at its largest; sign bits clear are negative.
      {0x1FFFFFFFu, -4.0f, -4.0f, -4.0f},
      {0x3FFFFFFFu, -4.0f, -4.0f, 4.0f},
      {0x00000000u, -0.0f, -0.0f, -0.0f},
      {0xE0000000u, 0.0f, 0.0f, 0.0f},
      // x 127 positive, y 511 negative, z 127 positive: about (0.99413, -1.99804, 0.49658).
      {0x80000000u | 0x20000000u | 127u << 20 | 511u << 10 | 127u, 127 * xStep, -(511 * yzStep), 127 * yzStep},
      {1u << 20 | 1u << 10 | 1u, -xStep, -yzStep, -yzStep},
  };
  for (const Case& c : cases) {
    paQuantisedPose packed;
    for (int32_t i = 0; i < 5; ++i) packed.m_words[i] = i == 2 ? c.word : 0xE0000000u;
    CCharacterPose pose;
    pose.m_hips.w = 7.0f;
    EXPECT_EQ(&paDecodeQuantisedPose(pose, packed), &pose);
    const paVec4& got = pose.m_leftFoot;
    EXPECT_TRUE(SameBits(got.x, c.x) && SameBits(got.y, c.y) && SameBits(got.z, c.z) && SameBits(got.w, 0.0f))
        << std::hex << c.word << std::dec << ": (" << got.x << ", " << got.y << ", " << got.z << ", " << got.w << ")";
    EXPECT_TRUE(SameBits(pose.m_hips.w, 0.0f) && SameBits(pose.m_leftHand.x, 0.0f));
  }
  EXPECT_NEAR(127 * xStep, 0.99413f, 1e-5f);
  EXPECT_NEAR(511 * yzStep, 1.99804f, 1e-5f);
}

}  // namespace
