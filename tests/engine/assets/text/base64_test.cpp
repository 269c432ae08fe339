#include "engine/assets/text/base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Encoder = bool (*)(const void*, int32_t, char*, int32_t);

std::string Encoded(Encoder encode, const std::string& bytes) {
  std::vector<char> text(bytes.size() * 2 + 8, '#');
  if (!encode(bytes.data(), static_cast<int32_t>(bytes.size()), text.data(), static_cast<int32_t>(text.size()))) {
    return "<refused>";
  }
  return text.data();
}

// The decoded bytes, or "<-1>".
std::string Decoded(const char* text, int32_t capacity = 64) {
  std::vector<char> out(static_cast<size_t>(capacity) + 1, '#');
  const int32_t count = paBase64Decode(text, out.data(), capacity);
  return count < 0 ? "<-1>" : std::string(out.data(), static_cast<size_t>(count));
}

TEST(Base64Test, BothAlphabetsAndPaddings) {
  struct Case {
    std::string bytes;
    const char* urlSafe;
    const char* standard;
  };
  const Case cases[] = {
      {"abc", "YWJj", "YWJj"},
      {"ab", "YWI.", "YWI="},
      {"a", "YQ..", "YQ=="},
      {"", "", ""},
      {"abcdefg", "YWJjZGVmZw..", "YWJjZGVmZw=="},
      {"\xFB\xFF", "-_8.", "+/8="},  // the two characters where the alphabets differ
      {std::string("\0\0\0", 3), "AAAA", "AAAA"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encoded(&paBase64Encode, c.bytes), c.urlSafe);
    EXPECT_EQ(Encoded(&paBase64EncodeStandard, c.bytes), c.standard);
    // The decoder reads either.
    EXPECT_EQ(Decoded(c.urlSafe), c.bytes) << c.urlSafe;
    EXPECT_EQ(Decoded(c.standard), c.bytes) << c.standard;
  }
}

// The text of n bytes needs 4 * ceil(n / 3) characters and the zero: one
// byte less is refused with nothing written.
TEST(Base64Test, EncodersNeedRoomForTheTextAndItsZero) {
  const std::string bytes = "abcdefgh";
  for (const Encoder encode : {&paBase64Encode, &paBase64EncodeStandard}) {
    for (int32_t n = 0; n <= static_cast<int32_t>(bytes.size()); ++n) {
      const int32_t textLength = 4 * ((n + 2) / 3);
      char out[16];
      memset(out, '#', sizeof(out));
      EXPECT_FALSE(encode(bytes.data(), n, out, textLength)) << n;
      EXPECT_EQ(std::string(out, sizeof(out)), std::string(sizeof(out), '#')) << n;
      ASSERT_TRUE(encode(bytes.data(), n, out, textLength + 1)) << n;
      EXPECT_EQ(strlen(out), static_cast<size_t>(textLength));
    }
    char out[8] = {};
    EXPECT_FALSE(encode(bytes.data(), -1, out, sizeof(out)));
    EXPECT_FALSE(encode(bytes.data(), 3, out, -5));
    EXPECT_FALSE(encode(bytes.data(), INT32_MAX, out, INT32_MAX));  // 4 * ceil(n / 3) does not wrap
    EXPECT_FALSE(encode(nullptr, 3, out, sizeof(out)));
    ASSERT_TRUE(encode(nullptr, 0, out, 1));
    EXPECT_STREQ(out, "");
  }
}

TEST(Base64Test, DecoderSkipsStrangersAndStopsAtPadding) {
  struct Case {
    const char* text;
    std::string bytes;
  };
  const Case cases[] = {
      {"YWI", "ab"},                     // no padding: the end of the text pads
      {"YQ", "a"},
      {"YW\r\nJj\n", "abc"},             // line breaks
      {" Y W J j ", "abc"},              // spaces
      {"*YW!Jj?", "abc"},                // any other character
      {"YWI.YWJj", "ab"},                // nothing after a padded group
      {"YWJjYQ==YWJj", "abca"},
      {"YW.I", ""},                      // padding before a character: nothing, and the end
      {"YWJjYW.IYWJj", "abc"},
      {"YWJj....YWJj", "abc"},
      {"Y", ""},                         // one character stands for no whole byte
      {"", ""},
      {"YW=.", "a"},                     // either padding in one group
      {"-_8=", "\xFB\xFF"},              // either alphabet in one group
  };
  for (const Case& c : cases) EXPECT_EQ(Decoded(c.text), c.bytes) << c.text;
  EXPECT_EQ(Decoded(nullptr), "");
}

TEST(Base64Test, DecoderKeepsWithinItsCapacity) {
  // "abcdefgh": two whole groups and a padded one.
  const char* text = "YWJjZGVmZ2g.";
  EXPECT_EQ(Decoded(text, 8), "abcdefgh");
  for (int32_t capacity = 0; capacity < 8; ++capacity) {
    char out[9];
    memset(out, '#', sizeof(out));
    EXPECT_EQ(paBase64Decode(text, out, capacity), -1) << capacity;
    // The whole groups that fitted are written; nothing past the capacity.
    const int32_t written = capacity / 3 * 3;
    EXPECT_EQ(std::string(out, static_cast<size_t>(written)), std::string("abcdefgh", static_cast<size_t>(written)));
    EXPECT_EQ(std::string(out + capacity, sizeof(out) - static_cast<size_t>(capacity)),
              std::string(sizeof(out) - static_cast<size_t>(capacity), '#'))
        << capacity;
  }
  char out[4];
  EXPECT_EQ(paBase64Decode("", out, 0), 0);
  EXPECT_EQ(paBase64Decode("YW.I", out, 0), 0);
}

TEST(Base64Test, QuadCountsTrailingPadding) {
  struct Case {
    const char* quad;
    int32_t count;
    std::string bytes;
  };
  const Case cases[] = {
      {"YWJj", 3, "abc"}, {"YWI.", 2, "ab"}, {"YQ==", 1, "a"}, {"Y...", 0, ""},
      {"....", 0, ""},    {"YW.I", 0, ""},   {"YW*j", 0, ""},  {"YWJ*", 0, ""},
  };
  for (const Case& c : cases) {
    uint8_t out[3] = {};
    ASSERT_EQ(paBase64DecodeQuad(c.quad, out), c.count) << c.quad;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(c.count)), c.bytes) << c.quad;
  }
}

TEST(Base64Test, EveryByteValueGoesRoundInBothAlphabets) {
  std::vector<uint8_t> bytes(256);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  for (const Encoder encode : {&paBase64Encode, &paBase64EncodeStandard}) {
    for (int32_t n = 0; n <= 256; n += (n < 12 ? 1 : 61)) {
      char text[400];
      ASSERT_TRUE(encode(bytes.data(), n, text, sizeof(text)));
      uint8_t back[256];
      ASSERT_EQ(paBase64Decode(text, back, n), n) << text;
      EXPECT_EQ(memcmp(back, bytes.data(), static_cast<size_t>(n)), 0) << text;
    }
  }
}

}  // namespace
