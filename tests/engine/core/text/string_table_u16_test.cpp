#include "engine/core/text/string_table_u16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/text/name_hash.h"

namespace {

// Lays out a packed table of the given strings, as a producer would, one
// byte in so that no field is aligned.
std::vector<unsigned char> PackTable(const std::vector<std::string>& strings) {
  std::vector<unsigned char> bytes{0xEE};
  auto put = [&bytes](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  };
  const uint32_t count = static_cast<uint32_t>(strings.size());
  put(count, 4);
  for (const std::string& s : strings) put(paFnvHashString(s.c_str()), 4);
  uint32_t offset = 4 + 6 * count;
  for (const std::string& s : strings) {
    put(offset, 2);
    offset += static_cast<uint32_t>(s.size() + 1);
  }
  for (const std::string& s : strings) bytes.insert(bytes.end(), s.c_str(), s.c_str() + s.size() + 1);
  return bytes;
}

}  // namespace

TEST(StringTableU16, ReadsCountStringsAndFindsByHash) {
  const std::vector<unsigned char> bytes = PackTable({"alpha", "beta", "", "h\xC3\xA9llo", "beta"});
  const void* table = bytes.data() + 1;
  EXPECT_EQ(paStringTableU16::GetCount(table), 5u);
  EXPECT_STREQ(paStringTableU16::Get(table, 0), "alpha");
  EXPECT_STREQ(paStringTableU16::Get(table, 2), "");
  EXPECT_STREQ(paStringTableU16::Get(table, 3), "h\xC3\xA9llo");
  EXPECT_EQ(paStringTableU16::Find(table, "beta"), 1);  // the first of two equal entries
  EXPECT_EQ(paStringTableU16::Find(table, ""), 2);
  EXPECT_EQ(paStringTableU16::Find(table, "Alpha"), -1);  // hashes keep case

  const std::vector<unsigned char> empty = PackTable({});
  EXPECT_EQ(paStringTableU16::GetCount(empty.data() + 1), 0u);
  EXPECT_EQ(paStringTableU16::Find(empty.data() + 1, "alpha"), -1);
}
