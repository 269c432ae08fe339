#include <gtest/gtest.h>

#include <string>

#include "build/probe/probe_registry.h"

TEST(StaticRegistration, UnreferencedObjectsKeepTheirRegistrations) {
  ASSERT_EQ(probe::RegisteredCount(), 1);
  EXPECT_EQ(std::string(probe::RegisteredName(0)), "unreferencedRegistration");
}
