#include "engine/core/text/string_table_u16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/text/string_table_test_support.h"

TEST(StringTableU16, ReadsCountStringsAndFindsByHash) {
  const std::vector<unsigned char> bytes = paTestPackStringTable({"alpha", "beta", "", "h\xC3\xA9llo", "beta"}, 1);
  const void* table = bytes.data() + 1;
  EXPECT_EQ(paStringTableU16::GetCount(table), 5u);
  EXPECT_STREQ(paStringTableU16::Get(table, 0), "alpha");
  EXPECT_STREQ(paStringTableU16::Get(table, 2), "");
  EXPECT_STREQ(paStringTableU16::Get(table, 3), "h\xC3\xA9llo");
  EXPECT_EQ(paStringTableU16::Find(table, "beta"), 1);  // the first of two equal entries
  EXPECT_EQ(paStringTableU16::Find(table, ""), 2);
  EXPECT_EQ(paStringTableU16::Find(table, "Alpha"), -1);  // hashes keep case

  const std::vector<unsigned char> empty = paTestPackStringTable({}, 1);
  EXPECT_EQ(paStringTableU16::GetCount(empty.data() + 1), 0u);
  EXPECT_EQ(paStringTableU16::Find(empty.data() + 1, "alpha"), -1);
}
