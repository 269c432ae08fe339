#include "engine/core/text/fixed_string.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/text/utf8.h"

TEST(FixedString, StandardFormLayout) {
  paFixedString text;
  EXPECT_EQ(text.GetCapacity(), 261);
  EXPECT_EQ(text.GetLength(), 0);
  EXPECT_STREQ(text.GetText(), "");
  EXPECT_EQ(sizeof(paFixedString), 16u + 262u + 2u);  // header, buffer, padding to 8
  EXPECT_EQ(static_cast<const void*>(text.GetText()), reinterpret_cast<const char*>(&text) + 16);
}

TEST(FixedString, AssignCutsOnWholeCharacters) {
  paFixedString text;
  text.Assign(std::string(300, 'a').c_str());
  EXPECT_EQ(text.GetLength(), 261);
  // 260 bytes, then a two-byte character that would end at byte 262.
  text.Assign((std::string(260, 'a') + "\xC3\xA9" + "z").c_str());
  EXPECT_EQ(text.GetLength(), 260);

  paFixedStringOf<4> small;
  small.AssignChars("\xE2\x82\xAC\xE2\x82\xAC", 5);
  EXPECT_STREQ(small.GetText(), "\xE2\x82\xAC");
  small.AssignChars("abcdef", 2);
  EXPECT_STREQ(small.GetText(), "ab");

  // Copies between capacities are cut the same way.
  paFixedString wide("\xC3\xA9\xC3\xA9\xC3\xA9");
  small.CopyFrom(wide);
  EXPECT_STREQ(small.GetText(), "\xC3\xA9\xC3\xA9");
  paFixedStringOf<4> copy(small);
  EXPECT_STREQ(copy.GetText(), "\xC3\xA9\xC3\xA9");
  EXPECT_EQ(copy.GetText(), reinterpret_cast<const char*>(&copy) + 16);

  // The string's own text, whole or in part.
  text.Assign("hello");
  text.Assign(text.GetText());
  EXPECT_STREQ(text.GetText(), "hello");
  text.Assign(text.GetText() + 2);
  EXPECT_STREQ(text.GetText(), "llo");
}

TEST(FixedString, NumberAssignments) {
  paFixedString text;
  text.AssignInt(INT32_MIN);
  EXPECT_STREQ(text.GetText(), "-2147483648");
  text.AssignUInt(UINT32_MAX);
  EXPECT_STREQ(text.GetText(), "4294967295");
  text.AssignUInt64(UINT64_MAX);
  EXPECT_STREQ(text.GetText(), "18446744073709551615");
  text.AssignDouble(1.5);
  EXPECT_STREQ(text.GetText(), "1.500000");
  // A 309-digit number goes through the standard scratch: 260 bytes of it.
  text.AssignDouble(1e308);
  EXPECT_EQ(text.GetLength(), 260);
  paFixedStringOf<5> small;
  small.AssignInt(-123456);
  EXPECT_STREQ(small.GetText(), "-1234");
}

TEST(FixedString, FormatStopsBelowTheCapacity) {
  paFixedString text;
  text.Format("%s", std::string(300, 'x').c_str());
  EXPECT_EQ(text.GetLength(), 260);
  // A cut never leaves half a character behind.
  text.Format("%s\xE2\x82\xAC", std::string(258, 'x').c_str());
  EXPECT_EQ(text.GetLength(), 258);
  EXPECT_TRUE(paUtf8::IsValid(text.GetText()));
  // The string's own text may be an argument.
  text.Assign("ab");
  text.Format("%s-%s", text.GetText(), text.GetText());
  EXPECT_STREQ(text.GetText(), "ab-ab");

  paFixedStringOf<8> small("abc");
  small.AppendFormat("%d", 12345);
  EXPECT_STREQ(small.GetText(), "abc1234");  // room 5: four bytes and the zero
  small.AppendFormat("%d", 9);
  EXPECT_STREQ(small.GetText(), "abc1234");
  small.Assign("abc");
  small.AppendFormat("%s", small.GetText());
  EXPECT_STREQ(small.GetText(), "abcabc");
}

TEST(FixedString, GroupedNumbers) {
  struct Case {
    int64_t value;
    bool isSigned;
    const char* expected;
  };
  const Case cases[] = {
      {-1234567, true, "-1,234,567"}, {999, true, "999"},        {1000, true, "1,000"},
      {-100, true, "-100"},           {0, true, "0"},            {INT32_MIN, true, "-2,147,483,648"},
      {UINT32_MAX, false, "4,294,967,295"}, {123456, false, "123,456"},
  };
  for (const Case& c : cases) {
    paFixedString text("n=");
    if (c.isSigned) {
      text.AppendIntGrouped(static_cast<int32_t>(c.value));
    } else {
      text.AppendUIntGrouped(static_cast<uint32_t>(c.value));
    }
    EXPECT_EQ(std::string(text.GetText()), std::string("n=") + c.expected);
  }
  // Room for the digits and one comma only: the rightmost comma goes in.
  paFixedStringOf<8> small;
  small.AppendIntGrouped(1234567);
  EXPECT_STREQ(small.GetText(), "1234,567");
}

TEST(FixedString, AppendsStayWithinTheCapacity) {
  paFixedStringOf<5> text("abc");
  text.AppendTabs(3);
  EXPECT_STREQ(text.GetText(), "abc\t\t");
  text.Assign("abc");
  EXPECT_EQ(text.AppendCodePoint(0x20AC), 3);  // does not fit: nothing appended
  EXPECT_STREQ(text.GetText(), "abc");
  EXPECT_EQ(text.AppendCodePoint(0xE9), 2);
  EXPECT_STREQ(text.GetText(), "abc\xC3\xA9");
  EXPECT_EQ(text.AppendCodePoint(0x200000), 0);
  text.Assign("abc");
  text.Append("d\xC3\xA9");
  EXPECT_STREQ(text.GetText(), "abcd");
}

TEST(FixedString, AppendPath) {
  struct Case {
    const char* text;
    const char* part;
    char separator;
    const char* expected;
  };
  const Case cases[] = {
      {"textures/", "/ball.png", '/', "textures/ball.png"},
      {"", "ball.png", '/', "ball.png"},
      {"data\\", "x", '\\', "data\\x"},
      {"data", "\\x", '/', "data/x"},
      {"data", "", '/', "data"},
      {"a//", "//b", '/', "a///b"},  // one separator dropped on each side
  };
  for (const Case& c : cases) {
    paFixedString text(c.text);
    text.AppendPath(c.part, c.separator);
    EXPECT_STREQ(text.GetText(), c.expected) << c.text << " + " << c.part;
  }
}

TEST(FixedString, EditingByCharacters) {
  paFixedString text("h\xC3\xA9llo");
  EXPECT_EQ(text.Insert("\xE2\x82\xAC!", 2), 4);
  EXPECT_STREQ(text.GetText(), "h\xC3\xA9\xE2\x82\xAC!llo");
  EXPECT_EQ(text.EraseChars(1, 4), 1);
  EXPECT_STREQ(text.GetText(), "hllo");
  text.Insert("xy", 100);
  EXPECT_STREQ(text.GetText(), "hlloxy");

  text.Assign("h\xC3\xA9llo");
  text.Substring(1, -1);
  EXPECT_STREQ(text.GetText(), "\xC3\xA9llo");
  text.Substring(1, 3);
  EXPECT_STREQ(text.GetText(), "ll");
  text.Substring(1, 1);
  EXPECT_STREQ(text.GetText(), "");

  paFixedStringOf<4> full("abcd");
  EXPECT_EQ(full.Insert("x", 1), -1);
  EXPECT_STREQ(full.GetText(), "abcd");

  // Inserting the string's own text.
  text.Assign("ab");
  text.Insert(text.GetText(), 1);
  EXPECT_STREQ(text.GetText(), "aabb");
}

TEST(FixedString, ReplaceAll) {
  paFixedString text("a.b.c");
  EXPECT_TRUE(text.ReplaceAll(".", "/"));
  EXPECT_STREQ(text.GetText(), "a/b/c");
  EXPECT_TRUE(text.ReplaceAll("x", "y"));  // equal lengths: always true
  EXPECT_TRUE(text.ReplaceAll("/", "::"));
  EXPECT_STREQ(text.GetText(), "a::b::c");
  EXPECT_FALSE(text.ReplaceAll("zz", "y"));
  // No overlap, and the search goes on after each replacement.
  text.Assign("aaaa");
  EXPECT_TRUE(text.ReplaceAll("aa", "a"));
  EXPECT_STREQ(text.GetText(), "aa");
  text.Assign("ab");
  EXPECT_TRUE(text.ReplaceAll("b", "bb"));
  EXPECT_STREQ(text.GetText(), "abb");
  // A replacement that does not fit is skipped; later ones still go in.
  paFixedStringOf<6> small("a-b-c");
  EXPECT_TRUE(small.ReplaceAll("-", "++"));
  EXPECT_STREQ(small.GetText(), "a++b-c");
}

TEST(FixedString, CaseMapping) {
  paFixedString text("\xC3\x89" "cole \xC4\xB0stanbul \xF0\x9F\x98\x80 \xD4\xB1");
  text.ToLower();
  EXPECT_STREQ(text.GetText(), "\xC3\xA9" "cole istanbul \xF0\x9F\x98\x80 \xD5\xA1");
  text.ToUpper();
  EXPECT_STREQ(text.GetText(), "\xC3\x89" "COLE ISTANBUL \xF0\x9F\x98\x80 \xD4\xB1");
  // A malformed byte becomes U+FFFD (three bytes), still within the capacity.
  paFixedStringOf<4> small("a\x80" "bc");
  small.ToUpper();
  EXPECT_STREQ(small.GetText(), "A\xEF\xBF\xBD");
  // Values above U+10FFFF are no characters: U+FFFD, neither written back
  // as they came (four bytes) nor dropped (five and six bytes).
  for (const char* beyond : {"\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xFD\xBF\xBF\xBF\xBF\xBF"}) {
    paFixedString mapped("a");
    mapped.Append(beyond);
    mapped.Append("b");
    mapped.ToUpper();
    EXPECT_STREQ(mapped.GetText(), "A\xEF\xBF\xBD" "B");
  }
}

TEST(FixedString, TrimAndFind) {
  paFixedString text("  \t-name- \t");
  text.Trim(" \t");
  EXPECT_STREQ(text.GetText(), "-name-");
  text.Trim("-");
  EXPECT_STREQ(text.GetText(), "name");
  text.Trim("name");
  EXPECT_STREQ(text.GetText(), "");

  text.Assign("abcabc");
  EXPECT_EQ(text.Find(0, "bc"), 1);
  EXPECT_EQ(text.Find(2, "bc"), 4);
  EXPECT_EQ(text.Find(5, "bc"), -1);
  EXPECT_EQ(text.Find(6, "c"), -1);
  EXPECT_EQ(text.Find(0, ""), -1);
}

TEST(FixedString, Splitting) {
  paFixedString text("a/b/c");
  paFixedString tail = text.SplitAtLast('/');
  EXPECT_STREQ(tail.GetText(), "c");
  EXPECT_STREQ(text.GetText(), "a/b");
  tail = text.SplitAtLast(':');
  EXPECT_STREQ(tail.GetText(), "a/b");
  EXPECT_STREQ(text.GetText(), "");

  paFixedString head;
  text.Assign("key\xC3\xA9value");
  text.SplitAt(head, 3);
  EXPECT_STREQ(head.GetText(), "key");
  EXPECT_STREQ(text.GetText(), "value");
  text.SplitAt(head, 5);
  EXPECT_STREQ(head.GetText(), "value");
  EXPECT_STREQ(text.GetText(), "");
}

TEST(FixedString, AssignTruncatedInterns) {
  paFixedString scratch;
  paString result = paString::FromCString("old");
  scratch.AssignTruncated(result, "abcdefghij", 6);
  EXPECT_STREQ(result.GetText(), "abcd...");
  scratch.AssignTruncated(result, "abcdefghij", 10);
  EXPECT_STREQ(result.GetText(), "abcdefghij");
  EXPECT_EQ(result, paString::FromCString("abcdefghij"));
  scratch.AssignTruncated(result, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3);
  EXPECT_STREQ(result.GetText(), "\xC3\xA9...");
}

TEST(FixedString, FromStringAndViews) {
  const paString name = paString::FromCString("court");
  paFixedString text = paFixedString::FromString(name);
  EXPECT_STREQ(text.GetText(), "court");
  text.AssignView(paStringView("net"));
  EXPECT_STREQ(text.GetText(), "net");
  text.AssignView(paStringView(name));
  EXPECT_STREQ(text.GetText(), "court");
  text.Clear();
  EXPECT_TRUE(text.IsEmpty());
}
