#include "engine/core/text/string.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/text/fixed_string.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/text/string_heap.h"
#include "engine/core/text/string_tuple.h"

namespace {

int32_t RecordCount() { return paStringHeap::Get().GetRecordCount(); }

}  // namespace

TEST(String, EqualTextsShareOneCountedRecord) {
  const int32_t recordsBefore = RecordCount();
  {
    paString a = paString::FromCString("interning-identity-test");
    paString b = paString::FromText("interning-identity-test-tail", 23);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.GetReferenceCount(), 2);
    EXPECT_EQ(a.GetLength(), 23);
    EXPECT_FALSE(a.IsPermanent());
    EXPECT_EQ(a.GetHash(), paString::HashText("interning-identity-test", 23));
    EXPECT_EQ(RecordCount(), recordsBefore + 1);
    EXPECT_NE(a, paString::FromCString("interning-identity-Test"));
  }
  EXPECT_EQ(RecordCount(), recordsBefore);
}

TEST(String, TableIsSetUpOnItsOwnHeap) {
  paStringHeap& table = paStringHeap::Get();
  EXPECT_STREQ(table.GetHeap()->GetName(), "StringHeap");
  EXPECT_EQ(table.GetHeap()->GetFlags(), 2u);
  EXPECT_GE(table.GetBucketCount(), 0x20000);
  // Records are 8-byte aligned and come from the table's heap.
  paString s = paString::FromCString("heap-check");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(s.GetRecord()) % 8, 0u);
  paString copy = s;
  EXPECT_EQ(copy.GetText(), s.GetText());
}

TEST(String, EmptyStringAndNullHandle) {
  paString empty;
  EXPECT_EQ(empty.GetRecord(), paStringHeap::Get().GetEmptyRecord());
  EXPECT_EQ(paString::FromCString(""), empty);
  EXPECT_EQ(paString::FromCString(nullptr), empty);
  EXPECT_EQ(paString::GetEmpty(), empty);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_FALSE(empty.IsNull());
  const int32_t held = empty.GetReferenceCount();
  {
    paString more[4];
  }
  EXPECT_EQ(empty.GetReferenceCount(), held);
  EXPECT_GE(held, 2);  // ours and the table's

  paString null(nullptr);
  EXPECT_TRUE(null.IsNull());
  EXPECT_TRUE(null.IsEmpty());
  EXPECT_STREQ(null.GetText(), "");
  EXPECT_NE(null, empty);
  empty.Reset();
  EXPECT_TRUE(empty.IsNull());
  EXPECT_EQ(empty, null);
}

TEST(String, AssignMoveAndCopyRange) {
  paString a = paString::FromCString("assign-a");
  paString b = paString::FromCString("assign-b");
  a.Assign(a);
  EXPECT_EQ(a.GetReferenceCount(), 1);
  a = b;
  EXPECT_EQ(b.GetReferenceCount(), 2);
  paString c(nullptr);
  c.MoveAssign(a);
  EXPECT_TRUE(a.IsNull());
  EXPECT_EQ(c, b);
  EXPECT_EQ(b.GetReferenceCount(), 2);
  a = paString(nullptr);
  c = a;  // null allowed
  EXPECT_TRUE(c.IsNull());
  EXPECT_EQ(b.GetReferenceCount(), 1);

  paString source[3] = {b, paString(nullptr), paString::FromCString("assign-c")};
  paString target[3];
  EXPECT_EQ(paString::CopyRange(source, source + 3, target), target + 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(target[i], source[i]);
  EXPECT_EQ(b.GetReferenceCount(), 3);

  paStringTriple triple;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(triple[i], paString::GetEmpty());
}

TEST(String, LowerCaseStringsArePermanent) {
  const int32_t recordsBefore = RecordCount();
  paStringRecord* record;
  {
    paString lower = paInternLowerCase("PERMANENT-\xC3\x89T\xC3\x89-\xF0\x9F\x98\x80");
    EXPECT_STREQ(lower.GetText(), "permanent-\xC3\xA9t\xC3\xA9-\xF0\x9F\x98\x80");
    EXPECT_TRUE(lower.IsPermanent());
    record = lower.GetRecord();
  }
  EXPECT_EQ(RecordCount(), recordsBefore + 1);
  EXPECT_EQ(record->m_referenceCount.load(), 0);
  paString again = paString::FromCString("permanent-\xC3\xA9t\xC3\xA9-\xF0\x9F\x98\x80");
  EXPECT_EQ(again.GetRecord(), record);
  EXPECT_EQ(again.GetReferenceCount(), 1);

  // A text that was already interned becomes permanent too.
  paString plain = paString::FromCString("already-lower");
  EXPECT_FALSE(plain.IsPermanent());
  EXPECT_EQ(paInternLowerCase("Already-Lower"), plain);
  EXPECT_TRUE(plain.IsPermanent());
}

TEST(String, LongTextsSharingTheirHashedPrefix) {
  const std::string prefix(128, 'p');
  const std::string first = prefix + std::string(72, 'a');
  const std::string second = prefix + std::string(72, 'b');
  paString a = paString::FromCString(first.c_str());
  paString b = paString::FromCString(second.c_str());
  EXPECT_EQ(a.GetHash(), b.GetHash());
  EXPECT_NE(a, b);
  EXPECT_EQ(paString::FromCString(first.c_str()), a);
  EXPECT_EQ(paString::FromText(first.c_str(), 128), paString::FromText(second.c_str(), 128));
}

TEST(String, StringHashOfScriptsPinsItsValues) {
  EXPECT_EQ(paString::HashText("abc", 3), 4223119408u);
  EXPECT_EQ(paString::HashText("", 0), 1552874934u);
  EXPECT_EQ(paString::FromCString("abc").GetHash(), 4223119408u);
  EXPECT_EQ(paString().GetHash(), 1552874934u);
}

TEST(String, TextQueries) {
  const paString s = paString::FromCString("Serve and Volley");
  EXPECT_EQ(s.Find(0, "e"), 1);
  EXPECT_EQ(s.Find(2, "e"), 4);
  EXPECT_EQ(s.Find(0, "volley"), -1);
  EXPECT_EQ(s.Find(s.GetLength(), "y"), -1);
  EXPECT_EQ(s.Find(0, ""), -1);
  EXPECT_TRUE(s.ContainsNoCase("VOLLEY"));
  EXPECT_FALSE(s.ContainsNoCase(""));
  EXPECT_TRUE(s.EndsWith("Volley"));
  EXPECT_TRUE(s.EndsWith(""));
  EXPECT_FALSE(s.EndsWith(nullptr));
  EXPECT_FALSE(s.EndsWith("volley"));
  EXPECT_FALSE(s.EndsWith("Long text: Serve and Volley"));
}

TEST(String, ViewsCarryTextOrRecord) {
  const paString name = paString::FromCString("view-name");
  const paStringView fromText("view-name");
  const paStringView fromRecord(name);
  EXPECT_EQ(fromText.GetHash(), name.GetHash());
  EXPECT_EQ(fromRecord.GetHash(), name.GetHash());
  EXPECT_TRUE(fromText.Equals(name));
  EXPECT_TRUE(fromRecord.Equals(name));
  EXPECT_FALSE(paStringView("view-nam").Equals(name));
  EXPECT_FALSE(paStringView("view-names").Equals(name));
  EXPECT_FALSE(paStringView("").Equals(paString(nullptr)));
  EXPECT_EQ(fromText.ToString(), name);
  EXPECT_EQ(fromRecord.ToString(), name);
  EXPECT_EQ(name.GetReferenceCount(), 1);
  EXPECT_EQ(paStringView().ToString(), paString::GetEmpty());
  EXPECT_EQ(paStringView(paString(nullptr)).ToString(), paString::GetEmpty());
  EXPECT_EQ(paFixedString("view-name").ToString(), name);
}

TEST(String, TwoThreadsInterningTheSameTexts) {
  constexpr int kTexts = 2000;
  const int32_t recordsBefore = RecordCount();
  std::vector<paString> seen[2];
  auto work = [&seen](int side) {
    seen[side].reserve(kTexts);
    for (int round = 0; round < 20; ++round) {
      for (int i = 0; i < kTexts; ++i) {
        paString s = paString::FromCString(("threaded-" + std::to_string(i)).c_str());
        paString copy = s;
        if (round == 0) seen[side].push_back(copy);
      }
    }
  };
  std::thread first(work, 0);
  std::thread second(work, 1);
  first.join();
  second.join();
  EXPECT_EQ(RecordCount(), recordsBefore + kTexts);
  for (int i = 0; i < kTexts; ++i) {
    ASSERT_EQ(seen[0][i], seen[1][i]);
    EXPECT_EQ(seen[0][i].GetReferenceCount(), 2);
  }
  seen[0].clear();
  seen[1].clear();
  EXPECT_EQ(RecordCount(), recordsBefore);
}

// Last in the file: it leaves the table with twice the buckets.
TEST(String, ReachingTheBucketCountDoublesTheBuckets) {
  paStringHeap& table = paStringHeap::Get();
  const int32_t buckets = table.GetBucketCount();
  paString held = paString::FromCString("held-across-the-rehash");
  paStringRecord* heldRecord = held.GetRecord();
  std::vector<paString> filler;
  filler.reserve(static_cast<size_t>(buckets) + 1);
  for (int32_t i = 0; table.GetRecordCount() < buckets; ++i) {
    filler.push_back(paString::FromCString(("filler-" + std::to_string(i)).c_str()));
  }
  EXPECT_EQ(table.GetBucketCount(), buckets);  // only the next insertion grows
  filler.push_back(paString::FromCString("one-more"));
  EXPECT_EQ(table.GetBucketCount(), buckets * 2);
  EXPECT_EQ(paString::FromCString("held-across-the-rehash").GetRecord(), heldRecord);
  EXPECT_EQ(paString::FromCString("filler-0"), filler[0]);
  filler.clear();
  EXPECT_EQ(table.GetBucketCount(), buckets * 2);
}
