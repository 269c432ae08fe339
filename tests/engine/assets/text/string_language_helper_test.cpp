#include "engine/assets/text/string_language_helper.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/luabind/lua_test_fixture.h"

namespace {

class StringLanguageHelperTest : public LuaTest {
 protected:
  void RegisterBinders() override { RunRegistrar(paLua::RegisterStringLanguageHelper); }
};

struct Case {
  const char* chunk;
  std::string expected;
};

// "\195\169" is é (two bytes), "\230\151\165" is 日 (three), "\240\159\142\190" is
// 🎾 (four).
TEST_F(StringLanguageHelperTest, TruncationKeepsWholeCharactersAndAddsAnEllipsis) {
  const std::string e = "\xC3\xA9";
  const Case cases[] = {
      {"T('abcdefghijklm', 8)", "abcdef..."},
      {"T('abcdef', 6)", "abcdef"},
      {"T('abcdefg', 6)", "abcd..."},
      {"T(string.rep('\\195\\169', 10), 8)", e + e + e + e + e + e + "..."},
      {"T(string.rep('\\195\\169', 8), 8)", e + e + e + e + e + e + e + e},
      {"T('\\230\\151\\165\\240\\159\\142\\190abc', 4)", "\xE6\x97\xA5\xF0\x9F\x8E\xBE..."},
      {"T('abc', 2)", "..."},
      {"T('abc', 0)", "..."},
      {"T('abc', -4)", "..."},
      {"T('', 0)", ""},
      {"T(1234567, 5)", "123..."},  // a number is converted
      // A cut that leaves a broken sequence gives U+FFFD in its place.
      {"T('ab\\195(cdef', 5)", "ab\xEF\xBF\xBD..."},
      // Longer than the working string: formatting into it keeps 260 bytes.
      {"T(string.rep('a', 300), 1000)", std::string(260, 'a')},
  };
  ASSERT_TRUE(Runs("T = NStringLanguageHelper.truncateStringToCharacterCount"));
  for (const Case& c : cases) EXPECT_EQ(Eval(c.chunk), c.expected) << c.chunk;
}

TEST_F(StringLanguageHelperTest, MatchLengthKeepsThePrefixLessOneCharacter) {
  const Case cases[] = {
      {"M('abcdef', 4)", "abc"},
      {"M('abc', 10)", "ab"},
      {"M('abc', -1)", "ab"},
      {"M('abc', 3)", "ab"},
      {"M('abc', 1)", ""},
      {"M('abc', 0)", ""},
      {"M('', 3)", ""},
      {"M('', -1)", ""},
      {"M('h\\195\\169llo', 3)", "h\xC3\xA9"},
      {"M('h\\195\\169llo', 2)", "h"},
      {"M(9876, -1)", "987"},
  };
  ASSERT_TRUE(Runs("M = NStringLanguageHelper.matchLengthRemoveOneCharacterFromString"));
  for (const Case& c : cases) EXPECT_EQ(Eval(c.chunk), c.expected) << c.chunk;
}

TEST_F(StringLanguageHelperTest, WrongArgumentsAreLuaErrors) {
  ExpectErrors({
      {"NStringLanguageHelper.truncateStringToCharacterCount({}, 3)", "string expected"},
      {"NStringLanguageHelper.truncateStringToCharacterCount('abc')", "number expected"},
      {"NStringLanguageHelper.matchLengthRemoveOneCharacterFromString('abc', 'x')", "number expected"},
      {"NStringLanguageHelper.matchLengthRemoveOneCharacterFromString(nil, 1)", "string expected"},
  });
}

// The registrar adds to a table that is there already and keeps what it holds.
TEST_F(StringLanguageHelperTest, RegistrarFillsAnExistingTable) {
  ASSERT_TRUE(Runs("NStringLanguageHelper = { kept = 1 }"));
  RunRegistrar(paLua::RegisterStringLanguageHelper);
  EXPECT_TRUE(Returns("return NStringLanguageHelper.kept, "
                      "NStringLanguageHelper.truncateStringToCharacterCount('abcd', 3)",
                      {1, "a..."}));
}

TEST(StringLanguageHelperNative, PlayerNamesOfTier1PlayersStayWhole) {
  const char* surname = "Vandersteenhovenlaan";  // 20 characters
  EXPECT_STREQ(NStringLanguageHelper::TruncatePlayerNameToCharacterCount(surname, true, 8).GetText(), surname);
  EXPECT_STREQ(NStringLanguageHelper::TruncatePlayerNameToCharacterCount(surname, false, 8).GetText(), "Vander...");
  EXPECT_STREQ(NStringLanguageHelper::TruncatePlayerNameToCharacterCount("Ruiz", false, 8).GetText(), "Ruiz");
}

}  // namespace
