// The program's own native types, registered by their classes' binders and
// taken in the registrar's fixed order: their ids, and each type's wire form
// through the range-coded stream the network sends.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/panet/wire/barrier_messages.h"
#include "engine/panet/wire/deferred_request.h"
#include "engine/panet/wire/package.h"
#include "engine/panet/wire/range_coder_stream.h"
#include "engine/panet/wire/request_list.h"
#include "engine/panet/wire/session_records.h"
#include "engine/panet/wire/time_and_match_messages.h"
#include "marshal_test_fixture.h"

namespace {

class NativeTypeRegistryTest : public MarshalTest {
 protected:
  // The classes keep the ids of the last build: give them back their
  // "no id" for the tests that run after these in the same process.
  void TearDown() override {
    int32_t count = 0;
    const paRegisteredSerialisableType* types = paSerialisableRegistry::GetTypes(&count);
    for (int32_t i = 0; i < count; ++i) {
      if (types[i].m_callbacks.m_setTypeId) types[i].m_callbacks.m_setTypeId(-1);
    }
    MarshalTest::TearDown();
  }

  void RegisterAndBuild() {
    CMarshallingRegistrar::RegisterNativeTypes(&m_holder);
    Build();
  }

  // Reads one object of `typeId` from `bytes`; null when the read fails.
  paSerialisable* Read(int32_t typeId, const std::vector<uint8_t>& bytes, bool withId) {
    paRangeCoderStream stream;
    stream.BeginReading(bytes.data(), static_cast<uint32_t>(bytes.size()));
    paBitSerialiser serialiser(&stream, &m_marshaller, paBitSerialiser::kReading);
    paSerialisable* object = nullptr;
    if (withId) {
      serialiser.SerialisePolymorphicInterface(&object);
    } else {
      paMarshalContext context{L, &m_marshaller, &serialiser, paMarshalContext::kReading};
      const paMarshalTypeDescriptor* type = m_marshaller.GetType(typeId);
      type->m_serialiseObject(&context, type, &object);
    }
    if (!serialiser.IsGood()) {
      delete object;
      return nullptr;
    }
    return object;
  }

  std::vector<uint8_t> Write(paSerialisable* object) {
    std::vector<uint8_t> buffer(4096);
    paRangeCoderStream stream;
    stream.BeginWriting(buffer.data(), static_cast<uint32_t>(buffer.size()));
    {
      paBitSerialiser serialiser(&stream, &m_marshaller, paBitSerialiser::kWriting);
      serialiser.SerialisePolymorphicInterface(&object);
      EXPECT_TRUE(serialiser.IsGood());
    }
    stream.FinishWriting();
    EXPECT_TRUE(stream.IsGood());
    buffer.resize(stream.GetByteSize());
    return buffer;
  }
};

TEST_F(NativeTypeRegistryTest, ObjectTypesTakeTheFirstIdsThenMessagesAndEveryClassKnowsItsOwn) {
  RegisterAndBuild();
  const struct {
    const char* name;
    int32_t classId;
  } types[] = {
      {"CDeferredRequest", CDeferredRequest::s_typeId},
      {"paRequestList", CRequestList::s_typeId},
      {"paBarrierArrivalMessage", paBarrierArrivalMessage::s_typeId},
      {"paSessionState", paSessionState::s_typeId},
      {"paSimulationPackage", CPackage::s_typeId},
      {"paTimeMessage", paTimeMessage::s_typeId},
      {"paMatchIdMessage", paMatchIdMessage::s_typeId},
  };
  for (const auto& type : types) {
    EXPECT_GE(type.classId, 0) << type.name;
    EXPECT_EQ(m_marshaller.GetTypeForName(type.name), type.classId) << type.name;
  }
  // Objects before messages, whatever order the binders ran in.
  EXPECT_LT(CDeferredRequest::s_typeId, 2);
  EXPECT_LT(CRequestList::s_typeId, 2);
  ExpectTrue({"registrar:isNativeType('CMessage')", "registrar:isNativeType('vec3')",
              "registrar:isNativeType('Time')", "registrar:isNativeType('paSimulationPackage')",
              "not registrar:isNativeType('paWelcomeMessage')"});

  // A second registrar filled the same way gives every type the same id.
  CMarshallingRegistrar other;
  paMarshallingRegistrarHolder otherHolder{&other};
  CMarshallingRegistrar::RegisterNativeTypes(&otherHolder);
  CMarshaller otherMarshaller;
  CMarshaller::Build(&otherHolder, L, &otherMarshaller);
  ASSERT_EQ(otherMarshaller.GetTypeCount(), m_marshaller.GetTypeCount());
  for (int32_t id = 0; id < m_marshaller.GetTypeCount(); ++id) {
    EXPECT_EQ(otherMarshaller.GetType(id)->m_name, m_marshaller.GetType(id)->m_name) << id;
  }
  other.Clear();
  // The ids the classes hold are the last build's; both builds agree.
  RegisterAndBuild();
}

// Every type with an id reads a default object from a stream of zeros (or is
// refused there), and what it reads writes, reads back and writes again to
// the same bytes.
TEST_F(NativeTypeRegistryTest, EveryNativeTypeRoundTripsThroughTheRangeCoder) {
  RegisterAndBuild();
  ASSERT_GT(m_marshaller.GetTypeCount(), 0);
  const std::vector<uint8_t> zeros(256, 0);
  int32_t roundTrips = 0;
  for (int32_t id = 0; id < m_marshaller.GetTypeCount(); ++id) {
    const char* name = m_marshaller.GetType(id)->m_name.GetText();
    paSerialisable* object = Read(id, zeros, false);
    if (!object) {
      // Only a deferred request has no form made of zeros: its inner request
      // would be itself, nested past the depth limit.
      EXPECT_STREQ(name, "CDeferredRequest");
      continue;
    }
    EXPECT_EQ(object->GetTypeId(), id) << name;
    const std::vector<uint8_t> first = Write(object);
    delete object;
    paSerialisable* again = Read(id, first, true);
    ASSERT_NE(again, nullptr) << name;
    EXPECT_EQ(again->GetTypeId(), id) << name;
    EXPECT_EQ(Write(again), first) << name;
    delete again;
    ++roundTrips;
  }
  EXPECT_EQ(roundTrips, m_marshaller.GetTypeCount() - 1);
}

}  // namespace
