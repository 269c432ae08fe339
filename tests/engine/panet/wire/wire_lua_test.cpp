#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/panet/wire/network.h"
#include "engine/panet/wire/package_list.h"
#include "engine/panet/wire/package_manager.h"
#include "engine/luabind/lua_test_fixture.h"
#include "wire_test_types.h"

namespace {

class WireLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    AddWireTestTypes(m_marshaller);
    m_marshaller.SetLuaState(L);
  }
  // Closing the state collects every object only Lua held.
  void TearDown() override {
    LuaTest::TearDown();
    EXPECT_EQ(TestRequest::s_live, 0) << "requests leaked";
  }

  // Pushes as the class pushes it: a Lua-instance object as its own value.
  template <typename T>
  void SetGlobal(const char* global, T* object) {
    paLuaStack<T*>::Push(L, object);
    lua_setglobal(L, global);
  }

  CMarshaller m_marshaller;
};

TEST_F(WireLuaTest, NetworkOfOneMachineIsItsOwnMaster) {
  CNetwork alone;
  CNetwork client(1);
  ASSERT_TRUE(client.AddLocalPeer());
  SetGlobal("alone", &alone);
  SetGlobal("client", &client);
  ExpectTexts({{"alone.participantId", "1"},
               {"alone.sessionMasterId", "1"},
               {"alone.isMaster", "true"},
               {"alone.machineCount", "1"},
               {"client.participantId", "2"},
               {"client.sessionMasterId", "1"},
               {"client.isMaster", "false"}});
}

TEST_F(WireLuaTest, RequestListFace) {
  CRequestList list;
  CDeferredRequest* deferred = new CDeferredRequest;
  SetGlobal("list", &list);
  SetGlobal("deferred", deferred);
  ASSERT_TRUE(Runs("list:add(nil); list:add(deferred); list.isPredicted = true"));
  EXPECT_EQ(deferred->GetHolderCount(), 1);
  EXPECT_TRUE(list.IsPredicted());
  list.SetFinalRequest(new TestRequest(4));
  ExpectTexts({{"list.count", "3"},
               {"list:get(1) == nil", "true"},
               {"list:get(2) == deferred", "true"},
               {"list:at(2) == deferred", "true"},
               {"list:get(3) ~= nil", "true"},
               {"list:get(0) == nil and list:get(4) == nil", "true"}});
  ExpectErrors({{"list:add(5)", "CRequest"}, {"list:get('x')", "number expected"}});
  // The list's holder keeps the request alive after Lua drops it.
  ASSERT_TRUE(Runs("deferred = nil; collectgarbage()"));
  EXPECT_EQ(list.GetRequest(1), deferred);
}

TEST_F(WireLuaTest, PackagesAndTheManagerFromLua) {
  CNetwork network(1);
  CPackageManager manager;
  CPackage* package = manager.MakePackage(paTime::FromSecondsDouble(2.0), network);
  paRequestList::Add(package->GetRequestList(), new TestRequest);
  manager.QueueOutgoingPackage(package, network);
  SetGlobal("network", &network);
  SetGlobal("manager", &manager);
  SetGlobal("package", package);
  const uint64_t guid = 1u | 0x400u | (uint64_t{(1 << 14) | 1} << 18);
  EXPECT_EQ(Eval("package.packageGuid"), std::to_string(guid));
  ExpectTexts({{"package.applyCount", "0"},
               {"package.isEphemeral", "false"},
               {"package.requestList.count", "1"},
               {"tostring(package.time)", "2.000000"},
               {"manager:hasError()", "false"}});
  ASSERT_TRUE(Runs("package.applyCount = 2"));
  EXPECT_EQ(package->m_applyCount, 2);

  ASSERT_TRUE(Runs("list = CPackageList(); solid = manager:advanceSolidState(5, list)"));
  ExpectTexts({{"tostring(solid)", "5.000000"},
               {"list.count", "1"},
               {"list:get(1) == package", "true"},
               {"list:get(2) == nil", "true"},
               {"manager:receivePackages(network); manager:sendOutgoingPackages(5, network); return list.count", "1"}});
  ASSERT_TRUE(Runs("manager:advanceTentativeState(5, list)"));
  EXPECT_EQ(Eval("list.count"), "0");
  ExpectErrors({{"manager:advanceSolidState(5, network)", "CPackageList"}});
  package->RemoveHolder();

  for (int32_t i = 0; i <= CPackageList::kCapacity; ++i) {
    CPackage* made = manager.MakePackage(paTime::FromSecondsDouble(10.0 + i), network);
    manager.QueueOutgoingPackage(made, network);
    made->RemoveHolder();
  }
  EXPECT_EQ(Eval("manager:hasError()"), "true");
  EXPECT_EQ(Eval("manager:getLastError()"), std::to_string(0x8000001));
}

// A request read from a stream has no Lua value until it is pushed; pushed,
// Lua owns it.
TEST_F(WireLuaTest, DecodedRequestGetsItsLuaValueWhenPushed) {
  CDeferredRequest written;
  written.SetInnerRequest(new TestRequest(8));
  CDeferredRequest* read = DecodeObject<CDeferredRequest>(m_marshaller, EncodeObject(m_marshaller, &written));
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(read->HasLuaValue());
  CDeferredRequest::PushToLua(L, read);
  lua_setglobal(L, "read");
  EXPECT_TRUE(read->HasLuaValue());
  ExpectTexts({{"read.request ~= nil", "true"}});
  ASSERT_TRUE(Runs("read = nil; collectgarbage(); collectgarbage()"));
  EXPECT_EQ(TestRequest::s_live, 1);  // the one `written` holds
}

// A request list marshalled as a Lua value: written from the stack top,
// read back as a new list that Lua owns.
TEST_F(WireLuaTest, RequestListAsLuaValue) {
  CRequestList list;
  paRequestList::Add(&list, new TestRequest(6));
  std::vector<uint8_t> buffer(256);
  paRangeCoderStream writer;
  writer.BeginWriting(buffer.data(), static_cast<uint32_t>(buffer.size()));
  {
    paBitSerialiser serialiser(&writer, &m_marshaller, paBitSerialiser::kWriting);
    paMarshalContext context{L, &m_marshaller, &serialiser, paMarshalContext::kWriting};
    list.Push(L);
    CRequestList::MarshalValue(&context);
    lua_pop(L, 1);
    ASSERT_TRUE(serialiser.IsGood());
  }
  writer.FinishWriting();

  paRangeCoderStream reader;
  reader.BeginReading(buffer.data(), writer.GetByteSize());
  paBitSerialiser serialiser(&reader, &m_marshaller, paBitSerialiser::kReading);
  paMarshalContext context{L, &m_marshaller, &serialiser, paMarshalContext::kReading};
  CRequestList::MarshalValue(&context);
  lua_setglobal(L, "copy");
  EXPECT_EQ(Eval("copy.count"), "1");
  EXPECT_EQ(TestRequest::s_live, 2);
  ASSERT_TRUE(Runs("copy = nil; collectgarbage(); collectgarbage()"));
  EXPECT_EQ(TestRequest::s_live, 1);
}

}  // namespace
