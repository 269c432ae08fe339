#include "engine/core/text/name_hash.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(NameHash, FnvFormsPinTheirValues) {
  struct Case {
    const char* text;
    uint32_t plain;
    uint32_t folded;
  };
  const Case cases[] = {
      {"", 0x811C9DC5u, 0x811C9DC5u},
      {"abc", 0x1A47E90Bu, 0x1A47E90Bu},
      {"ABC", 0x5C842F6Bu, 0x1A47E90Bu},
      // Bytes above 0x7F are sign-extended (the published form gives 0x1E9DE8C1).
      {"\xC3\xA9", 0x3CFA68C1u, 0x3CFA68C1u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paFnvHashString(c.text), c.plain) << c.text;
    EXPECT_EQ(paFnvHashStringLower(c.text), c.folded) << c.text;
    EXPECT_EQ(paFnvHashBytes(c.text, strlen(c.text)), c.plain) << c.text;
  }
  EXPECT_EQ(paFnvHashStringLowerSeeded("cd", paFnvHashStringLower("ab")), paFnvHashStringLower("abcd"));
  static_assert(paFnvHashString("abc") == 0x1A47E90Bu, "usable at compile time");
}

TEST(NameHash, FnvU32TakesBytesLowFirstUnsigned) {
  EXPECT_EQ(paFnvHashU32(0), 0x4B95F515u);
  EXPECT_EQ(paFnvHashU32(1), 0xFB69B604u);
}

TEST(NameHash, MurmurHash2WithItsSeed) {
  EXPECT_EQ(paMurmurHash2("", 0), 0x5C8EFDB6u);
  EXPECT_EQ(paMurmurHash2("abc", 3), 0xFBB7B030u);
  // Every tail length goes through its own branch.
  const char text[] = "abcdefg";
  uint32_t seen[8];
  for (size_t length = 0; length <= 7; ++length) {
    seen[length] = paMurmurHash2(text, length);
    for (size_t earlier = 0; earlier < length; ++earlier) EXPECT_NE(seen[length], seen[earlier]);
  }
}
