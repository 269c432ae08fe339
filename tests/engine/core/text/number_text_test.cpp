#include "engine/core/text/number_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(NumberText, ParseIntegers) {
  EXPECT_EQ(paParseInt("123"), 123);
  EXPECT_EQ(paParseInt("-42x7"), -42);
  EXPECT_EQ(paParseInt(" 5"), 0);
  EXPECT_EQ(paParseInt("+5"), 0);
  EXPECT_EQ(paParseInt(""), 0);
  EXPECT_EQ(paParseInt("-"), 0);
  EXPECT_EQ(paParseInt("4294967297"), 1);  // wraps
  EXPECT_EQ(paParseInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(paParseInt64("12345678901"), 12345678901);
}

TEST(NumberText, ParseHex) {
  EXPECT_EQ(paParseHex64("0x1F"), 31u);
  EXPECT_EQ(paParseHex64("0X1F"), 31u);  // X is a digit worth nothing
  EXPECT_EQ(paParseHex64("1G"), 16u);
  EXPECT_EQ(paParseHex64("ffffffffffffffff"), UINT64_MAX);
  EXPECT_EQ(paParseHex64("123456789abcdef01"), 0x123456789ABCDEF0u);  // 16 characters at most
  EXPECT_EQ(paParseHex64(""), 0u);
  EXPECT_EQ(paParseHex64("0x"), 0u);
}

TEST(NumberText, FormatIntWithinTheSize) {
  struct Case {
    int32_t value;
    int32_t size;
    const char* expected;
  };
  const Case cases[] = {
      {0, 16, "0"},      {-1234, 16, "-1234"}, {INT32_MIN, 16, "-2147483648"}, {INT32_MAX, 16, "2147483647"},
      {12345, 4, "123"}, {-12345, 4, "-12"},   {-5, 2, "-"},                   {7, 1, ""},
  };
  for (const Case& c : cases) {
    char buffer[16];
    EXPECT_EQ(paFormatInt(c.value, buffer, c.size), static_cast<int32_t>(std::string(c.expected).size()));
    EXPECT_STREQ(buffer, c.expected) << c.value << " " << c.size;
  }
}

TEST(NumberText, FormatToBufferReportsCuts) {
  char buffer[8];
  EXPECT_EQ(paFormatToBuffer(buffer, 8, "%d-%s", 12, "ab"), 5);
  EXPECT_STREQ(buffer, "12-ab");
  EXPECT_EQ(paFormatToBuffer(buffer, 8, "%s", "abcdefgh"), 0);
  EXPECT_STREQ(buffer, "abcdefg");
  EXPECT_EQ(paFormatToBuffer(buffer, 8, "%s", "abcdefg"), 7);
  EXPECT_EQ(paFormatToBuffer(buffer, 0, "%s", "a"), 0);
}
