#pragma once

// The wire's own registered types and a small request type, in a type table
// built by hand, as the marshaller would hold them after start-up.

#include <cstdint>
#include <vector>

#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/deferred_request.h"
#include "engine/panet/wire/marshaller.h"
#include "engine/panet/wire/package.h"
#include "engine/panet/wire/range_coder_stream.h"
#include "engine/panet/wire/request.h"
#include "engine/panet/wire/request_list.h"

// A request with two fields; counts its live objects so tests see leaks.
class TestRequest : public CRequest {
 public:
  explicit TestRequest(int32_t value = 0, uint8_t player = 128) : m_value(value), m_player(player) { ++s_live; }
  ~TestRequest() override { --s_live; }

  PA_SERIALISABLE_TYPE_ID;
  paString GetTypeName() const override { return paString::FromCString("TestRequest"); }
  void Destroy() override { delete this; }

  static void SerialiseObject(paMarshalContext* context, const paMarshalTypeDescriptor*, paSerialisable** object) {
    if (!context->IsWriting()) *object = new TestRequest;
    TestRequest* request = static_cast<TestRequest*>(*object);
    context->m_serialiser->SerialiseS32(request->m_value);
    context->m_serialiser->SerialiseRanged(request->m_player, 129);
  }

  static inline int32_t s_live = 0;
  int32_t m_value;
  uint8_t m_player;
};

// Ids: TestRequest 0, CDeferredRequest 1, paRequestList 2, paSimulationPackage 3.
inline void AddWireTestTypes(CMarshaller& marshaller) {
  marshaller.Clear();
  const auto add = [&](const char* name, paSerialiseObjectFn serialise, paPushToLuaFn push, paSetTypeIdFn setId) {
    paMarshalTypeDescriptor type;
    type.m_name = paString::FromCString(name);
    type.m_serialiseObject = serialise;
    type.m_pushToLua = push;
    setId(marshaller.AddType(type));
  };
  add("TestRequest", &TestRequest::SerialiseObject, nullptr, &TestRequest::SetTypeId);
  add("CDeferredRequest", &CDeferredRequest::SerialiseObject, &CDeferredRequest::PushToLua,
      &CDeferredRequest::SetTypeId);
  add("paRequestList", &CRequestList::SerialiseObject, &CRequestList::PushToLua, &CRequestList::SetTypeId);
  add("paSimulationPackage", &CPackage::SerialiseObject, nullptr, &CPackage::SetTypeId);
}

// Writes `object` polymorphic into range-coded bytes.
template <typename Object>
std::vector<uint8_t> EncodeObject(CMarshaller& marshaller, Object* object, bool* good = nullptr) {
  std::vector<uint8_t> buffer(1 << 16);
  paRangeCoderStream stream;
  stream.BeginWriting(buffer.data(), static_cast<uint32_t>(buffer.size()));
  bool written = false;
  {
    paBitSerialiser serialiser(&stream, &marshaller, paBitSerialiser::kWriting);
    serialiser.SerialisePolymorphic(object);
    written = serialiser.IsGood();
  }
  stream.FinishWriting();
  if (good) *good = written && stream.IsGood();
  buffer.resize(stream.GetByteSize());
  return buffer;
}

// Reads one object of class Object back; null (with nothing left behind)
// when the bytes do not decode whole.
template <typename Object>
Object* DecodeObject(CMarshaller& marshaller, const std::vector<uint8_t>& bytes) {
  paRangeCoderStream stream;
  stream.BeginReading(bytes.data(), static_cast<uint32_t>(bytes.size()));
  Object* object = nullptr;
  paBitSerialiser serialiser(&stream, &marshaller, paBitSerialiser::kReading);
  serialiser.SerialisePolymorphic(object);
  if (serialiser.IsGood() && stream.IsFullyRead()) return object;
  delete object;
  return nullptr;
}
