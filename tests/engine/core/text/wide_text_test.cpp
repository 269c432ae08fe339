#include "engine/core/text/wide_text.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/malloc/heap.h"

TEST(WideText, Utf8ToWideOneUnitPerCharacter) {
  char16_t buffer[16];
  EXPECT_EQ(paUtf8ToWide(buffer, 16, "a\xC3\xA9\xE2\x82\xAC"), 3);
  EXPECT_EQ(std::u16string(buffer), u"a\u00E9\u20AC");
  // Above U+FFFF only the low 16 bits are kept.
  paUtf8ToWide(buffer, 16, "\xF0\x9F\x98\x80");
  EXPECT_EQ(buffer[0], char16_t{0xF600});
  EXPECT_EQ(buffer[1], 0);
  // At most size - 1 units.
  EXPECT_EQ(paUtf8ToWide(buffer, 3, "abcd"), 2);
  EXPECT_EQ(std::u16string(buffer), u"ab");
}

TEST(WideText, Utf8ToWideOnBrokenInput) {
  char16_t buffer[16];
  // The byte that breaks a sequence ends the character and is dropped.
  paUtf8ToWide(buffer, 16, "\xC3\x28z");
  EXPECT_EQ(std::u16string(buffer), u"\u0003z");
  // A character whose value is 0 (an overlong zero) ends the text.
  paUtf8ToWide(buffer, 16, "a\xC0\x80z");
  EXPECT_EQ(std::u16string(buffer), u"a");
  // A sequence cut by the terminating zero stops there: nothing past the
  // zero is read.
  const char cut[] = {'a', '\xE2', '\x82', 0, 'z', 'z', 0};
  paUtf8ToWide(buffer, 16, cut);
  EXPECT_EQ(std::u16string(buffer), u"a\u0082");
}

TEST(WideText, WideToUtf8StopsWithOneByteLeft) {
  char buffer[16];
  EXPECT_EQ(paWideToUtf8(buffer, 16, u"a\u00E9\u20AC"), 6);
  EXPECT_STREQ(buffer, "a\xC3\xA9\xE2\x82\xAC");
  // A surrogate unit is encoded as its own value.
  paWideToUtf8(buffer, 16, u"\xD83D");
  EXPECT_STREQ(buffer, "\xED\xA0\xBD");
  // Cut inside a character when the room runs out.
  EXPECT_EQ(paWideToUtf8(buffer, 3, u"a\u20AC"), 2);
  EXPECT_STREQ(buffer, "a\xE2");
  EXPECT_EQ(paWideToUtf8(buffer, 1, u"abc"), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(WideText, AllocatingFormsConvertTheWholeText) {
  char16_t* wide = paUtf8ToWideAlloc("h\xC3\xA9llo \xE2\x82\xAC");
  EXPECT_EQ(std::u16string(wide), u"h\u00E9llo \u20AC");
  char* back = paWideToUtf8Alloc(wide);
  EXPECT_STREQ(back, "h\xC3\xA9llo \xE2\x82\xAC");
  paHeap::Free(wide);
  paHeap::Free(back);
}
