#include "engine/panet/wire/package_manager.h"

#include <gtest/gtest.h>

#include <tuple>

#include "engine/panet/wire/network.h"
#include "engine/panet/wire/package.h"
#include "engine/panet/wire/package_list.h"
#include "wire_test_types.h"

namespace {

paTime Seconds(double seconds) { return paTime::FromSecondsDouble(seconds); }

// Declared first, destroyed last: every request must be gone by then.
struct LeakCheck {
  ~LeakCheck() { EXPECT_EQ(TestRequest::s_live, 0) << "requests leaked"; }
};

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override { AddWireTestTypes(m_marshaller); }

  // Makes and queues a package at `time` holding `requests` requests.
  void Queue(CPackageManager& manager, const CNetwork& network, double time, int32_t requests = 1) {
    CPackage* package = manager.MakePackage(Seconds(time), network);
    for (int32_t i = 0; i < requests; ++i) paRequestList::Add(package->GetRequestList(), new TestRequest(i));
    manager.QueueOutgoingPackage(package, network);
    package->RemoveHolder();
  }

  LeakCheck m_leakCheck;
  CMarshaller m_marshaller;
};

TEST_F(PackageTest, WireFormRoundTripCarriesTheSharedFields) {
  CPackage package(new CRequestList, Seconds(12.5), 1, true);
  package.m_sequenceNumber = (1 << 14) | 0x2ABC;
  package.m_wipeSequenceNumber = 0x3FFF;
  package.m_isEphemeral = true;
  package.m_applyCount = 3;
  paRequestList::Add(package.GetRequestList(), new TestRequest(42, 5));

  bool good = false;
  const std::vector<uint8_t> bytes = EncodeObject(m_marshaller, &package, &good);
  ASSERT_TRUE(good);
  CPackage* read = DecodeObject<CPackage>(m_marshaller, bytes);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->m_time, Seconds(12.5));
  EXPECT_EQ(read->m_machineIndex, 1);
  EXPECT_EQ(read->m_sequenceNumber, (1 << 14) | 0x2ABC);
  EXPECT_EQ(read->m_wipeSequenceNumber, 0x3FFF);
  EXPECT_TRUE(read->m_isEphemeral);
  EXPECT_EQ(read->m_applyCount, 0);  // the machine's own
  EXPECT_EQ(read->m_tentative, 0);
  EXPECT_EQ(read->m_id, -1);
  EXPECT_EQ(read->GetPackageGuid(), package.GetPackageGuid());
  EXPECT_EQ(package.GetPackageGuid(), 1u | 0x400u | (uint64_t{(1 << 14) | 0x2ABC} << 18));
  ASSERT_EQ(read->GetRequestList()->GetCount(), 1);
  const TestRequest* request = dynamic_cast<TestRequest*>(read->GetRequestList()->GetRequest(0));
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->m_value, 42);
  delete read;
}

TEST_F(PackageTest, SequenceNumbersCountFromOneAndWrapAfter16383) {
  CNetwork network(1);
  CPackageManager manager;
  CPackage* made = manager.MakePackage(Seconds(0), network);
  EXPECT_EQ(made->m_sequenceNumber, (1 << 14) | 1);
  EXPECT_EQ(made->m_tentative, 0);
  EXPECT_EQ(made->GetHolderCount(), 1);
  EXPECT_EQ(manager.GetPackageCount(), 0);  // making does not count
  made->RemoveHolder();

  CPackageList solid;
  for (int32_t i = 1; i <= 16384; ++i) {
    CPackage* package = manager.MakePackage(Seconds(i), network);
    const int32_t predicted = package->m_sequenceNumber;
    manager.QueueOutgoingPackage(package, network);  // empty, a second apart: queued
    EXPECT_EQ(package->m_sequenceNumber, predicted);
    package->RemoveHolder();
    if (i == 16383) {
      EXPECT_EQ(manager.GetPackageCount(), 16383);
    }
    if (i % 512 == 0) (void)manager.AdvanceSolidState(Seconds(i), solid);
  }
  EXPECT_EQ(manager.GetPackageCount(), 0);
  EXPECT_FALSE(manager.HasError());
}

TEST_F(PackageTest, QueueRules) {
  struct Case {
    const char* name;
    int32_t requests;
    double after;  // seconds after the last queued package
    bool ephemeral;
    bool queued;
    bool replaced;  // a fresh empty package went instead
  };
  const Case cases[] = {
      {"requests", 1, 0.0, false, true, false},
      {"a second passed", 0, 1.0, false, true, false},
      {"too soon, nothing to say", 0, 0.5, false, false, false},
      {"ephemeral mode", 0, 0.5, true, true, true},
      {"ephemeral with requests", 2, 0.5, true, true, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    CNetwork network;
    CPackageManager manager;
    manager.SetWipeSequenceNumber(77);
    Queue(manager, network, 10.0);
    ASSERT_EQ(manager.GetPendingCount(), 1);
    manager.SetEphemeralMode(test.ephemeral);

    CPackage* package = manager.MakePackage(Seconds(10.0 + test.after), network);
    for (int32_t i = 0; i < test.requests; ++i) paRequestList::Add(package->GetRequestList(), new TestRequest);
    manager.QueueOutgoingPackage(package, network);
    CPackageList solid;
    (void)manager.AdvanceSolidState(Seconds(100), solid);
    ASSERT_EQ(solid.GetCount(), test.queued ? 2 : 1);
    EXPECT_EQ(manager.GetPackageCount(), test.queued ? 2 : 1);
    if (test.queued) {
      CPackage* sent = solid.Get(1);
      EXPECT_EQ(sent == package, !test.replaced);
      EXPECT_EQ(sent->m_time, package->m_time);
      EXPECT_EQ(sent->m_sequenceNumber, 2);
      EXPECT_EQ(sent->m_wipeSequenceNumber, 77);
      EXPECT_EQ(sent->m_isEphemeral, test.ephemeral);
      EXPECT_EQ(sent->GetRequestList()->GetCount(), test.replaced ? 0 : test.requests);
    }
    package->RemoveHolder();
  }
}

TEST_F(PackageTest, FullListRecordsTheErrorAndStopsSending) {
  CNetwork network(0, &m_marshaller);
  ASSERT_TRUE(network.AddLocalPeer());
  CPackageManager manager;
  for (int32_t i = 0; i < CPackageList::kCapacity; ++i) Queue(manager, network, i, 0);
  EXPECT_FALSE(manager.HasError());
  Queue(manager, network, CPackageList::kCapacity, 0);
  EXPECT_EQ(manager.GetLastError(), CPackageManager::kErrorListFull);
  paPackageSend(&manager, Seconds(2000), &network);
  EXPECT_EQ(network.GetOutboxCount(), 0);
}

TEST_F(PackageTest, AloneEverySendIsLocalAndSolidOnceItsTimeComes) {
  CNetwork network(0, &m_marshaller);
  EXPECT_EQ(network.GetMachineCount(), 1);
  EXPECT_TRUE(network.IsMaster());
  CPackageManager manager;
  Queue(manager, network, 1.0);
  Queue(manager, network, 2.0);
  paPackageSend(&manager, Seconds(2), &network);
  EXPECT_EQ(network.GetOutboxCount(), 0);
  EXPECT_EQ(manager.GetOutgoingCount(), 0);

  CPackageList list;
  EXPECT_EQ(manager.AdvanceSolidState(Seconds(1.5), list), Seconds(1.5));
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.Get(0)->m_time, Seconds(1));
  manager.AdvanceTentativeState(Seconds(3), list);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.Get(0)->m_time, Seconds(2));
}

// Two managers, machines 0 and 1, whose frames go to each other.
class PairedManagersTest : public PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    ASSERT_TRUE(m_network[0].AddLocalPeer());
    ASSERT_TRUE(m_network[1].AddLocalPeer());
  }

  void Exchange(double time) {
    for (int32_t machine = 0; machine < 2; ++machine) paPackageSend(&m_manager[machine], Seconds(time), &m_network[machine]);
    m_network[1].TakeFramesFrom(m_network[0]);
    m_network[0].TakeFramesFrom(m_network[1]);
    for (int32_t machine = 0; machine < 2; ++machine) paPackageReceive(&m_manager[machine], &m_network[machine]);
  }

  using Key = std::tuple<int64_t, int32_t, int32_t>;
  static std::vector<Key> Keys(const CPackageList& list) {
    std::vector<Key> keys;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      const CPackage* package = list.Get(i);
      keys.emplace_back(package->m_time.GetMicroseconds(), package->m_machineIndex, package->m_sequenceNumber & 0x3FFF);
    }
    return keys;
  }

  CNetwork m_network[2] = {CNetwork(0, &m_marshaller), CNetwork(1, &m_marshaller)};
  CPackageManager m_manager[2];
};

TEST_F(PairedManagersTest, BothMachinesApplyTheSamePackagesInTheSameOrder) {
  EXPECT_TRUE(m_network[0].IsMaster());
  EXPECT_FALSE(m_network[1].IsMaster());
  Queue(m_manager[1], m_network[1], 1.0, 2);
  Queue(m_manager[0], m_network[0], 1.0);
  Queue(m_manager[0], m_network[0], 1.0);
  Queue(m_manager[1], m_network[1], 0.5);
  Queue(m_manager[0], m_network[0], 3.0);
  Exchange(3.0);

  // Machine 1 was last heard of at 1 s: nothing later is solid yet.
  CPackageList solid[2];
  EXPECT_EQ(m_manager[0].AdvanceSolidState(Seconds(5), solid[0]), Seconds(1));
  EXPECT_EQ(m_manager[1].AdvanceSolidState(Seconds(5), solid[1]), Seconds(3));
  const std::vector<Key> expected = {{500000, 1, 2}, {1000000, 0, 1}, {1000000, 0, 2}, {1000000, 1, 1}};
  EXPECT_EQ(Keys(solid[0]), expected);
  std::vector<Key> onMachine1 = expected;
  onMachine1.push_back({3000000, 0, 3});
  EXPECT_EQ(Keys(solid[1]), onMachine1);
  EXPECT_EQ(dynamic_cast<TestRequest*>(solid[1].Get(3)->GetRequestList()->GetRequest(1))->m_value, 1);

  // The package at 3 s is still tentative on machine 0, as is its predicted twin.
  CPackage* twin = new CPackage(new CRequestList, Seconds(2), 0, true);
  m_manager[0].AddTentativePackage(twin);
  CPackageList tentative;
  m_manager[0].AdvanceTentativeState(Seconds(5), tentative);
  EXPECT_EQ(Keys(tentative), (std::vector<Key>{{2000000, 0, 0x3FFF}, {3000000, 0, 3}}));
  EXPECT_EQ(m_manager[0].GetLastTentativeTime(), Seconds(2));

  // Once machine 1 speaks again, both agree on everything up to then.
  Queue(m_manager[1], m_network[1], 4.0);
  Exchange(4.0);
  EXPECT_EQ(m_manager[0].AdvanceSolidState(Seconds(5), solid[0]), Seconds(4));
  EXPECT_EQ(Keys(solid[0]), (std::vector<Key>{{3000000, 0, 3}, {4000000, 1, 3}}));
  m_manager[0].AdvanceTentativeState(Seconds(5), tentative);
  EXPECT_EQ(tentative.GetCount(), 0);
}

TEST_F(PairedManagersTest, BadFramesAreDroppedWithNothingLeft) {
  Queue(m_manager[0], m_network[0], 1.0, 3);
  paPackageSend(&m_manager[0], Seconds(1), &m_network[0]);
  ASSERT_EQ(m_network[0].GetOutboxCount(), 1);
  const paNetworkFrame& frame = m_network[0].GetOutboxFrame(0);
  const std::vector<uint8_t> good(frame.m_bytes, frame.m_bytes + frame.m_size);

  // Frames that must never be taken: every truncation, trailing bytes, an
  // object that is not a package, a package claiming the receiver's index.
  std::vector<std::vector<uint8_t>> refused;
  for (size_t size = 0; size < good.size(); ++size) refused.emplace_back(good.begin(), good.begin() + size);
  refused.push_back(good);
  refused.back().push_back(0x5A);
  TestRequest request(3);
  refused.push_back(EncodeObject(m_marshaller, static_cast<CRequest*>(&request)));
  CPackage own(new CRequestList, Seconds(1), 1, false);
  refused.push_back(EncodeObject(m_marshaller, &own));
  // Damaged bytes may still decode to some package; they must only do so
  // cleanly (the sanitizers watch).
  std::vector<std::vector<uint8_t>> damaged;
  for (size_t i = 0; i < good.size(); ++i) {
    damaged.push_back(good);
    damaged.back()[i] ^= 0xA5;
  }

  for (const std::vector<uint8_t>& bytes : refused) {
    m_network[1].DeliverFrame(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  paPackageReceive(&m_manager[1], &m_network[1]);
  EXPECT_EQ(m_manager[1].GetPendingCount(), 0);
  EXPECT_EQ(m_network[1].GetInboxCount(), 0);

  for (const std::vector<uint8_t>& bytes : damaged) {
    CPackageManager manager;
    m_network[1].DeliverFrame(bytes.data(), static_cast<uint32_t>(bytes.size()));
    paPackageReceive(&manager, &m_network[1]);
  }

  m_network[1].DeliverFrame(good.data(), static_cast<uint32_t>(good.size()));
  paPackageReceive(&m_manager[1], &m_network[1]);
  ASSERT_EQ(m_manager[1].GetPendingCount(), 1);
  EXPECT_FALSE(m_manager[1].HasError());
}

}  // namespace
