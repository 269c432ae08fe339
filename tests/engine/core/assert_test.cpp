#include "engine/core/assert.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace {

// The condition is evaluated once where assertions are on and never where
// they are compiled out, so an assertion cannot change what the code does.
TEST(Assert, EvaluatesItsConditionOnlyWhereAssertionsAreOn) {
  int evaluations = 0;
  PA_ASSERT(++evaluations == 1);
  EXPECT_EQ(evaluations, PA_ASSERTS_ENABLED ? 1 : 0);
}

#if PA_ASSERTS_ENABLED
void ReportHook(void*) {
  fprintf(stderr, "fatal hook ran\n");
  fflush(stderr);
}

TEST(AssertDeathTest, AFalseConditionNamesItselfAndTakesTheFatalStop) {
  EXPECT_EXIT(
      {
        paFatalErrorHook = ReportHook;
        const int lanes = 3;
        PA_ASSERT(lanes == 4);
      },
      ::testing::KilledBySignal(SIGABRT), "assert_test\\.cpp:[0-9]+: assertion failed: lanes == 4\nfatal hook ran");
}
#else
TEST(Assert, AFalseConditionIsCompiledOutOfThisBuild) {
  const int lanes = 3;
  PA_ASSERT(lanes == 4);  // would stop the program in a Debug build
  SUCCEED();
}
#endif

}  // namespace
