#include "engine/core/text/utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint32_t> DecodeAll(const char* text) {
  std::vector<uint32_t> decoded;
  for (uint32_t c; (c = paUtf8::DecodeNext(text)) != 0;) decoded.push_back(c);
  return decoded;
}

}  // namespace

TEST(Utf8, DecodeGivesValuesAndReplacesMalformedSequences) {
  using V = std::vector<uint32_t>;
  struct Case {
    const char* text;
    V expected;
  };
  const Case cases[] = {
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", V{'a', 0xE9, 0x20AC, 0x1F600}},
      // A broken sequence: the interrupting byte is decoded next.
      {"\xC3\x28", V{0xFFFD, 0x28}},
      {"\xE2\x82\x41", V{0xFFFD, 0x41}},
      // Overlong forms of every length.
      {"\xC0\x80", V{0xFFFD}},
      {"\xE0\x80\xAF", V{0xFFFD}},
      {"\xF0\x80\x80\xAF", V{0xFFFD}},
      {"\xF8\x80\x80\x80\xAF", V{0xFFFD}},
      {"\xFC\x80\x80\x80\x80\xAF", V{0xFFFD}},
      // Surrogates and the two non-characters of three bytes.
      {"\xED\xA0\x80", V{0xFFFD}},
      {"\xEF\xBF\xBE\xEF\xBF\xBF", V{0xFFFD, 0xFFFD}},
      {"\xEF\xBF\xBD", V{0xFFFD}},
      // Four bytes beyond U+10FFFF, and five and six bytes, are accepted.
      {"\xF4\x90\x80\x80", V{0x110000}},
      {"\xF8\x88\x80\x80\x80", V{0x200000}},
      {"\xFD\xBF\xBF\xBF\xBF\xBF", V{0x7FFFFFFF}},
      // A lone continuation byte, 0xFE and 0xFF are skipped one byte each.
      {"\x80" "a\xFE\xFF", V{0xFFFD, 'a', 0xFFFD, 0xFFFD}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeAll(c.text), c.expected) << c.text;
}

TEST(Utf8, DecodeStopsOnTheZeroInsideASequence) {
  const char text[] = "\xE2\x82";
  const char* cursor = text;
  EXPECT_EQ(paUtf8::DecodeNext(cursor), 0u);
  EXPECT_EQ(cursor, text + 2);
  EXPECT_EQ(paUtf8::DecodeNext(cursor), 0u);
  EXPECT_EQ(cursor, text + 2);
}

TEST(Utf8, EncodeUpToFourBytes) {
  const uint32_t values[] = {0x24, 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF, 0x1FFFFF};
  const int32_t lengths[] = {1, 1, 2, 2, 3, 3, 4, 4, 4};
  for (size_t i = 0; i < std::size(values); ++i) {
    char buffer[5] = {};
    ASSERT_EQ(paUtf8::Encode(values[i], buffer), lengths[i]);
    const char* cursor = buffer;
    // U+FFFF encodes but decodes as the replacement.
    EXPECT_EQ(paUtf8::DecodeNext(cursor), values[i] == 0xFFFF ? paUtf8::kReplacement : values[i]);
  }
  char buffer[4];
  EXPECT_EQ(paUtf8::Encode(0x200000, buffer), 0);
}

TEST(Utf8, CountingAndFinding) {
  const char* text = "h\xC3\xA9llo \xE2\x82\xAC";
  EXPECT_EQ(paUtf8::CharacterCount(text), 7);
  EXPECT_EQ(paUtf8::FindChar(text, 0xE9), 1);
  EXPECT_EQ(paUtf8::FindChar(text, 0x20AC), 6);
  EXPECT_EQ(paUtf8::FindChar(text, 'z'), -1);
  EXPECT_EQ(paUtf8::FindChar(text, 0), 7);
  EXPECT_EQ(paUtf8::FindChar("\xC3\x28", 0x28), 1);

  EXPECT_EQ(paUtf8::ByteLength(text, 2), 3);
  EXPECT_EQ(paUtf8::ByteLength(text, 100), static_cast<int32_t>(strlen(text)));
  // A truncated sequence takes only the continuation bytes that are there.
  EXPECT_EQ(paUtf8::ByteLength("\xE2\x82" "a", 1), 2);
  EXPECT_EQ(paUtf8::ByteLength("\xE2\x82" "a", 2), 3);
}

TEST(Utf8, CopyCharsKeepsWholeCharactersWithinTheSize) {
  struct Case {
    const char* text;
    int32_t size;
    int32_t count;
    const char* expected;
  };
  const Case cases[] = {
      {"hello", 3, 3, "he"},
      {"hi", 3, 3, "hi"},
      {"hello", 100, 2, "he"},
      {"\xC3\xA9\xC3\xA9", 4, 10, "\xC3\xA9"},  // the second character would need a fifth byte
      {"\xC3\xA9\xC3\xA9", 5, 10, "\xC3\xA9\xC3\xA9"},
      {"a\xE2\x82\xAC", 4, 10, "a"},
      {"abc", 1, 10, ""},
  };
  for (const Case& c : cases) {
    char buffer[16];
    memset(buffer, 'x', sizeof(buffer));
    const int32_t copied = paUtf8::CopyChars(buffer, c.size, c.text, c.count);
    EXPECT_STREQ(buffer, c.expected) << c.text << " " << c.size;
    EXPECT_EQ(copied, static_cast<int32_t>(strlen(c.expected)));
  }
  char untouched = 'x';
  EXPECT_EQ(paUtf8::CopyChars(&untouched, 0, "abc", 3), 0);
  EXPECT_EQ(untouched, 'x');
}

TEST(Utf8, ValidityChecksStructureOnly) {
  EXPECT_TRUE(paUtf8::IsValid(""));
  EXPECT_TRUE(paUtf8::IsValid("a\xC3\xA9\xF0\x9F\x98\x80"));
  EXPECT_TRUE(paUtf8::IsValid("\xC0\x80"));          // overlong, but well formed
  EXPECT_TRUE(paUtf8::IsValid("\xED\xA0\x80"));      // a surrogate, but well formed
  EXPECT_TRUE(paUtf8::IsValid("\xFE\x80\x80\x80\x80\x80\x80"));  // seven bytes
  EXPECT_FALSE(paUtf8::IsValid("\xFF\x80\x80\x80\x80\x80\x80\x80"));
  EXPECT_FALSE(paUtf8::IsValid("a\x80"));
  EXPECT_FALSE(paUtf8::IsValid("\xC3"));
  EXPECT_FALSE(paUtf8::IsValid("\xE2\x82" "a"));
}

TEST(Utf8, FindAmpersand) {
  const char* text = "\xC3\xA9&b";
  EXPECT_EQ(paUtf8::FindAmpersand(text), text + 2);
  EXPECT_EQ(paUtf8::FindAmpersand("none"), nullptr);
}

TEST(Utf8, TruncateKeepsWholeCharactersBelowTheCount) {
  struct Case {
    const char* text;
    int32_t count;
    const char* expected;
  };
  const Case cases[] = {
      {"hello", 3, "he"},  // at most count - 1 bytes
      {"hi", 3, "hi"},
      {"hello", 0, ""},
      {"hello", 1, ""},
      {"h\xC3\xA9llo", 3, "h"},  // the second character would need byte 3
      {"h\xC3\xA9llo", 4, "h\xC3\xA9"},
      {"h\xC3\xA9llo", 2147483647, "h\xC3\xA9llo"},
      {"", 5, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(paUtf8::Truncate(c.text, c.count), c.expected) << c.text << " " << c.count;
}

TEST(Utf8, SubCountsCharactersFromEitherEnd) {
  struct Case {
    int64_t i;
    int64_t j;
    const char* expected;
  };
  // "h\xC3\xA9llo" is five characters in six bytes.
  const char* text = "h\xC3\xA9llo";
  const Case cases[] = {
      {2, 3, "\xC3\xA9l"}, {2, -1, "\xC3\xA9llo"}, {-3, -1, "llo"}, {-1, -1, "o"},   {0, -1, "h\xC3\xA9llo"},
      {1, 100, "h\xC3\xA9llo"}, {-10, 2, "h\xC3\xA9"}, {6, -1, ""},   {3, 2, ""},     {1, 0, ""},
      {-2, -10, ""},        {2, 2, "\xC3\xA9"},
  };
  for (const Case& c : cases) EXPECT_EQ(paUtf8::Sub(text, c.i, c.j), c.expected) << c.i << ", " << c.j;
  // Malformed text: a broken lead is its own character, a cut-off tail is
  // kept whole, stray continuation bytes belong to the first character.
  EXPECT_EQ(paUtf8::Sub("\xC3(x", 2, 2), "(");
  EXPECT_EQ(paUtf8::Sub("ab\xE2\x82", -1, -1), "\xE2\x82");
  EXPECT_EQ(paUtf8::Sub("\xA9\xA9" "ab", 1, 1), "\xA9\xA9");
  EXPECT_EQ(paUtf8::Sub("", 1, -1), "");
  // The range form counts within the given length only.
  const paUtf8Range range = paUtf8::SubRange("abcdef", 3, 2, -1);
  EXPECT_EQ(range.start, 1);
  EXPECT_EQ(range.end, 3);
}

// DecodeScalar stops on the first byte that cannot continue a sequence, so
// the character after a malformed one is always decoded next; a U+FFFD in
// the text is told from a replacement.
TEST(Utf8, DecodeScalarReplacesMalformedPartsAndStopsBeforeTheNextCharacter) {
  struct Step {
    uint32_t value;
    int32_t bytes;
    bool malformed;
  };
  const char text[] = "\xE2\x82" "A\xF4\x90\x80\xEF\xBF\xBD\xF0\x9F\x98\x80\xE0\x80";
  const Step steps[] = {{0xFFFD, 2, true}, {'A', 1, false}, {0xFFFD, 1, true}, {0xFFFD, 1, true},
                        {0xFFFD, 1, true}, {0xFFFD, 3, false}, {0x1F600, 4, false}, {0xFFFD, 1, true},
                        {0xFFFD, 1, true}};
  const char* cursor = text;
  for (const Step& step : steps) {
    const char* before = cursor;
    bool malformed = !step.malformed;
    EXPECT_EQ(paUtf8::DecodeScalar(cursor, &malformed), step.value) << before - text;
    EXPECT_EQ(cursor - before, step.bytes) << before - text;
    EXPECT_EQ(malformed, step.malformed) << before - text;
  }
  // A sequence cut by the end: one replacement, then the end itself.
  const char cut[] = {'\xF0', '\x9F', '\x98', 0, 'z', 0};
  cursor = cut;
  EXPECT_EQ(paUtf8::DecodeScalar(cursor), paUtf8::kReplacement);
  EXPECT_EQ(cursor, cut + 3);
  EXPECT_EQ(paUtf8::DecodeScalar(cursor), 0u);
  EXPECT_EQ(cursor, cut + 3);

  EXPECT_TRUE(paUtf8::IsWellFormed("a\xC3\xA9\xEF\xBF\xBD\xF4\x8F\xBF\xBF"));
  EXPECT_FALSE(paUtf8::IsWellFormed("a\xF4\x90\x80\x80"));
  EXPECT_FALSE(paUtf8::IsWellFormed("\xC0\x80"));
}
