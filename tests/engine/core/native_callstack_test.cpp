#include "engine/core/native_callstack.h"

#include <gtest/gtest.h>

TEST(NativeCallstack, HeadingAndRuleOnly) {
  const paNativeCallstackText report = paGetNativeCallstack();
  EXPECT_EQ(report.GetCapacity(), 4097);
  EXPECT_STREQ(report.GetText(), "Native callstack:\r\n-------------------------");
}
