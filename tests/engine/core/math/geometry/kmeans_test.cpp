#include "engine/core/math/geometry/kmeans.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/math/random.h"

namespace {

void AddPoint(paKMeans& kmeans, float x, float y, float z) {
  EXPECT_TRUE(kmeans.m_points.PushBack({{x, y, z, 0.0f}, -1}));
}

// Two tight groups of four: around (0, 0, 0) and around (100, 50, 0).
void AddTwoGroups(paKMeans& kmeans) {
  const float offsets[4][2] = {{0.5f, 0.0f}, {-0.5f, 0.0f}, {0.0f, 0.5f}, {0.0f, -0.5f}};
  for (int32_t i = 0; i < 8; ++i) {
    const float base = i % 2 == 0 ? 0.0f : 100.0f;
    AddPoint(kmeans, base + offsets[i / 2][0], base * 0.5f + offsets[i / 2][1], 0.0f);
  }
}

}  // namespace

TEST(KMeans, TwoTightGroupsGetOneCentreEach) {
  paKMeans kmeans;
  AddTwoGroups(kmeans);
  EXPECT_EQ(kmeans.Cluster(2), 0.5f);
  ASSERT_EQ(kmeans.m_centres.GetCount(), 2);
  const int32_t first = kmeans.m_points[0].m_cluster;
  const paVec3& origin = kmeans.m_centres[first].m_position;
  const paVec3& far = kmeans.m_centres[1 - first].m_position;
  EXPECT_TRUE(origin.EqualsXyz({0, 0, 0, 0}));
  EXPECT_TRUE(far.EqualsXyz({100, 50, 0, 0}));
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(kmeans.m_points[i].m_cluster, i % 2 == 0 ? first : 1 - first) << i;
  // Counts end as the centres' own indices.
  EXPECT_EQ(kmeans.m_centres[0].m_count, 0);
  EXPECT_EQ(kmeans.m_centres[1].m_count, 1);
}

TEST(KMeans, TheFixedSeedGivesTheSameClustersEveryTime) {
  paKMeans a, b;
  int32_t state = 12345;
  for (int32_t i = 0; i < 60; ++i) {
    const float x = paRandom::NextFloatRange(state, -10.0f, 10.0f);
    const float y = paRandom::NextFloatRange(state, -10.0f, 10.0f);
    AddPoint(a, x, y, 0.0f);
    AddPoint(b, x, y, 0.0f);
  }
  const float largestA = a.Cluster(5);
  EXPECT_EQ(b.Cluster(5), largestA);
  ASSERT_EQ(a.m_centres.GetCount(), 5);
  for (int32_t c = 0; c < 5; ++c) {
    EXPECT_EQ(memcmp(&a.m_centres[c].m_position, &b.m_centres[c].m_position, sizeof(paVec3)), 0) << c;
  }
  // Every point ends with its nearest centre.
  for (const paKMeansPoint& p : a.m_points) {
    const float own = (a.m_centres[p.m_cluster].m_position - p.m_position).LengthSquared();
    for (const paKMeansCentre& c : a.m_centres) EXPECT_LE(own, (c.m_position - p.m_position).LengthSquared());
    EXPECT_LE(own, largestA * largestA * 1.0001f);
  }
}

TEST(KMeans, SeedTakesOneDrawPerCentreFromTheGivenState) {
  paKMeans kmeans;
  AddTwoGroups(kmeans);
  int32_t state = 777;
  int32_t expected = 777;
  const int32_t firstDraw = paRandom::Next(expected);
  paRandom::Next(expected);
  kmeans.Seed(2, state);
  EXPECT_EQ(state, expected);
  ASSERT_EQ(kmeans.m_centres.GetCount(), 2);
  EXPECT_TRUE(kmeans.m_centres[0].m_position.EqualsXyz(kmeans.m_points[firstDraw % 8].m_position));
  // The second centre is drawn by distance: from the other group, since the
  // own group is at most a unit away and the other over a hundred.
  const paVec3 gap = kmeans.m_centres[1].m_position - kmeans.m_centres[0].m_position;
  EXPECT_GT(gap.LengthSquared(), 100.0f * 100.0f);
  // Every point joined its nearest centre.
  EXPECT_NE(kmeans.m_points[0].m_cluster, kmeans.m_points[1].m_cluster);
}

TEST(KMeans, ACentreWithoutPointsJumpsToADrawnPoint) {
  // Two places, three centres: the third seed repeats a place, loses every
  // point to the lower index on the tie, and is moved to a drawn point.
  paKMeans kmeans;
  for (int32_t i = 0; i < 4; ++i) AddPoint(kmeans, i < 2 ? 0.0f : 10.0f, 0.0f, 0.0f);
  EXPECT_EQ(kmeans.Cluster(3), 0.0f);
  ASSERT_EQ(kmeans.m_centres.GetCount(), 3);
  const float x = kmeans.m_centres[2].m_position.x;
  EXPECT_TRUE(x == 0.0f || x == 10.0f);
  EXPECT_EQ(kmeans.m_centres[2].m_count, 2);
  for (const paKMeansPoint& p : kmeans.m_points) EXPECT_NE(p.m_cluster, 2);
}

TEST(KMeans, NothingToCluster) {
  paKMeans kmeans;
  EXPECT_EQ(kmeans.Cluster(3), 0.0f);
  EXPECT_EQ(kmeans.m_centres.GetCount(), 0);
  AddPoint(kmeans, 1, 2, 3);
  EXPECT_EQ(kmeans.Cluster(0), 0.0f);
  EXPECT_EQ(kmeans.m_centres.GetCount(), 0);
  EXPECT_EQ(kmeans.Cluster(1), 0.0f);
  EXPECT_TRUE(kmeans.m_centres[0].m_position.EqualsXyz({1, 2, 3, 0}));
}
