#include "engine/core/math/geometry/kmeans.h"

#include <cmath>

#include "engine/core/fatal_error.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/math/random.h"

namespace {

// The seed every clustering starts from, as a signed 32-bit state.
constexpr int32_t kSeedState = static_cast<int32_t>(0xCAFEBABEu);
// At most one point in this many may change cluster when the loop ends.
constexpr int32_t kPointsPerAllowedChange = 1024;

float DrawFraction(int32_t& state) {
  return static_cast<float>(static_cast<double>(paRandom::Next(state)) / 2147483647.0);
}

paKMeansCentre CentreAt(const paKMeansPoint& point) { return {point.m_position, point.m_cluster}; }

}  // namespace

int32_t paKMeans::FindNearestCentre(const paVec3& p, int32_t count, float& outSquared) const {
  int32_t nearest = 0;
  float best = (m_centres[0].m_position - p).LengthSquared();
  for (int32_t c = 1; c < count; ++c) {
    const float squared = (m_centres[c].m_position - p).LengthSquared();
    if (squared < best) {
      best = squared;
      nearest = c;
    }
  }
  outSquared = best;
  return nearest;
}

void paKMeans::Seed(int32_t k, int32_t& state) {
  const int32_t n = m_points.GetCount();
  if (n <= 0) paFatalStop();
  float* distances = static_cast<float*>(paAllocAligned(static_cast<size_t>(n) * sizeof(float), 16));
  if (!distances) paFatalStop();

  m_centres.Clear();
  m_centres.PushBackOrStop(CentreAt(m_points[paRandom::Next(state) % n]));
  for (int32_t round = 1; round < k; ++round) {
    float sum = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
      float squared;
      FindNearestCentre(m_points[i].m_position, m_centres.GetCount(), squared);
      distances[i] = std::sqrt(squared);
      sum += distances[i];
    }
    // Walk to the point where the drawn share of the summed distance runs
    // out; rounding may leave a little over, and then this round adds none.
    float target = sum * DrawFraction(state);
    for (int32_t i = 0; i < n; ++i) {
      target -= distances[i];
      if (!(target > 0.0f)) {
        m_centres.PushBackOrStop(CentreAt(m_points[i]));
        break;
      }
    }
  }
  for (paKMeansPoint& point : m_points) {
    float squared;
    point.m_cluster = FindNearestCentre(point.m_position, m_centres.GetCount(), squared);
  }
  paHeap::Free(distances);
}

void paKMeans::UpdateCentres(int32_t k, int32_t& state) {
  for (int32_t c = 0; c < k; ++c) m_centres[c] = {};
  for (const paKMeansPoint& point : m_points) {
    paKMeansCentre& centre = m_centres[point.m_cluster];
    centre.m_position += point.m_position;
    ++centre.m_count;
  }
  const int32_t n = m_points.GetCount();
  for (int32_t c = 0; c < k; ++c) {
    paKMeansCentre& centre = m_centres[c];
    if (centre.m_count != 0) {
      centre.m_position = centre.m_position / static_cast<float>(centre.m_count);
    } else {
      centre.m_position = m_points[paRandom::Next(state) % n].m_position;
    }
  }
}

int32_t paKMeans::AssignPoints(int32_t k, float& outLargestDistance) {
  int32_t changes = 0;
  float largest = 0.0f;
  for (paKMeansPoint& point : m_points) {
    float squared;
    const int32_t nearest = FindNearestCentre(point.m_position, k, squared);
    if (nearest != point.m_cluster) ++changes;
    point.m_cluster = nearest;
    const float distance = std::sqrt(squared);
    if (distance > largest) largest = distance;
  }
  outLargestDistance = largest;
  return changes;
}

float paKMeans::Cluster(int32_t k) {
  m_centres.Clear();
  const int32_t n = m_points.GetCount();
  if (n <= 0 || k < 1) return 0.0f;
  if (!m_centres.Reserve(k)) paFatalStop();
  int32_t state = kSeedState;
  Seed(k, state);
  // A seeding round that added no centre leaves a centre without points: it
  // takes a drawn point in the first pass like any centre that empties.
  if (!m_centres.Resize(k)) paFatalStop();

  const int32_t threshold = n / kPointsPerAllowedChange;
  float largest = 0.0f;
  int32_t changes = 0;
  do {
    UpdateCentres(k, state);
    changes = AssignPoints(k, largest);
  } while (changes > threshold);

  for (int32_t c = 0; c < k; ++c) m_centres[c].m_count = c;
  return largest;
}
