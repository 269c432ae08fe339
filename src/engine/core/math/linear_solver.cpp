#include "engine/core/math/linear_solver.h"

#include <cmath>

void paSolveLinear3x3(float rows[3][4], float solution[3]) {
  int r = 0;
  for (int c = 0; c < 4 && r < 3; ++c) {
    int best = r;
    float bestMagnitude = std::fabs(rows[r][c]);
    for (int j = r + 1; j < 3; ++j) {
      const float magnitude = std::fabs(rows[j][c]);
      if (magnitude > bestMagnitude) {
        best = j;
        bestMagnitude = magnitude;
      }
    }
    // Zero or NaN: nothing to pivot on in this column.
    if (!(bestMagnitude > 0.0f)) continue;
    if (best != r) {
      for (int k = 0; k < 4; ++k) {
        const float swapped = rows[r][k];
        rows[r][k] = rows[best][k];
        rows[best][k] = swapped;
      }
    }
    const float pivot = rows[r][c];
    for (int j = r + 1; j < 3; ++j) {
      const float factor = rows[j][c] / pivot;
      for (int k = c + 1; k < 4; ++k) rows[j][k] -= factor * rows[r][k];
      rows[j][c] = 0.0f;
    }
    ++r;
  }
  for (int i = 2; i >= 0; --i) {
    float sum = rows[i][3];
    for (int k = i + 1; k < 3; ++k) sum -= rows[i][k] * solution[k];
    solution[i] = sum / rows[i][i];
  }
}
