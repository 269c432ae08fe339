#include "engine/core/text/text_compare.h"

#include <gtest/gtest.h>

TEST(TextCompare, EqualityAndNulls) {
  const char* text = "Abc";
  EXPECT_TRUE(paStrEqual(text, text));
  EXPECT_TRUE(paStrEqual(nullptr, nullptr));
  EXPECT_FALSE(paStrEqual(text, nullptr));
  EXPECT_FALSE(paStrEqual("Abc", "abc"));
  EXPECT_TRUE(paStrEqualNoCase("Abc", "aBC"));
  EXPECT_TRUE(paStrEqualNoCase(nullptr, nullptr));
  EXPECT_FALSE(paStrEqualNoCase(nullptr, "a"));
  // Only A to Z fold: accented capitals stay distinct.
  EXPECT_FALSE(paStrEqualNoCase("\xC3\x89", "\xC3\xA9"));
  EXPECT_FALSE(paStrEqualNoCase("[", "{"));
}

TEST(TextCompare, BoundedAndOrderedComparisons) {
  EXPECT_TRUE(paStrNEqualNoCase("abcX", "ABCy", 3));
  EXPECT_FALSE(paStrNEqualNoCase("abcX", "ABCy", 4));
  EXPECT_TRUE(paStrNEqualNoCase("ab", "AB", 10));
  EXPECT_FALSE(paStrNEqualNoCase("ab", "abc", 10));
  EXPECT_TRUE(paStrNEqualNoCase("x", "y", 0));
  EXPECT_EQ(paStrICmp("Apple", "apple"), 0);
  EXPECT_LT(paStrICmp("apple", "Banana"), 0);
  EXPECT_EQ(paStrICmp("ab", "abc"), -'c');
  EXPECT_GT(paStrICmp("\xC3\xA9", "z"), 0);  // bytes compare unsigned
}

TEST(TextCompare, Searches) {
  const char* text = "The Big Ball";
  EXPECT_EQ(paStrIStr(text, "big"), text + 4);
  EXPECT_EQ(paStrIStr(text, "ballx"), nullptr);
  EXPECT_EQ(paStrIStr(text, ""), nullptr);
  EXPECT_EQ(paStrIStr(nullptr, "a"), nullptr);
  EXPECT_TRUE(paStrContainsNoCase(text, "BALL"));
  EXPECT_TRUE(paStrContainsNoCase(text, ""));
  EXPECT_FALSE(paStrContainsNoCase("", ""));
  EXPECT_FALSE(paStrContainsNoCase(text, "net"));
  EXPECT_TRUE(paStrEndsWithNoCase("ball.PNG", ".png"));
  EXPECT_FALSE(paStrEndsWithNoCase("png", "a.png"));
  EXPECT_TRUE(paStrEndsWithNoCase(nullptr, nullptr));
  EXPECT_FALSE(paStrEndsWithNoCase("a", nullptr));
}

TEST(TextCompare, Replace) {
  struct Case {
    const char* source;
    int32_t size;
    const char* search;
    const char* replacement;
    const char* expected;
  };
  const Case cases[] = {
      {"a-b-c", 32, "-", "::", "a::b::c"},
      {"aaa", 32, "aa", "b", "ba"},
      // The partial match "aa" of "aab" is copied; the occurrence starting
      // inside it is not found.
      {"aaab", 32, "aab", "X", "aaab"},
      {"abab", 32, "", "X", "abab"},
      {"a-b-c", 5, "-", "::", "a::b"},
  };
  for (const Case& c : cases) {
    char buffer[32];
    const int32_t written = paStrReplace(c.source, buffer, c.size, c.search, c.replacement);
    EXPECT_STREQ(buffer, c.expected) << c.source;
    EXPECT_EQ(written, static_cast<int32_t>(strlen(c.expected)));
  }
}
