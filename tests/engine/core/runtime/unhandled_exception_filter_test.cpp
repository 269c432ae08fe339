#include "engine/core/runtime/unhandled_exception_filter.h"

#include <gtest/gtest.h>

#include "engine/core/fatal_error.h"

namespace {

void* g_seenInformation = nullptr;
int g_hookCalls = 0;

// A hook that returns, as the real one never does.
void RecordingHook(void* information) {
  g_seenInformation = information;
  ++g_hookCalls;
}

TEST(UnhandledExceptionFilter, HandsTheInformationToTheHookAndContinuesTheSearchWhenItReturns) {
  const paFatalErrorHookFunction saved = paFatalErrorHook;
  paFatalErrorHook = RecordingHook;
  int information = 0;
  EXPECT_EQ(paUnhandledExceptionFilter(&information), kExceptionContinueSearch);
  EXPECT_EQ(g_hookCalls, 1);
  EXPECT_EQ(g_seenInformation, &information);

  // Without a hook there is nobody to tell: the search goes on.
  paFatalErrorHook = nullptr;
  EXPECT_EQ(paUnhandledExceptionFilter(&information), kExceptionContinueSearch);
  EXPECT_EQ(g_hookCalls, 1);
  paFatalErrorHook = saved;
}

}  // namespace
