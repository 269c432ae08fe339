#include "engine/core/math/linear_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

TEST(SolveLinear3x3Test, SolvesWithPartialPivoting) {
  struct Case {
    const char* name;
    float rows[3][4];
    float expected[3];
  };
  const Case cases[] = {
      {"diagonal", {{2, 0, 0, 4}, {0, 3, 0, 9}, {0, 0, 4, 8}}, {2, 3, 2}},
      // Without pivoting the zero in the first row would stop the solve.
      {"zero leading coefficient", {{0, 1, 1, 5}, {1, 0, 1, 4}, {2, 1, 0, 4}}, {1, 2, 3}},
      {"general", {{1, 1, 1, 6}, {0, 2, 5, -4}, {2, 5, -1, 27}}, {5, 3, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float rows[3][4];
    memcpy(rows, c.rows, sizeof(rows));
    float solution[3] = {};
    paSolveLinear3x3(rows, solution);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(solution[i], c.expected[i], 1e-5f) << i;
  }
}

TEST(SolveLinear3x3Test, SwapsTheLargestPivotToTheTop) {
  float rows[3][4] = {{1, 2, 3, 14}, {2, 1, 1, 7}, {-5, 1, 2, 3}};
  float solution[3] = {};
  paSolveLinear3x3(rows, solution);
  // The third row, with the largest first coefficient, was swapped up and
  // the first column eliminated below it.
  EXPECT_EQ(rows[0][0], -5.0f);
  EXPECT_EQ(rows[0][3], 3.0f);
  EXPECT_EQ(rows[1][0], 0.0f);
  EXPECT_EQ(rows[2][0], 0.0f);
  EXPECT_EQ(rows[2][1], 0.0f);
  EXPECT_NEAR(solution[0], 1.0f, 1e-5f);
  EXPECT_NEAR(solution[1], 2.0f, 1e-5f);
  EXPECT_NEAR(solution[2], 3.0f, 1e-5f);
}

TEST(SolveLinear3x3Test, SingularSystemsGiveNonFiniteComponents) {
  float rows[3][4] = {{1, 2, 3, 4}, {1, 2, 3, 4}, {0, 1, 1, 2}};
  float solution[3] = {};
  paSolveLinear3x3(rows, solution);
  EXPECT_FALSE(std::isfinite(solution[0]) && std::isfinite(solution[1]) && std::isfinite(solution[2]));
}

}  // namespace
