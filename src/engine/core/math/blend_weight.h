#pragma once

#include <cstdint>

// One entry of a map of blend weights keyed by vertex number (the integer-
// keyed hash maps, fixed or growing): the key first, then its weight.
struct paBlendWeight {
  int32_t m_vertex;
  float m_weight;
};

static_assert(sizeof(paBlendWeight) == 8);

// Sets (not adds) the weight of `vertex`, entering the vertex when the map
// lacks it. A fixed map that has no room left stops the program. WeightMap is
// a typed map of paBlendWeight entries.
template <typename WeightMap>
void paSetBlendWeight(WeightMap& weights, int32_t vertex, float weight) {
  weights.FindOrAdd(vertex)->m_weight = weight;
}
