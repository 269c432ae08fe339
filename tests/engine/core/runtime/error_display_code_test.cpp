#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/runtime/error_info.h"
#include "engine/core/runtime/net_user_id.h"

namespace {

std::string DisplayCode(paErrorInfo info, const paNetUserId* user = nullptr, bool steam = false) {
  return info.ToDisplayCode(user, steam).GetText();
}

TEST(ErrorDisplayCode, NativeAndEngineParts) {
  struct Case {
    paErrorInfo info;
    const char* expected;
  };
  const Case cases[] = {
      {{0x100001, 112}, "NW112B16-1"},
      {{0x2000A, 404}, "NW404B2-10"},
      {{0x1, 0}, "B1"},
      {{0x8000001, 0}, "B2048-1"},
      {{0x400001, 0xFFFF}, "NW65535B64-1"},
      // A native code above 16 bits is split like the engine code.
      {{0x400001, 0x10000}, "NW1-0B64-1"},
      {{0x10004, 0x7FFFFFFF}, "NW32767-65535B1-4"},
      // Negative native codes (HRESULTs) are left out.
      {{0x2000E, static_cast<int32_t>(0x80190194u)}, "B2-14"},
      // The code needs no name: codes outside the table have one too.
      {{0x7777, 0}, "B30583"},
      {{0x10003, 0}, "B1-3"},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayCode(c.info), c.expected) << c.expected;
  EXPECT_TRUE(paErrorInfo({0, 404}).ToDisplayCode(nullptr, false).IsEmpty());
}

TEST(ErrorDisplayCode, UserPartByPlatform) {
  const paErrorInfo httpError{0x2000A, 404};
  const paNetUserId steamAccount{76561197960287930ull, true};
  const paNetUserId tenDigits{1234567890ull, true};
  const paNetUserId threeDigits{407, true};
  struct Case {
    paNetUserId user;
    bool steam;
    const char* expected;
  };
  const Case cases[] = {
      // Steam account ids: the account number (the low 32 bits) in
      // upper-case hexadecimal without leading zeros.
      {steamAccount, true, "NW404B2-10U56BA"},
      {{76561198012345678ull, true}, true, "NW404B2-10U31AAD4E"},
      // Other Steam ids: the whole decimal text.
      {tenDigits, true, "NW404B2-10U1234567890"},
      // Elsewhere: the last five digits, or all of a shorter id.
      {tenDigits, false, "NW404B2-10U67890"},
      {steamAccount, false, "NW404B2-10U87930"},
      {threeDigits, false, "NW404B2-10U407"},
      {threeDigits, true, "NW404B2-10U407"},
      // An id that was never set is left out.
      {{1234567890ull, false}, false, "NW404B2-10"},
      {{1234567890ull, false}, true, "NW404B2-10"},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayCode(httpError, &c.user, c.steam), c.expected) << c.expected;
  // No error, no code, whoever asks.
  EXPECT_EQ(DisplayCode({0, 0}, &steamAccount, true), "");
}

TEST(NetUserId, DecimalFormOrTheInvalidMark) {
  char text[paNetUserId::kTextCapacity];
  paNetUserId{UINT64_MAX, true}.ToString(text);
  EXPECT_STREQ(text, "18446744073709551615");
  paNetUserId{0, true}.ToString(text);
  EXPECT_STREQ(text, "0");
  paNetUserId{42, false}.ToString(text);
  EXPECT_STREQ(text, "<INVALID ID>");
}

}  // namespace
