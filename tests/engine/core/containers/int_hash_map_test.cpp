#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/containers/dict.h"
#include "engine/core/containers/fixed_int_hash_map.h"
#include "engine/core/containers/int_hash_map.h"
#include "engine/core/runtime/lua_instance_handle.h"
#include "engine/core/text/name_hash.h"
#include "engine/core/text/string.h"
#include "engine/core/runtime/lua_instance_test_support.h"

namespace {

struct IntEntry {
  int32_t key;
  int32_t value;
};

// A slot of a class's property table: the key and 36 bytes of property.
struct PropertyEntry {
  int32_t key;
  int32_t offset;
  void* words[4];
};
static_assert(sizeof(PropertyEntry) == 40);

void Store(paDict& map, int32_t key, int32_t value) {
  bool found = false;
  IntEntry* entry = map.GetSlot<IntEntry>(map.FindOrInsert(key, found));
  *entry = {key, value};
}

// A map of IntEntry slots, reserved for `entries`. Its empty key leaves -1
// free for the tests.
struct TestDict : paDict {
  explicit TestDict(int32_t entries, int32_t growStep = kDouble)
      : paDict(INT32_MIN, growStep, static_cast<int32_t>(sizeof(IntEntry))) {
    EXPECT_TRUE(Reserve(entries));
  }
};

}  // namespace

TEST(IntHash, HomeSlotsFollowTheParkMillerStepWithoutCorrection) {
  EXPECT_EQ(paHashInt(0), 3771870162u);
  struct Case {
    int32_t key;
    int32_t home;
  };
  for (const Case& c : {Case{0, 18}, Case{1, 11}, Case{-1, 0}, Case{42, 18}, Case{2, 4}}) {
    EXPECT_EQ(paDict::HomeSlot(c.key, 21), c.home) << c.key;
  }
  // x = key XOR 0xDEADBEEF at both ends of the int32 range: h is -16807 and
  // 0, and neither is corrected.
  EXPECT_EQ(paHashInt(static_cast<int32_t>(0xDEADBEEFu ^ 0x80000000u)), 4294950489u);
  EXPECT_EQ(paHashInt(static_cast<int32_t>(0xDEADBEEFu ^ 0x7FFFFFFFu)), 0u);

  // Keys 0 and 42 share home slot 18: the second lands on 19.
  TestDict map(16);
  Store(map, 0, 1);
  Store(map, 42, 2);
  EXPECT_EQ(map.Find(0), 18);
  EXPECT_EQ(map.Find(42), 19);
}

TEST(IntHashMap, ReserveSizesTheTableAtAboutFourThirds) {
  struct Case {
    int32_t entries;
    int32_t slots;
  };
  for (const Case& c : {Case{1, 2}, Case{2, 3}, Case{3, 4}, Case{16, 21}, Case{64, 85}, Case{128, 170}}) {
    TestDict map(c.entries);
    EXPECT_EQ(map.GetCapacity(), c.slots) << c.entries;
    EXPECT_EQ(map.GetMaxCount(), c.entries);
  }
  // Nothing to reserve: only the limit is set.
  TestDict none(0);
  EXPECT_EQ(none.GetCapacity(), 0);
  EXPECT_EQ(none.GetMaxCount(), 0);
}

TEST(IntHashMap, GrowsByItsGrowStep) {
  struct Case {
    int32_t growStep;
    std::vector<int32_t> maxCounts;  // after each insertion
    std::vector<int32_t> capacities;
  };
  const Case cases[] = {
      {-1, {1, 2, 4, 4, 8}, {2, 3, 5, 5, 10}},
      {3, {3, 3, 3, 6, 6}, {4, 4, 4, 8, 8}},
  };
  for (const Case& c : cases) {
    TestDict map(0, c.growStep);
    for (size_t i = 0; i < c.maxCounts.size(); ++i) {
      Store(map, static_cast<int32_t>(i) * 7, static_cast<int32_t>(i));
      EXPECT_EQ(map.GetMaxCount(), c.maxCounts[i]) << c.growStep << " after " << i + 1;
      EXPECT_EQ(map.GetCapacity(), c.capacities[i]) << c.growStep << " after " << i + 1;
    }
    for (size_t i = 0; i < c.maxCounts.size(); ++i) {
      const int32_t* value = map.FindValue<int32_t>(static_cast<int32_t>(i) * 7);
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(*value, static_cast<int32_t>(i));
    }
  }
}

TEST(IntHashMap, FindOrInsertOfAPresentKeyAnswersItsSlot) {
  TestDict map(4);
  Store(map, 5, 50);
  bool found = false;
  const int32_t slot = map.FindOrInsert(5, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(slot, map.Find(5));
  EXPECT_EQ(map.GetCount(), 1);
  EXPECT_EQ(map.Find(6), map.GetCapacity());
  EXPECT_EQ(map.FindValue<int32_t>(6), nullptr);
}

TEST(IntHashMap, ReserveBelowTheCountIsRefused) {
  TestDict map(4);
  for (int32_t key : {1, 2, 3}) Store(map, key, key);
  EXPECT_FALSE(map.Reserve(2));
  EXPECT_FALSE(map.Reserve(0));
  EXPECT_EQ(map.GetMaxCount(), 4);
  EXPECT_EQ(map.GetCapacity(), 5);
  for (int32_t key : {1, 2, 3}) EXPECT_NE(map.Find(key), map.GetCapacity());
}

// Keys of one home slot in 21 slots: 18 for 0, 3, 6, 9, 42; 4 for 2, 5, 8;
// 0 for -1; 7 for -19.
TEST(IntHashMap, RemovalShiftsBackSoEveryKeyStaysOnItsProbePath) {
  struct Placed {
    int32_t key;
    int32_t slot;
  };
  struct Case {
    const char* what;
    std::vector<int32_t> inserted;
    int32_t removed;
    std::vector<Placed> after;
  };
  const Case cases[] = {
      {"middle of three with one home", {0, 3, 6}, 3, {{0, 18}, {6, 19}}},
      {"last of a run", {0, 3, 6}, 6, {{0, 18}, {3, 19}}},
      {"head of a run that wraps", {0, 3, 6, 9}, 0, {{3, 18}, {6, 19}, {9, 20}}},
      {"run across the end, next home in the hole", {0, 3, 6, 9, -1}, 3, {{0, 18}, {6, 19}, {9, 20}, {-1, 0}}},
      {"entry at home after a wrap stays", {0, 3, 6, -1, 9}, 6, {{0, 18}, {3, 19}, {9, 20}, {-1, 0}}},
      {"successor with a later home stays", {2, 5, 8, -19}, 5, {{2, 4}, {8, 5}, {-19, 7}}},
  };
  for (const Case& c : cases) {
    TestDict map(16);
    for (int32_t key : c.inserted) Store(map, key, key * 10);
    map.RemoveAt(map.Find(c.removed));
    EXPECT_EQ(map.GetCount(), static_cast<int32_t>(c.after.size())) << c.what;
    EXPECT_EQ(map.Find(c.removed), map.GetCapacity()) << c.what;
    for (const Placed& placed : c.after) {
      EXPECT_EQ(map.Find(placed.key), placed.slot) << c.what << ": key " << placed.key;
      EXPECT_EQ(map.GetSlot<IntEntry>(placed.slot)->value, placed.key * 10) << c.what;
    }
  }
}

TEST(IntHashMap, RemovingInAnyOrderKeepsTheRestFindable) {
  TestDict map(0);
  std::set<int32_t> present;
  for (int32_t key = -150; key < 150; ++key) {
    Store(map, key * 3, key);
    present.insert(key * 3);
  }
  uint32_t state = 12345;
  while (!present.empty()) {
    state = state * 1664525u + 1013904223u;
    auto it = present.begin();
    std::advance(it, (state >> 8) % present.size());
    const int32_t removed = *it;
    present.erase(it);
    map.RemoveAt(map.Find(removed));
    ASSERT_EQ(map.Find(removed), map.GetCapacity());
    ASSERT_EQ(map.GetCount(), static_cast<int32_t>(present.size()));
    if (present.size() % 25 != 0) continue;
    for (int32_t key : present) {
      const int32_t* value = map.FindValue<int32_t>(key);
      ASSERT_NE(value, nullptr) << "lost " << key << " after removing " << removed;
      ASSERT_EQ(*value, key / 3);
    }
  }
}

TEST(IntHashMap, RemoveAtIgnoresSlotsWithoutAnEntry) {
  TestDict map(4);
  Store(map, 1, 1);
  map.RemoveAt(map.Find(99));  // the capacity: absent
  map.RemoveAt(-1);
  map.RemoveAt(map.Find(1) == 0 ? 1 : 0);  // a free slot
  EXPECT_EQ(map.GetCount(), 1);
  EXPECT_NE(map.Find(1), map.GetCapacity());
}

TEST(IntHashMap, IteratesInTableOrder) {
  TestDict map(16);
  for (int32_t key : {0, 1, 2, -1}) Store(map, key, key);
  std::vector<int32_t> keys;
  std::vector<int32_t> slots;
  for (auto it = map.Iterate(); it.Next();) {
    keys.push_back(it.Get<IntEntry>()->key);
    slots.push_back(it.GetSlot());
  }
  EXPECT_EQ(keys, (std::vector<int32_t>{-1, 2, 1, 0}));
  EXPECT_EQ(slots, (std::vector<int32_t>{0, 4, 11, 18}));

  paDict empty;
  EXPECT_FALSE(empty.Iterate().Next());
}

TEST(IntHashMap, KeepsItsTableInlineUntilItOutgrowsIt) {
  paIntHashMap map(-1, 16, static_cast<int32_t>(sizeof(PropertyEntry)));
  const auto* object = reinterpret_cast<const uint8_t*>(&map);
  auto isInsideMap = [&](int32_t slot) {
    const auto* address = reinterpret_cast<const uint8_t*>(map.GetSlot<PropertyEntry>(slot));
    return address >= object && address < object + sizeof(map);
  };
  auto insert = [&](int32_t key) {
    bool found = false;
    PropertyEntry* entry = map.GetSlot<PropertyEntry>(map.FindOrInsert(key, found));
    entry->key = key;
    entry->offset = key * 4;
  };

  // A rehash from the inline buffer into itself keeps the entries.
  ASSERT_TRUE(map.Reserve(8));
  for (int32_t key = 0; key < 6; ++key) insert(key);
  ASSERT_TRUE(map.Reserve(16));
  EXPECT_TRUE(map.IsInline());
  EXPECT_EQ(map.GetCapacity(), 21);  // 21 slots of 40 bytes: the whole 840-byte buffer

  for (int32_t key = 6; key < 16; ++key) insert(key);
  EXPECT_TRUE(map.IsInline());
  EXPECT_TRUE(isInsideMap(map.Find(15)));
  EXPECT_EQ(map.GetCapacity(), 21);

  insert(16);
  EXPECT_FALSE(map.IsInline());
  EXPECT_FALSE(isInsideMap(map.Find(16)));
  EXPECT_EQ(map.GetMaxCount(), 32);
  EXPECT_EQ(map.GetCapacity(), 42);
  for (int32_t key = 0; key <= 16; ++key) {
    const int32_t slot = map.Find(key);
    ASSERT_NE(slot, map.GetCapacity()) << key;
    EXPECT_EQ(map.GetSlot<PropertyEntry>(slot)->offset, key * 4);
  }

  // Emptied, it starts over inline.
  map.Clear();
  EXPECT_EQ(map.GetCapacity(), 0);
  insert(3);
  EXPECT_TRUE(map.IsInline());
  EXPECT_EQ(map.GetMaxCount(), 16);
}

TEST(IntHashMap, ClearRefPtrsLetsEveryHolderGoAndKeepsTheTable) {
  struct HolderEntry {
    int32_t key;
    paLuaInstanceHandle holder;
  };
  paCountingInstance shared;
  paCountingInstance alone;
  paDict map(-1, paDict::kDouble, static_cast<int32_t>(sizeof(HolderEntry)));
  auto set = [&](int32_t key, paLuaInstanceRef* object) {
    bool found = false;
    HolderEntry* entry = map.GetSlot<HolderEntry>(map.FindOrInsert(key, found));
    entry->key = key;
    ::new (static_cast<void*>(&entry->holder)) paLuaInstanceHandle(object);
  };
  set(1, &shared);
  set(2, &shared);
  set(3, &alone);
  set(4, nullptr);
  const int32_t capacity = map.GetCapacity();

  map.ClearRefPtrs();
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.GetCapacity(), capacity);
  EXPECT_EQ(map.Find(1), capacity);
  EXPECT_FALSE(map.Iterate().Next());
  EXPECT_EQ(shared.GetHolderCount(), 0);
  EXPECT_EQ(shared.releases, 1);
  EXPECT_EQ(shared.destroys, 1);
  EXPECT_EQ(alone.destroys, 1);

  map.Clear();
  EXPECT_EQ(map.GetCapacity(), 0);
  EXPECT_EQ(map.GetMaxCount(), 0);
}

TEST(IntHashMap, ReleaseStringValuesReleasesEveryValueAndKeepsTheTable) {
  struct StringEntry {
    int32_t key;
    paString value;
  };
  const paString text = paString::FromCString("dict value text");
  paDict map(-1, paDict::kDouble, static_cast<int32_t>(sizeof(StringEntry)));
  for (int32_t key = 0; key < 3; ++key) {
    bool found = false;
    StringEntry* entry = map.GetSlot<StringEntry>(map.FindOrInsert(key, found));
    entry->key = key;
    ::new (static_cast<void*>(&entry->value)) paString(text);
  }
  EXPECT_EQ(text.GetReferenceCount(), 4);
  const int32_t capacity = map.GetCapacity();
  map.ReleaseStringValues();
  EXPECT_EQ(text.GetReferenceCount(), 1);
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.GetCapacity(), capacity);
  EXPECT_EQ(map.Find(1), capacity);
}

namespace {

struct RecordSlot {
  int32_t key;
  const char* record;
};

using Fixed64 = paFixedIntHashMap<IntEntry, 64>;

}  // namespace

TEST(FixedIntHashMap, HoldsItsTableAtItsStart) {
  Fixed64 map(-1);
  EXPECT_EQ(Fixed64::kTableBytes, 85 * 8);
  EXPECT_EQ(map.GetCapacity(), 85);
  EXPECT_EQ(map.GetMaxCount(), 64);
  EXPECT_EQ(map.GetGrowStep(), 0);
  const IntEntry* entry = map.FindOrAdd(0);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(entry), reinterpret_cast<uint8_t*>(&map) + map.SlotOf(entry) * 8);

  // The largest instance: 87,381 slots of 8 bytes for 65,536 entries.
  EXPECT_EQ((paFixedIntHashMap<IntEntry, 65536>::kTableBytes), 699048);
}

TEST(FixedIntHashMap, FindsRecordsByKeyAndByLowerCaseName) {
  paFixedIntHashMap<RecordSlot, 8> map(0);
  const char* pelvis = "pelvis record";
  const int32_t key = static_cast<int32_t>(paFnvHashStringLower("pelvis"));
  map.FindOrAdd(key)->record = pelvis;
  EXPECT_EQ(map.FindRecord<const char>(key), pelvis);
  EXPECT_EQ(map.FindRecordByName<const char>("Pelvis"), pelvis);
  EXPECT_EQ(map.FindRecordByName<const char>("spine"), nullptr);

  map.Clear();
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.FindRecord(key), nullptr);
}

TEST(FixedIntHashMapDeathTest, TakingAnEntryBeyondItsLimitStopsTheProgram) {
  Fixed64 map(-1);
  for (int32_t key = 0; key < 64; ++key) map.FindOrAdd(key)->value = key;
  // A key already present still answers.
  bool added = true;
  EXPECT_EQ(map.FindOrAdd(5, added), map.Find(5));
  EXPECT_FALSE(added);
  EXPECT_DEATH(map.FindOrAdd(64), "");
}
