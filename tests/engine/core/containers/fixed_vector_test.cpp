#include "engine/core/containers/fixed_vector.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/runtime/lua_instance_handle.h"
#include "engine/core/text/string.h"
#include "engine/core/runtime/lua_instance_test_support.h"

namespace {

template <int32_t N>
std::vector<int32_t> Contents(const paFixedVector<int32_t, N>& vector) {
  return {vector.begin(), vector.end()};
}

}  // namespace

TEST(FixedVector, LaysItsElementsOutAfterCountAndCapacity) {
  paFixedVector<int32_t, 25> vector;
  EXPECT_EQ(vector.GetCapacity(), 25);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(vector.GetData()) - reinterpret_cast<uint8_t*>(&vector), 8);
  EXPECT_EQ(sizeof(vector), 8u + 25 * 4);
}

TEST(FixedVector, InsertAtRefusesBadIndicesAndAFullVectorWithoutChange) {
  paFixedVector<int32_t, 3> vector;
  EXPECT_TRUE(vector.InsertValueAt(1, 0));
  EXPECT_TRUE(vector.InsertValueAt(3, 1));
  EXPECT_TRUE(vector.InsertValueAt(2, 1));
  EXPECT_EQ(Contents(vector), (std::vector<int32_t>{1, 2, 3}));

  paFixedVector<int32_t, 3> partial;
  EXPECT_TRUE(partial.PushBack(7));
  for (int32_t index : {-1, 2}) EXPECT_EQ(partial.InsertAt(index), nullptr) << index;
  EXPECT_EQ(Contents(partial), (std::vector<int32_t>{7}));

  EXPECT_EQ(vector.InsertAt(0), nullptr);
  EXPECT_FALSE(vector.PushBack(4));
  EXPECT_EQ(Contents(vector), (std::vector<int32_t>{1, 2, 3}));
}

TEST(FixedVector, ReplaceValueKeepsTheOrder) {
  paFixedVector<int32_t, 8> vector;
  for (int32_t value : {3, 7, 5, 7}) EXPECT_TRUE(vector.PushBack(value));
  EXPECT_TRUE(vector.ReplaceValue(7, 9));
  EXPECT_EQ(Contents(vector), (std::vector<int32_t>{3, 9, 5, 7}));
  EXPECT_FALSE(vector.ReplaceValue(42, 1));
  EXPECT_EQ(Contents(vector), (std::vector<int32_t>{3, 9, 5, 7}));
}

TEST(FixedVector, SumWrapsLikeInt32) {
  paFixedVector<int32_t, 25> vector;
  EXPECT_EQ(vector.Sum(), 0);
  for (int32_t value : {INT32_MAX, 1, 5}) EXPECT_TRUE(vector.PushBack(value));
  EXPECT_EQ(vector.Sum(), INT32_MIN + 5);
}

TEST(FixedVector, AssignCopiesEachElementWithItsOwnCopy) {
  struct Record {
    int32_t id;
    paFixedVector<uint8_t, 750> bytes;
  };
  paFixedVector<Record, 4> source;
  Record* first = source.InsertAt(0);
  ::new (static_cast<void*>(first)) Record{};
  first->id = 11;
  EXPECT_TRUE(first->bytes.PushBack(0xAB));
  EXPECT_TRUE(first->bytes.PushBack(0xCD));

  paFixedVector<Record, 4> target;
  target = source;
  ASSERT_EQ(target.GetCount(), 1);
  EXPECT_EQ(target[0].id, 11);
  ASSERT_EQ(target[0].bytes.GetCount(), 2);
  EXPECT_EQ(target[0].bytes[1], 0xCD);
}

TEST(FixedVector, RemovingAHolderLetsGoOfItsObject) {
  paCountingInstance kept;
  paCountingInstance removed;
  paFixedVector<paLuaInstanceHandle, 4> holders;
  EXPECT_TRUE(holders.PushBack(paLuaInstanceHandle(&kept)));
  EXPECT_TRUE(holders.PushBack(paLuaInstanceHandle(&removed)));
  EXPECT_TRUE(holders.PushBack(paLuaInstanceHandle(&kept)));
  EXPECT_TRUE(holders.PushBack(paLuaInstanceHandle()));
  EXPECT_EQ(kept.GetHolderCount(), 2);

  EXPECT_TRUE(holders.RemoveAt(1));
  EXPECT_EQ(removed.GetHolderCount(), 0);
  EXPECT_EQ(removed.destroys, 1);
  ASSERT_EQ(holders.GetCount(), 3);
  EXPECT_EQ(holders[1].Get(), &kept);
  EXPECT_EQ(holders[2].Get(), nullptr);

  EXPECT_TRUE(holders.RemoveAt(2));  // a null holder does nothing
  EXPECT_FALSE(holders.RemoveAt(2));
  EXPECT_FALSE(holders.RemoveAt(-1));
  EXPECT_EQ(holders.GetCount(), 2);

  holders.Clear();
  EXPECT_EQ(kept.GetHolderCount(), 0);
  EXPECT_EQ(kept.retains, 1);
  EXPECT_EQ(kept.destroys, 1);
}

TEST(FixedVector, StringElementsAreReleasedWhenRemovedOrCleared) {
  const paString text = paString::FromCString("fixed vector element text");
  {
    paFixedVector<paString, 4> strings;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(strings.PushBack(text));
    EXPECT_EQ(text.GetReferenceCount(), 4);
    EXPECT_TRUE(strings.RemoveAt(0));
    EXPECT_EQ(text.GetReferenceCount(), 3);
    paFixedVector<paString, 4> copy(strings);
    EXPECT_EQ(text.GetReferenceCount(), 5);
    copy.Clear();
    EXPECT_EQ(text.GetReferenceCount(), 3);
  }
  EXPECT_EQ(text.GetReferenceCount(), 1);
}
