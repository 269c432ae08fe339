#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/containers/byte_dict.h"
#include "engine/core/containers/dict64.h"
#include "engine/core/containers/ref_dict64.h"
#include "engine/core/containers/wide_key_dict.h"
#include "engine/core/runtime/lua_instance_test_support.h"

TEST(Dict64, KeysHashByFnv1aOverTheirBytesTakenUnsigned) {
  EXPECT_EQ(paHashU64(0), 0x9BE17165u);
  EXPECT_EQ(paHashU64(1), 0x3E801244u);
  EXPECT_EQ(paIdPairKeyTraits::Hash({1, 2}), 0x0677F096u);
  EXPECT_EQ(paIdPairKeyTraits::Hash({1, 2}), paHashU64((uint64_t{1} << 32) + 2));
  EXPECT_EQ(paWideKeyDict::HashKey(paWideKey{}), 0xB9FEE455u);
  // Padding after the 20 bytes takes no part.
  paWideKey padded;
  memset(&padded, 0xFF, sizeof(padded));
  padded.a = padded.b = padded.d = 0;
  padded.c = 0;
  EXPECT_EQ(paWideKeyDict::HashKey(padded), 0xB9FEE455u);
}

TEST(Dict64, StoresFindsRemovesAndGivesItsTableBack) {
  struct Entry {
    uint64_t key;
    uint64_t value;
  };
  paDict64 map(~uint64_t{0}, paDict64::kDouble, static_cast<int32_t>(sizeof(Entry)));
  const uint64_t keys[] = {0, 1, 0x8000000000000000u, 0xFFu << 24, 42};
  for (uint64_t key : keys) {
    bool found = false;
    *map.GetSlot<Entry>(map.FindOrInsert(key, found)) = {key, key * 3};
    EXPECT_FALSE(found);
  }
  for (uint64_t key : keys) {
    const uint64_t* value = map.FindValue<uint64_t>(key);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, key * 3);
  }
  map.RemoveAt(map.FindKey(1));
  EXPECT_EQ(map.FindKey(1), map.GetCapacity());
  EXPECT_EQ(map.GetCount(), 4);
  map.Destroy();
  EXPECT_EQ(map.GetCapacity(), 0);
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.FindKey(0), 0);
}

TEST(Dict64, FixedFormHas85SlotsForItsEntries) {
  paFixedDict64 map;
  EXPECT_EQ(map.GetCapacity(), 85);
  EXPECT_EQ(map.GetMaxCount(), 64);
  paFixedDict64Entry* entry = map.FindOrAdd(0);
  EXPECT_EQ(map.SlotOf(entry), 84);  // 0x9BE17165 % 85
  EXPECT_EQ(entry->key, 0u);
  EXPECT_EQ(map.Find(0), entry);
  map.Clear();
  EXPECT_EQ(map.Find(0), nullptr);
}

TEST(ByteDict, AKeyIsItsOwnHash) {
  struct Entry {
    uint8_t key;
    uint8_t value;
  };
  paByteDict map(0, paByteDict::kDouble, static_cast<int32_t>(sizeof(Entry)));
  ASSERT_TRUE(map.Reserve(8));
  ASSERT_EQ(map.GetCapacity(), 10);
  bool found = false;
  const int32_t slot = map.FindOrInsert(200, found);
  EXPECT_EQ(slot, 0);
  *map.GetSlot<Entry>(slot) = {200, 7};
  // 10 starts at slot 0 too and lands after 200.
  map.SetKey(map.FindOrInsert(10, found), 10);
  EXPECT_EQ(map.Find(10), 1);
  EXPECT_EQ(*map.FindValue<uint8_t>(200), 7);
  EXPECT_EQ(map.Find(3), map.GetCapacity());
}

namespace {

// Lays a chain of blocks out as the renderer does: next, count, the values
// from byte 16, then the keys packed 20 bytes apart.
class BlockChain {
 public:
  const paWideKeyBlock* Add(const std::vector<std::pair<paWideKey, uint64_t>>& entries) {
    std::vector<uint8_t>& bytes = m_blocks.emplace_back(16 + entries.size() * (8 + paWideKey::kBytes) + 8);
    auto* block = reinterpret_cast<paWideKeyBlock*>(bytes.data());
    block->next = nullptr;
    block->count = static_cast<int32_t>(entries.size());
    uint8_t* keys = bytes.data() + 16 + entries.size() * 8;
    for (size_t i = 0; i < entries.size(); ++i) {
      memcpy(bytes.data() + 16 + i * 8, &entries[i].second, 8);
      memcpy(keys + i * paWideKey::kBytes, &entries[i].first, paWideKey::kBytes);
    }
    if (m_last) m_last->next = block;
    m_last = block;
    return block;
  }

 private:
  std::vector<std::vector<uint8_t>> m_blocks;
  paWideKeyBlock* m_last = nullptr;
};

}  // namespace

TEST(WideKeyDict, AssignFromBlocksKeepsTheLaterValueOfARepeatedKey) {
  const paWideKey empty{-1, -1, ~uint64_t{0}, -1};
  paWideKeyDict map(empty, paWideKeyDict::kDouble);
  const paWideKey a{1, 2, 0x1122334455667788u, 3};
  const paWideKey b{1, 2, 0x1122334455667788u, 4};
  const paWideKey c{0, 0, 0, 0};

  BlockChain chain;
  const paWideKeyBlock* first = chain.Add({{a, 10}, {b, 20}});
  chain.Add({});
  chain.Add({{c, 30}, {a, 11}});

  // What the map held before goes.
  map.FindOrAdd(paWideKey{9, 9, 9, 9})->value = {true, 99};

  map.AssignFromBlocks(first);
  EXPECT_EQ(map.GetCount(), 3);
  EXPECT_EQ(map.Find(paWideKey{9, 9, 9, 9}), nullptr);
  struct Expected {
    paWideKey key;
    uint64_t value;
  };
  for (const Expected& e : {Expected{a, 11}, Expected{b, 20}, Expected{c, 30}}) {
    const paWideKeyEntry* entry = map.Find(e.key);
    ASSERT_NE(entry, nullptr) << e.value;
    EXPECT_TRUE(entry->value.present);
    EXPECT_EQ(entry->value.value, e.value);
  }

  const int32_t capacity = map.GetCapacity();
  map.AssignFromBlocks(nullptr);
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.GetCapacity(), capacity);
  EXPECT_FALSE(map.Iterate().Next());
}

TEST(RefDict64, EntriesHoldTheirObjects) {
  paCountingInstance first;
  paCountingInstance second;
  paCountingInstance luaOwned(/*hasLuaValue=*/true);
  int data = 0;
  paRefDict64 map;

  map.Set({1, 2}, &first, &data, nullptr);
  map.Set({1, 3}, &first, nullptr, nullptr);
  map.Set({2, 2}, &luaOwned, nullptr, nullptr);
  EXPECT_EQ(first.GetHolderCount(), 2);
  EXPECT_EQ(first.retains, 1);
  EXPECT_EQ(map.GetCount(), 3);
  const paRefDict64Entry* entry = map.Find({1, 2});
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->object.Get(), &first);
  EXPECT_EQ(entry->data, &data);

  // Setting the same object again leaves one holder per entry.
  map.Set({1, 2}, &first, nullptr, &data);
  EXPECT_EQ(first.GetHolderCount(), 2);
  EXPECT_EQ(map.Find({1, 2})->data2, &data);

  // A replaced object loses the entry's holder.
  map.Set({1, 3}, &second, nullptr, nullptr);
  EXPECT_EQ(first.GetHolderCount(), 1);
  EXPECT_EQ(second.GetHolderCount(), 1);

  map.Remove({7, 7});
  EXPECT_EQ(map.GetCount(), 3);

  map.Remove({1, 2});
  EXPECT_EQ(map.Find({1, 2}), nullptr);
  EXPECT_EQ(first.releases, 1);
  EXPECT_EQ(first.destroys, 1);
  // Lua still has this one: released, not destroyed.
  map.Remove({2, 2});
  EXPECT_EQ(luaOwned.releases, 1);
  EXPECT_EQ(luaOwned.destroys, 0);
  EXPECT_EQ(map.GetCount(), 1);
  EXPECT_NE(map.Find({1, 3}), nullptr);
}
