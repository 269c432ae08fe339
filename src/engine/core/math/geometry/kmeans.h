#pragma once

#include <cstdint>

#include "engine/core/math/vec3.h"
#include "engine/core/containers/vector.h"

// A point to cluster and the index of the centre it belongs to.
struct alignas(16) paKMeansPoint {
  paVec3 m_position;
  int32_t m_cluster = 0;
};

// A cluster centre. While clustering m_count counts its member points; once
// clustering ends it holds the centre's own index.
struct alignas(16) paKMeansCentre {
  paVec3 m_position;
  int32_t m_count = 0;
};

// k-means clustering of points in space (distances over x, y and z). The
// starting centres are drawn with the engine's random step from a fixed seed,
// so the same points in the same order always give the same clusters.
class paKMeans {
 public:
  // Clusters m_points around k centres, written to m_centres, and returns the
  // largest distance from a point to its centre in the last pass. Iterates
  // until at most one point in 1024 changes cluster; a centre left without
  // points jumps to a randomly drawn point. With no points or k below 1 there
  // is nothing to cluster: no centres, result 0.
  float Cluster(int32_t k);

  // The starting centres: a drawn point, then up to k − 1 more, each drawn
  // with a chance in proportion to its distance from the centres so far; then
  // every point joins its nearest centre. Takes k draws from `state`. Needs
  // at least one point.
  void Seed(int32_t k, int32_t& state);

  paVector<paKMeansPoint> m_points;
  paVector<paKMeansCentre> m_centres;

 private:
  // The index of the centre nearest to p among the first `count`, the lower
  // index on a tie, and its squared distance.
  int32_t FindNearestCentre(const paVec3& p, int32_t count, float& outSquared) const;

  // Moves every centre to the mean of its points (or to a drawn point when it
  // has none).
  void UpdateCentres(int32_t k, int32_t& state);

  // Gives every point its nearest centre; returns how many changed and the
  // largest distance to a centre.
  int32_t AssignPoints(int32_t k, float& outLargestDistance);
};
