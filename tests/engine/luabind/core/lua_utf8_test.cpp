#include <gtest/gtest.h>

#include <string>

#include "core_bindings_fixture.h"

namespace {

using LuaUtf8Test = CoreBindingsTest;

struct Case {
  const char* chunk;
  const char* expected;
};

// "h\195\169llo" is héllo: five characters in six bytes.
TEST_F(LuaUtf8Test, CharacterCountAndTruncate) {
  const Case cases[] = {
      {"return utf8.characterCount('')", "0"},
      {"return utf8.characterCount('h\\195\\169llo')", "5"},
      {"return utf8.characterCount('\\195(')", "2"},      // broken lead: two characters
      {"return utf8.characterCount('\\169\\169')", "0"},  // lone continuation bytes
      {"return utf8.truncate('hello', 3)", "he"},
      {"return utf8.truncate('hi', 3)", "hi"},
      {"return utf8.truncate('hello', 0) .. '|' .. utf8.truncate('hello', 1)", "|"},
      {"return utf8.truncate('h\\195\\169llo', 3)", "h"},  // é would need byte 3
      {"return utf8.truncate('h\\195\\169llo', 4) == 'h\\195\\169'", "true"},
      {"return utf8.truncate('h\\195\\169llo', 100000) == 'h\\195\\169llo'", "true"},
      {"return utf8.truncate('', 5)", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.chunk), c.expected) << c.chunk;
}

TEST_F(LuaUtf8Test, SubCountsCharactersFromEitherEnd) {
  // Results shown with é as E.
  const Case cases[] = {
      {"return S(2, 3)", "El"},
      {"return S(2)", "Ello"},
      {"return S(-3)", "llo"},
      {"return S(-1, -1)", "o"},
      {"return S(0)", "hEllo"},
      {"return S(1, 100)", "hEllo"},
      {"return S(-10, 2)", "hE"},
      {"return S(6)", ""},
      {"return S(3, 2)", ""},
      {"return S(1, 0)", ""},
      {"return S(-2, -10)", ""},
      {"return S(2, 2)", "E"},
      {"return S(1e300, -1e300) .. '|' .. S(-1e300, 1e300)", "|hEllo"},
      {"return utf8.sub('', 1)", ""},
      // Malformed text: a broken lead is its own character, a cut-off tail
      // is kept whole.
      {"return utf8.sub('\\195(x', 2, 2)", "("},
      {"return utf8.sub('ab\\226\\130', -1) == '\\226\\130'", "true"},
      // Stray continuation bytes at the start belong to the first character.
      {"return utf8.sub('\\169\\169ab', 1, 1) == '\\169\\169' and "
       "utf8.sub('\\169\\169ab', 2, 2)",
       "a"},
  };
  const std::string prelude =
      "local function S(i, j) return (utf8.sub('h\\195\\169llo', i, "
      "j):gsub('\\195\\169', 'E')) end ";
  for (const Case& c : cases) EXPECT_EQ(Eval(prelude + c.chunk), c.expected) << c.chunk;
}

TEST_F(LuaUtf8Test, BadArgumentsRaise) {
  struct ErrorCase {
    const char* chunk;
    const char* message;
  };
  const ErrorCase cases[] = {
      {"utf8.truncate('abc', -1)", "count out of range"},
      {"utf8.truncate('abc', 2147483648)", "count out of range"},
      {"utf8.truncate('abc', 0/0)", "count out of range"},
      {"utf8.truncate('abc')", "number expected"},
      {"utf8.sub('abc', 'x')", "number expected"},
      {"utf8.sub('abc', 1, 0/0)", "position is not a number"},
      {"utf8.sub({}, 1)", "string expected"},
      {"utf8.characterCount(nil)", "string expected"},
  };
  for (const ErrorCase& c : cases) EXPECT_TRUE(Fails(c.chunk, c.message)) << c.chunk;
}

TEST_F(LuaUtf8Test, ExistingUtf8EntriesAreKept) {
  ASSERT_TRUE(Runs("utf8 = { keep = 7, sub = 1 }"));
  RunRegistrar(paLua::RegisterUtf8Table);
  EXPECT_EQ(Eval("return utf8.keep .. utf8.sub('abc', 2)"), "7bc");
}

}  // namespace
