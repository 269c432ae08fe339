#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "engine/core/containers/dict.h"
#include "engine/core/containers/name_hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/text/string.h"

namespace {

struct Weight {
  int32_t key;
  float weight;
};

using WeightMap = paTypedMap<paDict, Weight>;

struct NameCount {
  paString key;
  int32_t count;
};

using NameCountMap = paTypedMap<paNameHashMap, NameCount>;

}  // namespace

// The face adds nothing to the map: same record, slot size from the entry.
static_assert(sizeof(WeightMap) == sizeof(paDict));
static_assert(sizeof(NameCountMap) == sizeof(paNameHashMap));

TEST(TypedMap, FindOrAddWritesTheKeyAndFindAnswersTheSameEntry) {
  WeightMap map(-1, paDict::kDouble);
  EXPECT_EQ(map.GetSlotSize(), 8);
  EXPECT_EQ(map.Find(3), nullptr);  // no table yet

  bool added = false;
  Weight* entry = map.FindOrAdd(3, added);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(added);
  EXPECT_EQ(entry->key, 3);
  entry->weight = 0.5f;

  // The slot is the one the untyped map finds, read as an entry.
  EXPECT_EQ(map.SlotOf(entry), map.paDict::Find(3));
  EXPECT_EQ(map.Find(3), entry);
  EXPECT_EQ(map.FindOrAdd(3, added), entry);
  EXPECT_FALSE(added);
  EXPECT_EQ(map.Find(3)->weight, 0.5f);
  EXPECT_EQ(map.GetCount(), 1);
}

TEST(TypedMap, RemoveKeepsTheOtherEntriesReachable) {
  WeightMap map(-1, paDict::kDouble);
  for (int32_t key = 0; key < 40; ++key) map.FindOrAdd(key)->weight = static_cast<float>(key);

  EXPECT_FALSE(map.Remove(99));
  EXPECT_TRUE(map.Remove(7));
  map.RemoveEntry(map.Find(21));
  EXPECT_EQ(map.GetCount(), 38);
  for (int32_t key = 0; key < 40; ++key) {
    const Weight* entry = map.Find(key);
    if (key == 7 || key == 21) {
      EXPECT_EQ(entry, nullptr) << key;
    } else {
      ASSERT_NE(entry, nullptr) << key;
      EXPECT_EQ(entry->weight, static_cast<float>(key));
    }
  }
}

TEST(TypedMap, ForEachWalksInTableOrderAndStopsOnFalse) {
  WeightMap map(-1, paDict::kDouble);
  for (int32_t key : {11, 4, 30, 2}) map.FindOrAdd(key)->weight = 1.0f;

  std::vector<int32_t> walked;
  const WeightMap& view = map;
  view.ForEach([&walked](const Weight& entry) { walked.push_back(entry.key); });
  std::vector<int32_t> tableOrder;
  for (paDict::Iterator it = map.Iterate(); it.Next();) tableOrder.push_back(map.GetKey(it.GetSlot()));
  EXPECT_EQ(walked, tableOrder);

  int32_t visits = 0;
  map.ForEach([&visits](Weight&) { return ++visits < 2; });
  EXPECT_EQ(visits, 2);
}

TEST(TypedMap, NameFaceHoldsItsKeysAndFindsByText) {
  const paString name = paString::FromCString("typed-map-name");
  const int32_t base = name.GetReferenceCount();
  {
    NameCountMap map;
    map.FindOrAdd(name)->count = 4;
    EXPECT_EQ(name.GetReferenceCount(), base + 1);
    const NameCount* byText = map.FindByView(paStringView("typed-map-name"));
    ASSERT_NE(byText, nullptr);
    EXPECT_EQ(byText, map.Find(name));
    EXPECT_EQ(byText->count, 4);

    EXPECT_TRUE(map.Remove(name));
    EXPECT_EQ(name.GetReferenceCount(), base);
    EXPECT_EQ(map.FindByView(paStringView("typed-map-name")), nullptr);

    map.FindOrAdd(name)->count = 1;
  }
  // The map gave its key back when it went.
  EXPECT_EQ(name.GetReferenceCount(), base);
}
