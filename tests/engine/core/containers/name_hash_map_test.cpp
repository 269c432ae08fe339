#include "engine/core/containers/name_hash_map.h"

#include <gtest/gtest.h>

#include <new>
#include <set>
#include <string>
#include <vector>

#include "engine/core/containers/fixed_name_hash_map.h"
#include "engine/core/text/string.h"
#include "engine/core/containers/string_dict.h"
#include "engine/core/text/string_heap.h"

namespace {

struct IntEntry {
  paString key;
  int32_t value;
};

int32_t Put(paNameHashMap& map, const paString& key, int32_t value) {
  bool found = false;
  const int32_t slot = map.FindOrInsert(key, found);
  if (!found) map.StoreKey(slot, key);
  map.GetSlot<IntEntry>(slot)->value = value;
  return slot;
}

int32_t ValueOf(paNameHashMap& map, const paString& key) {
  const int32_t* value = map.FindValue<int32_t>(key);
  return value ? *value : -1;
}

int32_t RecordCount() { return paStringHeap::Get().GetRecordCount(); }

paString Name(const char* prefix, int32_t i) { return paString::FromCString((prefix + std::to_string(i)).c_str()); }

}  // namespace

TEST(NameHashMap, NewMapReservesOneEntryThenDoubles) {
  paNameHashMap map;
  EXPECT_EQ(map.GetGrowStep(), -1);
  EXPECT_EQ(map.GetSlotSize(), 16);
  EXPECT_EQ(map.GetCapacity(), 0);
  const int32_t maxCounts[] = {1, 2, 4, 4, 8};
  const int32_t capacities[] = {2, 3, 5, 5, 10};
  for (int32_t i = 0; i < 5; ++i) {
    Put(map, Name("grow-", i), i);
    EXPECT_EQ(map.GetMaxCount(), maxCounts[i]) << "after " << i + 1;
    EXPECT_EQ(map.GetCapacity(), capacities[i]) << "after " << i + 1;
  }
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(ValueOf(map, Name("grow-", i)), i);
  EXPECT_EQ(map.GetCount(), 5);
}

TEST(NameHashMap, TheEmptyStringIsAnOrdinaryKeyAndNullIsNone) {
  paNameHashMap map;
  Put(map, Name("other-", 1), 1);
  EXPECT_EQ(map.Find(paString::GetEmpty()), map.GetCapacity());
  EXPECT_EQ(map.FindByView(paStringView("")), map.GetCapacity());

  const int32_t slot = Put(map, paString::GetEmpty(), 7);
  EXPECT_FALSE(map.IsEmptySlot(slot));
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_EQ(map.Find(paString::GetEmpty()), slot);
  EXPECT_EQ(map.FindByView(paStringView("")), slot);
  EXPECT_EQ(map.FindByView(paStringView(paString::GetEmpty())), slot);

  // Free slots hold the null handle: looking null up never lands on one.
  EXPECT_EQ(map.Find(paString(nullptr)), map.GetCapacity());
  int32_t seen = 0;
  for (auto it = map.Iterate(); it.Next();) ++seen;
  EXPECT_EQ(seen, 2);

  map.RemoveAt(slot);
  EXPECT_EQ(map.Find(paString::GetEmpty()), map.GetCapacity());
  EXPECT_EQ(ValueOf(map, Name("other-", 1)), 1);
}

TEST(NameHashMap, FindsByPlainTextWithoutInterningIt) {
  const std::string prefix(128, 'q');
  const std::string longA = prefix + "alpha";
  const std::string longB = prefix + "beta";
  ASSERT_EQ(paString::HashText(longA.data(), longA.size()), paString::HashText(longB.data(), longB.size()));

  paNameHashMap map;
  const paString stored = paString::FromCString("view-key");
  const paString withZero = paString::FromText("zero\0tail", 9);
  const paString a = paString::FromCString(longA.c_str());
  const int32_t storedSlot = Put(map, stored, 1);
  const int32_t zeroSlot = Put(map, withZero, 2);
  const int32_t aSlot = Put(map, a, 3);
  const int32_t records = RecordCount();

  struct Case {
    const char* text;
    int32_t slot;  // -1: absent
  };
  const Case cases[] = {
      {"view-key", storedSlot}, {"view-ke", -1},       {"view-key!", -1}, {"", -1},
      {"zero", -1},             {longA.c_str(), aSlot}, {longB.c_str(), -1},
  };
  for (const Case& c : cases) {
    const int32_t expected = c.slot < 0 ? map.GetCapacity() : c.slot;
    EXPECT_EQ(map.FindByView(paStringView(c.text)), expected) << c.text;
    bool found = false;
    const uint32_t hash = paString::HashText(c.text, strlen(c.text));
    const int32_t slot = map.FindSlotByHash(hash, c.text, found);
    EXPECT_EQ(found, c.slot >= 0) << c.text;
    if (found) {
      EXPECT_EQ(slot, c.slot) << c.text;
    }
  }
  EXPECT_EQ(RecordCount(), records);

  // A view holding a record goes by identity, with the stored hash.
  EXPECT_EQ(map.FindByView(paStringView(withZero)), zeroSlot);
  bool found = false;
  EXPECT_EQ(map.FindSlotByView(stored.GetHash(), paStringView(stored), found), storedSlot);
  EXPECT_TRUE(found);
  EXPECT_EQ(map.FindSlot(a.GetHash(), a, found), aSlot);
  EXPECT_TRUE(found);

  // The second long key shares the first's hash and is told apart from it.
  const paString b = paString::FromCString(longB.c_str());
  const int32_t bSlot = Put(map, b, 4);
  EXPECT_NE(bSlot, aSlot);
  EXPECT_EQ(map.FindByView(paStringView(longA.c_str())), aSlot);
  EXPECT_EQ(map.FindByView(paStringView(longB.c_str())), bSlot);
  EXPECT_EQ(ValueOf(map, a), 3);
  EXPECT_EQ(ValueOf(map, b), 4);
}

// Inserting, growing, removing (with backward shifts) and clearing must
// leave every key reachable and hand every reference back: once the map is
// gone, the strings it held are freed.
TEST(NameHashMap, KeepsEveryKeyFindableAndReleasesEveryReference) {
  const int32_t records = RecordCount();
  {
    paNameHashMap map;
    std::set<int32_t> present;
    for (int32_t i = 0; i < 300; ++i) {
      Put(map, Name("churn-", i), i);
      present.insert(i);
    }
    EXPECT_EQ(RecordCount(), records + 300);  // the map holds the only references

    uint32_t state = 777;
    while (present.size() > 100) {
      state = state * 1664525u + 1013904223u;
      auto it = present.begin();
      std::advance(it, (state >> 8) % present.size());
      const int32_t removed = *it;
      present.erase(it);
      {
        const paString key = Name("churn-", removed);
        map.RemoveAt(map.Find(key));
        ASSERT_EQ(map.Find(key), map.GetCapacity());
      }
      ASSERT_EQ(RecordCount(), records + static_cast<int32_t>(present.size())) << "after removing " << removed;
      if (present.size() % 25 != 0) continue;
      for (int32_t key : present) ASSERT_EQ(ValueOf(map, Name("churn-", key)), key) << "lost " << key;
    }

    // Removing a free slot or an absent key changes nothing.
    const int32_t count = map.GetCount();
    map.RemoveAt(map.Find(Name("churn-", -1)));
    map.RemoveAt(-1);
    EXPECT_EQ(map.GetCount(), count);

    const int32_t capacity = map.GetCapacity();
    map.Clear();
    EXPECT_EQ(RecordCount(), records);
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetCapacity(), capacity);
    EXPECT_FALSE(map.Iterate().Next());

    for (int32_t i = 0; i < 20; ++i) Put(map, Name("after-clear-", i), i);
    EXPECT_EQ(RecordCount(), records + 20);
  }
  EXPECT_EQ(RecordCount(), records);
}

TEST(NameHashMap, ClearingFormsReleaseWhatTheyOwn) {
  struct VectorEntry {
    paString key;
    paVector<paString> values;
  };
  const paString element = paString::FromCString("vector element");
  const paString key = paString::FromCString("vector key");
  {
    paNameHashMap map(static_cast<int32_t>(sizeof(VectorEntry)));
    bool found = false;
    const int32_t slot = map.FindOrInsert(key, found);
    map.StoreKey(slot, key);
    VectorEntry* entry = map.GetSlot<VectorEntry>(slot);
    ::new (static_cast<void*>(&entry->values)) paVector<paString>();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(entry->values.PushBack(element));
    EXPECT_EQ(element.GetReferenceCount(), 4);
    EXPECT_EQ(key.GetReferenceCount(), 2);

    map.ClearVectorValues<paString>();
    EXPECT_EQ(element.GetReferenceCount(), 1);
    EXPECT_EQ(key.GetReferenceCount(), 1);
    EXPECT_EQ(map.GetCount(), 0);
  }

  // Borrowed keys: the map takes and drops no references.
  {
    paNameHashMap map;
    bool found = false;
    const int32_t slot = map.FindOrInsert(key, found);
    *map.GetSlot<paStringRecord*>(slot) = key.GetRecord();
    EXPECT_EQ(map.Find(key), slot);
    map.ClearUnowned();
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.Find(key), map.GetCapacity());
  }
  EXPECT_EQ(key.GetReferenceCount(), 1);
}

TEST(NameHashMap, InitFromBytePairsLetsALaterPairOverride) {
  const paNameByteEntry pairs[] = {
      {paString::FromCString("left"), 1}, {paString::FromCString("right"), 2}, {paString::FromCString("left"), 3}};
  paNameHashMap map;
  map.InitFromBytePairs(pairs, 3);
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_EQ(*map.GetValue<uint8_t>(map.Find(pairs[0].key)), 3);
  EXPECT_EQ(*map.GetValue<uint8_t>(map.Find(pairs[1].key)), 2);
  EXPECT_EQ(pairs[0].key.GetReferenceCount(), 3);  // two pairs and the map
}

TEST(StringDict, InitFromListOverridesAndClearReleasesKeysAndValues) {
  const paStringPair pairs[] = {
      {paString::FromCString("dict-a"), paString::FromCString("dict-1")},
      {paString::FromCString("dict-b"), paString::FromCString("dict-2")},
      {paString::FromCString("dict-a"), paString::FromCString("dict-3")},
  };
  {
    paStringDict dict;
    dict.InitFromList(pairs, 3);
    EXPECT_EQ(dict.GetCount(), 2);
    EXPECT_EQ(dict.GetCapacity(), 4);  // reserved for the three pairs at once
    const paStringPair* a = dict.FindByView(paStringView("dict-a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value, pairs[2].value);
    ASSERT_NE(dict.Find(pairs[1].key), nullptr);
    EXPECT_EQ(dict.Find(pairs[1].key)->value, pairs[1].value);
    // The overridden value was let go; the stored ones are held once more.
    EXPECT_EQ(pairs[0].value.GetReferenceCount(), 1);
    EXPECT_EQ(pairs[2].value.GetReferenceCount(), 2);
    EXPECT_EQ(pairs[0].key.GetReferenceCount(), 3);

    // Filling again starts over.
    dict.InitFromList(pairs + 1, 1);
    EXPECT_EQ(dict.GetCount(), 1);
    EXPECT_EQ(dict.Find(pairs[0].key), nullptr);
    EXPECT_EQ(pairs[2].value.GetReferenceCount(), 1);
    EXPECT_EQ(pairs[0].key.GetReferenceCount(), 2);

    dict.InitFromList(pairs, 3);
    dict.Clear();
    EXPECT_EQ(dict.GetCount(), 0);
    for (const paStringPair& pair : pairs) EXPECT_EQ(pair.value.GetReferenceCount(), 1);
    EXPECT_EQ(pairs[1].key.GetReferenceCount(), 1);

    dict.InitFromList(pairs, 3);
  }
  // Destroyed while full: every key and value is given back.
  for (const paStringPair& pair : pairs) EXPECT_EQ(pair.value.GetReferenceCount(), 1);
  EXPECT_EQ(pairs[0].key.GetReferenceCount(), 2);
  EXPECT_EQ(pairs[1].key.GetReferenceCount(), 1);
}

namespace {

using SwitchTable = paFixedNameHashMap<paStringPair, 64>;
using IndexMap = paFixedNameHashMap<paNameIndexEntry, 32>;

}  // namespace

TEST(FixedNameHashMap, HoldsItsTableAtItsStartAndReleasesItsKeys) {
  EXPECT_EQ(SwitchTable::kTableBytes, 1360);
  EXPECT_EQ((paFixedNameHashMap<paNameIndexEntry, 256>::kTableBytes), 5456);
  EXPECT_EQ(IndexMap::kTableBytes, 672);

  const paString key = paString::FromCString("fixed key");
  {
    SwitchTable map;
    EXPECT_EQ(map.GetCapacity(), 85);
    EXPECT_EQ(map.GetMaxCount(), 64);
    EXPECT_EQ(map.GetGrowStep(), 0);
    EXPECT_EQ(map.GetSlotSize(), 16);
    paStringPair* entry = map.FindOrAdd(key);
    ::new (static_cast<void*>(&entry->value)) paString(nullptr);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(entry), reinterpret_cast<uint8_t*>(&map) + map.SlotOf(entry) * 16);
    EXPECT_EQ(map.FindByView(paStringView("fixed key")), entry);
    EXPECT_EQ(key.GetReferenceCount(), 2);
  }
  EXPECT_EQ(key.GetReferenceCount(), 1);
}

TEST(FixedNameHashMap, GetOrAddIndexNumbersNamesInOrderOfFirstUse) {
  IndexMap map;
  std::vector<int32_t> indexes;
  for (const char* name : {"x", "y", "x", "z", "y"}) indexes.push_back(map.GetOrAddIndex(paString::FromCString(name)));
  EXPECT_EQ(indexes, (std::vector<int32_t>{0, 1, 0, 2, 1}));
  EXPECT_EQ(map.GetCount(), 3);
}

TEST(FixedNameHashMapDeathTest, TheSixtyFifthSwitchStopsTheProgram) {
  SwitchTable map;
  for (int32_t i = 0; i < 64; ++i) {
    ::new (static_cast<void*>(&map.FindOrAdd(Name("switch-", i))->value)) paString(nullptr);
  }
  bool added = true;
  EXPECT_EQ(map.FindOrAdd(Name("switch-", 5), added), map.Find(Name("switch-", 5)));
  EXPECT_FALSE(added);
  EXPECT_DEATH(map.FindOrAdd(Name("switch-", 64)), "");
}

TEST(NameHashMapDeathTest, InsertingTheNullHandleStopsTheProgram) {
  paNameHashMap map;
  bool found = false;
  EXPECT_DEATH((void)map.FindOrInsert(paString(nullptr), found), "");
}
