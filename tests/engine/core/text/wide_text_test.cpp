#include "engine/core/text/wide_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/malloc/heap.h"
#include "engine/core/text/utf8.h"

namespace {

std::u16string ToWide(const std::string& text) {
  std::vector<char16_t> buffer(text.size() * 2 + 1);
  const int32_t units = paUtf8ToWide(buffer.data(), static_cast<int32_t>(buffer.size()), text.c_str());
  return std::u16string(buffer.data(), static_cast<size_t>(units));
}

std::u16string Replacements(size_t count) { return std::u16string(count, u'\uFFFD'); }

}  // namespace

TEST(WideText, Utf8ToWideGivesSurrogatePairsAndNeverSplitsOne) {
  EXPECT_EQ(ToWide("a\xC3\xA9\xE2\x82\xAC"), u"a\u00E9\u20AC");
  EXPECT_EQ(ToWide("\xF0\x9F\x98\x80!"), u"\xD83D\xDE00!");
  EXPECT_EQ(paUtf8WideLength("a\xF0\x9F\x98\x80"), 3);

  char16_t buffer[8];
  // At most size - 1 units, and a pair that does not fit whole stays out.
  EXPECT_EQ(paUtf8ToWide(buffer, 3, "abcd"), 2);
  EXPECT_EQ(std::u16string(buffer), u"ab");
  EXPECT_EQ(paUtf8ToWide(buffer, 3, "a\xF0\x9F\x98\x80"), 1);
  EXPECT_EQ(std::u16string(buffer), u"a");
  EXPECT_EQ(paUtf8ToWide(buffer, 4, "a\xF0\x9F\x98\x80"), 3);
}

// The malformed sections of the well-known UTF-8 decoder stress test, each
// sequence written here by hand. Each malformed part becomes one U+FFFD: the
// longest start that could still have begun a character, or else one byte.
TEST(WideText, Utf8ToWideReplacesEveryMalformedSequenceOfTheDecoderStressTest) {
  struct Case {
    const char* section;
    std::string bytes;
    std::u16string expected;
  };
  const std::vector<Case> cases = {
      // Boundaries that are well formed: kept, never replaced.
      {"2.1.4 first four-byte", "\xF0\x90\x80\x80", u"\xD800\xDC00"},
      {"2.2.3 U+FFFF", "\xEF\xBF\xBF", u"\uFFFF"},
      {"2.3.1 U+D7FF", "\xED\x9F\xBF", u"\uD7FF"},
      {"2.3.2 U+E000", "\xEE\x80\x80", u"\uE000"},
      {"2.3.3 U+FFFD itself", "\xEF\xBF\xBD", u"\uFFFD"},
      {"2.3.4 U+10FFFF", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
      // Beyond U+10FFFF and the five- and six-byte forms.
      {"2.3.5 U+110000", "\xF4\x90\x80\x80", Replacements(4)},
      {"2.1.5 five bytes", "\xF8\x88\x80\x80\x80", Replacements(5)},
      {"2.1.6 six bytes", "\xFC\x84\x80\x80\x80\x80", Replacements(6)},
      {"2.2.4 U-001FFFFF", "\xF7\xBF\xBF\xBF", Replacements(4)},
      {"2.2.5 U-03FFFFFF", "\xFB\xBF\xBF\xBF\xBF", Replacements(5)},
      {"2.2.6 U-7FFFFFFF", "\xFD\xBF\xBF\xBF\xBF\xBF", Replacements(6)},
      // Unexpected continuation bytes.
      {"3.1.1", "\x80", Replacements(1)},
      {"3.1.2", "\xBF", Replacements(1)},
      {"3.1.3", "\x80\xBF", Replacements(2)},
      {"3.1.8", "\x80\xBF\x80\xBF\x80\xBF\x80", Replacements(7)},
      // Sequences with their last continuation byte missing.
      {"3.3.1", "\xC0", Replacements(1)},
      {"3.3.2", "\xE0\x80", Replacements(2)},
      {"3.3.3", "\xF0\x80\x80", Replacements(3)},
      {"3.3.4", "\xF8\x80\x80\x80", Replacements(4)},
      {"3.3.5", "\xFC\x80\x80\x80\x80", Replacements(5)},
      {"3.3.6", "\xDF", Replacements(1)},
      {"3.3.7", "\xEF\xBF", Replacements(1)},
      {"3.3.8", "\xF7\xBF\xBF", Replacements(3)},
      {"3.3.9", "\xFB\xBF\xBF\xBF", Replacements(4)},
      {"3.3.10", "\xFD\xBF\xBF\xBF\xBF", Replacements(5)},
      {"3.4 all of 3.3 in a row",
       "\xC0\xE0\x80\xF0\x80\x80\xF8\x80\x80\x80\xFC\x80\x80\x80\x80\xDF\xEF\xBF\xF7\xBF\xBF\xFB\xBF\xBF\xBF\xFD\xBF"
       "\xBF\xBF\xBF",
       Replacements(29)},
      // Impossible bytes.
      {"3.5.1", "\xFE", Replacements(1)},
      {"3.5.2", "\xFF", Replacements(1)},
      {"3.5.3", "\xFE\xFE\xFF\xFF", Replacements(4)},
      // Overlong forms of '/', of the largest value of each length, and of 0.
      {"4.1.1", "\xC0\xAF", Replacements(2)},
      {"4.1.2", "\xE0\x80\xAF", Replacements(3)},
      {"4.1.3", "\xF0\x80\x80\xAF", Replacements(4)},
      {"4.1.4", "\xF8\x80\x80\x80\xAF", Replacements(5)},
      {"4.1.5", "\xFC\x80\x80\x80\x80\xAF", Replacements(6)},
      {"4.2.1", "\xC1\xBF", Replacements(2)},
      {"4.2.2", "\xE0\x9F\xBF", Replacements(3)},
      {"4.2.3", "\xF0\x8F\xBF\xBF", Replacements(4)},
      {"4.2.4", "\xF8\x87\xBF\xBF\xBF", Replacements(5)},
      {"4.2.5", "\xFC\x83\xBF\xBF\xBF\xBF", Replacements(6)},
      {"4.3.1", "\xC0\x80", Replacements(2)},
      {"4.3.2", "\xE0\x80\x80", Replacements(3)},
      {"4.3.3", "\xF0\x80\x80\x80", Replacements(4)},
      {"4.3.4", "\xF8\x80\x80\x80\x80", Replacements(5)},
      {"4.3.5", "\xFC\x80\x80\x80\x80\x80", Replacements(6)},
      // Single and paired surrogates.
      {"5.1.1 U+D800", "\xED\xA0\x80", Replacements(3)},
      {"5.1.2 U+DB7F", "\xED\xAD\xBF", Replacements(3)},
      {"5.1.3 U+DB80", "\xED\xAE\x80", Replacements(3)},
      {"5.1.4 U+DBFF", "\xED\xAF\xBF", Replacements(3)},
      {"5.1.5 U+DC00", "\xED\xB0\x80", Replacements(3)},
      {"5.1.6 U+DF80", "\xED\xBE\x80", Replacements(3)},
      {"5.1.7 U+DFFF", "\xED\xBF\xBF", Replacements(3)},
      {"5.2.1 U+D800 U+DC00", "\xED\xA0\x80\xED\xB0\x80", Replacements(6)},
      {"5.2.4 U+DB7F U+DFFF", "\xED\xAD\xBF\xED\xBF\xBF", Replacements(6)},
      {"5.2.8 U+DBFF U+DFFF", "\xED\xAF\xBF\xED\xBF\xBF", Replacements(6)},
      // Noncharacters are characters: kept.
      {"5.3.1 U+FFFE", "\xEF\xBF\xBE", u"\uFFFE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    EXPECT_EQ(ToWide(c.bytes), c.expected);
    // Between ordinary characters: nothing around the sequence is lost, and
    // no unit is 0.
    EXPECT_EQ(ToWide("<" + c.bytes + ">"), u"<" + c.expected + u">");
    EXPECT_EQ(paUtf8WideLength(c.bytes.c_str()), static_cast<int32_t>(c.expected.size()));
  }

  // 3.1.9 and 3.2: every continuation byte alone, and every lead byte of two
  // to six bytes followed by a space.
  std::string continuations;
  for (int byte = 0x80; byte <= 0xBF; ++byte) continuations += static_cast<char>(byte);
  EXPECT_EQ(ToWide(continuations), Replacements(64));
  for (int lead = 0xC0; lead <= 0xFD; ++lead) {
    SCOPED_TRACE(lead);
    EXPECT_EQ(ToWide(std::string(1, static_cast<char>(lead)) + " x"), u"\uFFFD x");
  }
}

TEST(WideText, NamesConvertWholeOrNotAtAll) {
  char16_t buffer[8];
  EXPECT_FALSE(paUtf8ToWideName(buffer, 8, "a\xF0\x9F\x98\x80.text"));  // eight units do not fit
  EXPECT_EQ(buffer[0], 0);
  EXPECT_TRUE(paUtf8ToWideName(buffer, 8, "a\xF0\x9F\x98\x80.tx"));
  EXPECT_EQ(std::u16string(buffer), u"a\xD83D\xDE00.tx");
  // A U+FFFD written in the name is a character like any other.
  EXPECT_TRUE(paUtf8ToWideName(buffer, 8, "a\xEF\xBF\xBD"));
  EXPECT_EQ(std::u16string(buffer), u"a\uFFFD");

  // Malformed names are refused, so none of them becomes the name above.
  for (const char* name : {"a\xFF", "a\xFE", "a\xC0\x80", "a\xED\xA0\x80", "a\xF4\x90\x80\x80", "a\xE2\x82", "\x80"}) {
    SCOPED_TRACE(name);
    buffer[0] = u'x';
    EXPECT_FALSE(paUtf8ToWideName(buffer, 8, name));
    EXPECT_EQ(buffer[0], 0);
  }
  EXPECT_FALSE(paUtf8ToWideName(buffer, 0, "a"));
}

TEST(WideText, WideToUtf8JoinsPairsAndStopsWithOneByteLeft) {
  char buffer[16];
  EXPECT_EQ(paWideToUtf8(buffer, 16, u"a\u00E9\u20AC"), 6);
  EXPECT_STREQ(buffer, "a\xC3\xA9\xE2\x82\xAC");
  // A pair is one four-byte character; a lone surrogate, which UTF-8 cannot
  // hold, is U+FFFD.
  EXPECT_EQ(paWideToUtf8(buffer, 16, u"\xD83D\xDE00"), 4);
  EXPECT_STREQ(buffer, "\xF0\x9F\x98\x80");
  paWideToUtf8(buffer, 16, u"\xD83Dx\xDE00");
  EXPECT_STREQ(buffer, "\xEF\xBF\xBDx\xEF\xBF\xBD");
  // Cut inside a character when the room runs out.
  EXPECT_EQ(paWideToUtf8(buffer, 3, u"a\u20AC"), 2);
  EXPECT_STREQ(buffer, "a\xE2");
  EXPECT_EQ(paWideToUtf8(buffer, 1, u"abc"), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(WideText, AllocatingFormsConvertTheWholeText) {
  const char* text = "h\xC3\xA9llo \xE2\x82\xAC\xF0\x9F\x98\x80";
  char16_t* wide = paUtf8ToWideAlloc(text);
  EXPECT_EQ(std::u16string(wide), u"h\u00E9llo \u20AC\xD83D\xDE00");
  char* back = paWideToUtf8Alloc(wide);
  EXPECT_STREQ(back, text);
  paHeap::Free(wide);
  paHeap::Free(back);

  wide = paUtf8ToWideAlloc("\xC0\x80z");
  EXPECT_EQ(std::u16string(wide), u"\uFFFD\uFFFDz");
  paHeap::Free(wide);
}
