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
// lacks it. A fixed map that has no room left stops the program.
template <typename WeightMap>
void paSetBlendWeight(WeightMap& weights, int32_t vertex, float weight) {
  bool found = false;
  const int32_t slot = weights.FindOrInsert(vertex, found);
  paBlendWeight* entry = weights.template GetSlot<paBlendWeight>(slot);
  entry->m_vertex = vertex;
  entry->m_weight = weight;
}
