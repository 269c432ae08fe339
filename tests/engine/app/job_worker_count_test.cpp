#include "engine/app/job_worker_count.h"

#include <gtest/gtest.h>

TEST(JobWorkerCount, ProcessorsLessOneOrTheForcedValueClamped) {
  struct Case {
    int32_t processors;
    const char* forced;
    int32_t expected;
  };
  const Case cases[] = {
      {1, nullptr, 1},  {2, nullptr, 1},   {8, nullptr, 7},  {33, nullptr, 32}, {64, nullptr, 32},
      {8, "0", 1},      {8, "1", 1},       {8, "32", 32},    {8, "100", 32},    {8, "-5", 1},
      {8, "abc", 1},    {1, "4", 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paDecideJobWorkerCount(c.processors, c.forced), c.expected)
        << c.processors << " processors, forced " << (c.forced ? c.forced : "(absent)");
  }
}
