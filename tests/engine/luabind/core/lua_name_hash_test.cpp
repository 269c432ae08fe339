#include <gtest/gtest.h>

#include "core_bindings_fixture.h"

namespace {

using LuaNameHashTest = CoreBindingsTest;

TEST_F(LuaNameHashTest, HashesMatchTheFormat) {
  struct Case {
    const char* chunk;
    const char* expected;
  };
  const Case cases[] = {
      {"return fnvHashString('')", "2166136261"},  // 0x811C9DC5
      {"return fnvHashStringLower('')", "2166136261"},
      {"return fnvHashString('abc')", "440920331"},   // 0x1A47E90B
      {"return fnvHashString('ABC')", "1552166763"},  // 0x5C842F6B
      {"return fnvHashStringLower('ABC')", "440920331"},
      {"return fnvHashString('\\195\\169')", "1023043777"},  // 0x3CFA68C1: bytes taken signed
      {"return fnvHashStringLower('\\195\\169')", "1023043777"},
      {"return fnvHashU32(0)", "1268118805"},  // 0x4B95F515
      {"return fnvHashU32(1)", "4218009092"},  // 0xFB69B604
      {"return fnvHashU32(-1) == fnvHashU32(4294967295)", "true"},
      {"return fnvHashU32(4294967296) == fnvHashU32(0)", "true"},
      {"return fnvHashString(12) == fnvHashString('12')", "true"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.chunk), c.expected) << c.chunk;
}

TEST_F(LuaNameHashTest, ResultsAreNeverNegative) {
  // Hashes with the top bit set stay above 2^31 rather than wrapping negative.
  EXPECT_EQ(Eval("for i = 0, 2000 do "
                 "  local a, b, c = fnvHashU32(i), fnvHashString('n' .. i), "
                 "fnvHashStringLower('N' .. i) "
                 "  for _, h in ipairs({a, b, c}) do "
                 "    if h < 0 or h > 4294967295 or h % 1 ~= 0 then return "
                 "'bad ' .. i end "
                 "  end "
                 "end return 'ok'"),
            "ok");
  EXPECT_EQ(Eval("return fnvHashU32(1) > 2147483647"), "true");
}

TEST_F(LuaNameHashTest, BadArgumentsRaise) {
  EXPECT_TRUE(Fails("fnvHashString({})", "string expected"));
  EXPECT_TRUE(Fails("fnvHashStringLower()", "string expected"));
  EXPECT_TRUE(Fails("fnvHashU32('x')", "number expected"));
  EXPECT_TRUE(Fails("fnvHashU32(1e300)", "64-bit"));
}

}  // namespace
