#include "engine/panet/wire/request_list.h"

#include <gtest/gtest.h>

#include "engine/panet/wire/deferred_request.h"
#include "plain_test_stream.h"
#include "wire_test_types.h"

namespace {

class RequestWireTest : public ::testing::Test {
 protected:
  void SetUp() override { AddWireTestTypes(m_marshaller); }
  void TearDown() override { EXPECT_EQ(TestRequest::s_live, 0) << "requests leaked"; }

  CMarshaller m_marshaller;
};

TEST_F(RequestWireTest, ListHoldsEachEntryUntilDestroyed) {
  TestRequest* owned = new TestRequest(1);      // no other holder: the list owns it
  TestRequest* shared = new TestRequest(2);
  shared->AddHolder();                          // a holder outside the list
  CRequestList* list = new CRequestList;
  paRequestList::Add(list, owned);
  paRequestList::Add(list, nullptr);
  paRequestList::Add(list, shared);
  paRequestList::Add(list, shared);
  EXPECT_EQ(owned->GetHolderCount(), 1);
  EXPECT_EQ(shared->GetHolderCount(), 3);
  EXPECT_EQ(list->GetCount(), 4);
  EXPECT_EQ(list->GetRequest(1), nullptr);

  TestRequest* last = new TestRequest(3);
  list->SetFinalRequest(last);
  list->SetFinalRequest(last);  // the same request again keeps one holder
  EXPECT_EQ(last->GetHolderCount(), 1);
  EXPECT_EQ(list->GetArrayCount(), 4);
  EXPECT_EQ(list->GetCount(), 5);
  EXPECT_EQ(list->GetRequest(4), last);
  EXPECT_EQ(list->GetRequest(5), nullptr);

  delete list;
  EXPECT_EQ(TestRequest::s_live, 1);
  EXPECT_EQ(shared->GetHolderCount(), 1);
  shared->RemoveHolder();
}

TEST_F(RequestWireTest, ListRoundTripKeepsOrderEmptyEntriesAndFinalRequest) {
  CRequestList list;
  list.SetPredicted(true);
  paRequestList::Add(&list, new TestRequest(-5, 7));
  paRequestList::Add(&list, nullptr);
  paRequestList::Add(&list, new TestRequest(1 << 30, 128));
  list.SetFinalRequest(new TestRequest(9, 0));

  bool good = false;
  const std::vector<uint8_t> bytes = EncodeObject(m_marshaller, &list, &good);
  ASSERT_TRUE(good);
  CRequestList* read = DecodeObject<CRequestList>(m_marshaller, bytes);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->GetArrayCount(), 3);
  ASSERT_EQ(read->GetCount(), 4);
  const int32_t values[] = {-5, 0, 1 << 30, 9};
  const uint8_t players[] = {7, 0, 128, 0};
  for (int32_t i = 0; i < 4; ++i) {
    if (i == 1) {
      EXPECT_EQ(read->GetRequest(i), nullptr);
      continue;
    }
    const TestRequest* request = dynamic_cast<TestRequest*>(read->GetRequest(i));
    ASSERT_NE(request, nullptr) << i;
    EXPECT_EQ(request->m_value, values[i]);
    EXPECT_EQ(request->m_player, players[i]);
    EXPECT_EQ(request->GetHolderCount(), 1);
  }
  // Being predicted is the machine's own business.
  EXPECT_FALSE(read->IsPredicted());
  // A list made by reading belongs to its native owner: strong table.
  EXPECT_EQ(read->GetTableIndex(), 1);
  delete read;
}

TEST_F(RequestWireTest, DeferredRequestRoundTripKeepsInnerTypeAndFields) {
  CDeferredRequest outer;
  CDeferredRequest* middle = new CDeferredRequest;
  middle->SetInnerRequest(new TestRequest(-77, 12));
  outer.SetInnerRequest(middle);

  bool good = false;
  const std::vector<uint8_t> bytes = EncodeObject(m_marshaller, &outer, &good);
  ASSERT_TRUE(good);
  CDeferredRequest* read = DecodeObject<CDeferredRequest>(m_marshaller, bytes);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetTypeName(), paString::FromCString("paDeferredRequest"));
  const CDeferredRequest* readMiddle = dynamic_cast<CDeferredRequest*>(read->GetInnerRequest());
  ASSERT_NE(readMiddle, nullptr);
  const TestRequest* inner = dynamic_cast<TestRequest*>(readMiddle->GetInnerRequest());
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->m_value, -77);
  EXPECT_EQ(inner->m_player, 12);
  // Nothing read has a Lua value yet.
  EXPECT_FALSE(read->HasLuaValue());
  EXPECT_FALSE(inner->HasLuaValue());
  delete read;
}

TEST_F(RequestWireTest, DeferredRequestWithoutInnerRequestHasNoWireForm) {
  CDeferredRequest empty;
  bool good = true;
  (void)EncodeObject(m_marshaller, &empty, &good);
  EXPECT_FALSE(good);
}

// Type ids (below 4) and values written straight to a plain stream, so the
// bytes can say what no writer of these classes would.
std::vector<uint8_t> PlainBytes(const std::vector<std::pair<uint64_t, uint64_t>>& values) {
  PlainTestStream stream;
  for (auto [value, range] : values) stream.Serialise(value, range);
  return stream.GetBytes();
}

bool ReadsFromPlain(CMarshaller& marshaller, const std::vector<uint8_t>& bytes) {
  PlainTestStream stream(bytes);
  paBitSerialiser serialiser(&stream, &marshaller, paBitSerialiser::kReading);
  CRequestList* list = nullptr;
  serialiser.SerialisePolymorphic(list);
  const bool good = serialiser.IsGood() && stream.GetPosition() == bytes.size();
  delete list;
  return good;
}

TEST_F(RequestWireTest, HostileListsAreRefusedWithNothingLeft) {
  constexpr uint64_t kTypes = 4, kList = 2, kDeferred = 1, kTest = 0, kBool = 2, kS32 = 1ull << 32;
  const uint64_t kCount = CRequestList::kMaxWireRequests;
  // A well-formed list of one request, then the faults.
  EXPECT_TRUE(ReadsFromPlain(m_marshaller, PlainBytes({{kList, kTypes}, {1, kCount}, {1, kBool}, {kTest, kTypes},
                                                       {5, kS32}, {3, 129}, {0, kBool}})));
  // The largest count, with the entries missing.
  EXPECT_FALSE(ReadsFromPlain(m_marshaller, PlainBytes({{kList, kTypes}, {kCount - 1, kCount}, {1, kBool}})));
  // A player outside its range inside a request.
  EXPECT_FALSE(ReadsFromPlain(m_marshaller, PlainBytes({{kList, kTypes}, {1, kCount}, {1, kBool}, {kTest, kTypes},
                                                        {5, kS32}, {200, 256}, {0, kBool}})));
  // An entry that is a list, not a request.
  EXPECT_FALSE(ReadsFromPlain(m_marshaller, PlainBytes({{kList, kTypes}, {1, kCount}, {1, kBool}, {kList, kTypes},
                                                        {0, kCount}, {0, kBool}, {0, kBool}})));
  // Deferred requests nested past the depth cap, then a request.
  std::vector<std::pair<uint64_t, uint64_t>> chain = {{kList, kTypes}, {1, kCount}, {1, kBool}};
  for (int32_t i = 0; i < paBitSerialiser::kMaxObjectDepth + 2; ++i) chain.push_back({kDeferred, kTypes});
  chain.insert(chain.end(), {{kTest, kTypes}, {5, kS32}, {3, 129}, {0, kBool}});
  EXPECT_FALSE(ReadsFromPlain(m_marshaller, PlainBytes(chain)));
  // Every truncation of a good list.
  const std::vector<uint8_t> good = PlainBytes({{kList, kTypes}, {2, kCount}, {1, kBool}, {kTest, kTypes}, {5, kS32},
                                                {3, 129}, {0, kBool}, {1, kBool}, {kDeferred, kTypes},
                                                {kTest, kTypes}, {6, kS32}, {4, 129}});
  ASSERT_TRUE(ReadsFromPlain(m_marshaller, good));
  for (size_t size = 0; size < good.size(); ++size) {
    EXPECT_FALSE(ReadsFromPlain(m_marshaller, std::vector<uint8_t>(good.begin(), good.begin() + size))) << size;
  }
}

}  // namespace
