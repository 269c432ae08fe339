#include "engine/core/containers/vector.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/runtime/lua_instance_handle.h"
#include "engine/core/text/string.h"
#include "engine/core/runtime/lua_instance_test_support.h"

namespace {

std::vector<int32_t> Contents(const paVector<int32_t>& vector) { return {vector.begin(), vector.end()}; }

// Appends until the vector is full, then once more: the capacities it passes
// through.
std::vector<int32_t> CapacitiesWhileAppending(paVector<int32_t>& vector, int32_t appends) {
  std::vector<int32_t> capacities;
  for (int32_t i = 0; i < appends; ++i) {
    EXPECT_TRUE(vector.PushBack(i));
    if (capacities.empty() || capacities.back() != vector.GetCapacity()) capacities.push_back(vector.GetCapacity());
  }
  return capacities;
}

}  // namespace

TEST(Vector, GrowthFollowsTheGrowStep) {
  paVector<int32_t> doubling;
  EXPECT_EQ(doubling.GetGrowStep(), -1);
  EXPECT_EQ(CapacitiesWhileAppending(doubling, 8), (std::vector<int32_t>{1, 2, 4, 8}));

  paVector<int32_t> stepped(3);
  stepped.SetGrowStep(5);
  EXPECT_EQ(CapacitiesWhileAppending(stepped, 9), (std::vector<int32_t>{3, 8, 13}));
  EXPECT_EQ(Contents(stepped), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

  // Any negative step doubles.
  paVector<int32_t> negative;
  negative.SetGrowStep(-7);
  EXPECT_EQ(CapacitiesWhileAppending(negative, 3), (std::vector<int32_t>{1, 2, 4}));
}

TEST(Vector, AFullFixedVectorRefusesInsertions) {
  paVector<int32_t> empty;
  empty.SetGrowStep(0);
  EXPECT_EQ(empty.InsertAt(0), nullptr);
  EXPECT_EQ(empty.GetCapacity(), 0);

  paVector<int32_t> full(2);
  full.SetGrowStep(0);
  EXPECT_TRUE(full.PushBack(1));
  EXPECT_TRUE(full.PushBack(2));
  EXPECT_EQ(full.InsertAt(1), nullptr);
  EXPECT_FALSE(full.PushBack(3));
  EXPECT_EQ(Contents(full), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(full.GetCapacity(), 2);
}

// The growth of a script's collection asks the heap without the
// out-of-memory stop: a block larger than the heap's whole region (here 4 GiB
// of one growth step) is refused and the vector stays as it was.
TEST(Vector, TryPushBackIsRefusedWhatTheHeapCannotServe) {
  paVector<int32_t> vector;
  EXPECT_TRUE(vector.TryPushBack(1));
  EXPECT_TRUE(vector.TryPushBack(2));
  EXPECT_EQ(Contents(vector), (std::vector<int32_t>{1, 2}));
  vector.SetGrowStep(1 << 30);
  EXPECT_FALSE(vector.TryPushBack(3));
  EXPECT_EQ(Contents(vector), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(vector.GetCapacity(), 2);
  vector.SetGrowStep(paVector<int32_t>::kDouble);
  EXPECT_TRUE(vector.TryPushBack(vector[0]));  // an element of the vector, read before the storage moves
  EXPECT_EQ(Contents(vector), (std::vector<int32_t>{1, 2, 1}));
}

TEST(Vector, InsertAtAndRemoveAtShiftTheTailAndRefuseIndicesOutsideTheElements) {
  paVector<int32_t> vector;
  for (int32_t value : {1, 2, 3}) EXPECT_TRUE(vector.PushBack(value));
  *vector.InsertAt(0) = 0;
  *vector.InsertAt(vector.GetCount()) = 4;
  *vector.InsertAt(2) = 9;
  EXPECT_EQ(Contents(vector), (std::vector<int32_t>{0, 1, 9, 2, 3, 4}));
  EXPECT_EQ(vector.InsertAt(-1), nullptr);
  EXPECT_EQ(vector.InsertAt(vector.GetCount() + 1), nullptr);
  EXPECT_EQ(vector.GetCount(), 6);
  EXPECT_EQ(vector.At(6), nullptr);
  EXPECT_EQ(*vector.At(5), 4);
  EXPECT_TRUE(vector.RemoveAt(2));
  EXPECT_TRUE(vector.RemoveAt(vector.GetCount() - 1));
  EXPECT_FALSE(vector.RemoveAt(vector.GetCount()));
  EXPECT_FALSE(vector.RemoveAt(-1));
  EXPECT_EQ(Contents(vector), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(Vector, InsertingAnElementOfTheVectorCopiesItBeforeTheStorageMoves) {
  paVector<int32_t> vector(2);
  EXPECT_TRUE(vector.PushBack(10));
  EXPECT_TRUE(vector.PushBack(20));
  // Full: the growth frees the block the value lives in.
  EXPECT_TRUE(vector.PushBack(vector[0]));
  // The shift moves the value up one place before it is read.
  EXPECT_TRUE(vector.InsertValueAt(vector[1], 0));
  EXPECT_EQ(Contents(vector), (std::vector<int32_t>{20, 10, 20, 10}));
}

TEST(Vector, ReserveKeepsTheElementsAndRefusesToDropAny) {
  paVector<int32_t> vector;
  for (int32_t value : {5, 6, 7}) EXPECT_TRUE(vector.PushBack(value));
  ASSERT_TRUE(vector.Reserve(100));
  EXPECT_EQ(vector.GetCapacity(), 100);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(vector.GetData()) % 16, 0u);
  EXPECT_FALSE(vector.Reserve(2));
  EXPECT_EQ(vector.GetCapacity(), 100);
  EXPECT_EQ(Contents(vector), (std::vector<int32_t>{5, 6, 7}));
}

TEST(Vector, ResizeAppendsNullsOrDropsTheTail) {
  int a = 1;
  int b = 2;
  paVector<int*> pointers;
  EXPECT_TRUE(pointers.PushBack(&a));
  EXPECT_TRUE(pointers.PushBack(&b));
  ASSERT_TRUE(pointers.Resize(5));
  ASSERT_EQ(pointers.GetCount(), 5);
  EXPECT_EQ(pointers[1], &b);
  for (int32_t i = 2; i < 5; ++i) EXPECT_EQ(pointers[i], nullptr);
  ASSERT_TRUE(pointers.Resize(1));
  EXPECT_EQ(pointers.GetCount(), 1);
  EXPECT_EQ(pointers[0], &a);
  EXPECT_FALSE(pointers.Resize(-1));
  EXPECT_EQ(pointers.GetCount(), 1);
}

TEST(Vector, CopiesTakeTheirSourcesGrowStepAndAssignKeepsTheirOwn) {
  paVector<int32_t> source;
  source.SetGrowStep(4);
  for (int32_t value : {1, 2, 3}) EXPECT_TRUE(source.PushBack(value));

  paVector<int32_t> copy(source);
  EXPECT_EQ(copy.GetGrowStep(), 4);
  EXPECT_EQ(copy.GetCapacity(), source.GetCapacity());
  EXPECT_EQ(Contents(copy), Contents(source));

  paVector<int32_t> assigned;
  EXPECT_TRUE(assigned.PushBack(99));
  assigned = source;
  EXPECT_EQ(assigned.GetGrowStep(), -1);
  EXPECT_EQ(Contents(assigned), Contents(source));
  assigned = assigned;
  EXPECT_EQ(Contents(assigned), Contents(source));

  // Assigning reserves the source's capacity even for a fixed vector.
  paVector<int32_t> small(1);
  small.SetGrowStep(0);
  small.Assign(source);
  EXPECT_EQ(small.GetCapacity(), source.GetCapacity());
  EXPECT_EQ(Contents(small), (std::vector<int32_t>{1, 2, 3}));
}

TEST(Vector, ElementsWithResourcesAreCopiedAndDestroyedOnce) {
  paCountingInstance object;
  {
    paVector<paLuaInstanceHandle> holders;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(holders.PushBack(paLuaInstanceHandle(&object)));  // grows 1, 2, 4, 8
    EXPECT_EQ(object.GetHolderCount(), 5);
    paVector<paLuaInstanceHandle> copy(holders);
    EXPECT_EQ(object.GetHolderCount(), 10);
    copy.Clear();
    EXPECT_EQ(object.GetHolderCount(), 5);
    EXPECT_TRUE(holders.RemoveAt(0));
    EXPECT_EQ(object.GetHolderCount(), 4);
    EXPECT_TRUE(holders.PushBack(paLuaInstanceHandle(&object)));
    EXPECT_EQ(copy.GetCapacity(), 8);
    copy = holders;
    EXPECT_EQ(object.GetHolderCount(), 10);
    copy.Release();
    EXPECT_EQ(copy.GetData(), nullptr);
    EXPECT_EQ(object.GetHolderCount(), 5);
  }
  EXPECT_EQ(object.GetHolderCount(), 0);
  EXPECT_EQ(object.retains, 1);
  EXPECT_EQ(object.destroys, 1);
}

TEST(Vector, StringElementsHoldOneReferenceEach) {
  const paString text = paString::FromCString("vector element text");
  ASSERT_EQ(text.GetReferenceCount(), 1);
  {
    paVector<paString> strings;
    EXPECT_TRUE(strings.PushBack(text));
    EXPECT_TRUE(strings.PushBack(text));
    EXPECT_EQ(text.GetReferenceCount(), 3);

    // Assigning a vector to itself copies and releases nothing.
    strings = strings;
    EXPECT_EQ(text.GetReferenceCount(), 3);

    paVector<paString> copy;
    EXPECT_TRUE(copy.PushBack(paString::GetEmpty()));
    copy = strings;
    EXPECT_EQ(text.GetReferenceCount(), 5);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy[1], text);

    strings.Clear();
    EXPECT_EQ(text.GetReferenceCount(), 3);
  }
  EXPECT_EQ(text.GetReferenceCount(), 1);
}
