#pragma once

// A vector split into its unit direction and its length, as the vectors'
// DirectionAndLength answer it.
template <typename Vector>
struct paDirectionAndLength {
  Vector direction;
  float length = 0.0f;
};
