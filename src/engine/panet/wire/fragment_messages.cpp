#include "engine/panet/wire/fragment_messages.h"

#include <cstring>

#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/native_message.h"
#include "engine/panet/wire/serialisable_registry.h"

paMessageFragment::~paMessageFragment() { FreePayload(); }

paString paMessageFragment::GetTypeName() const { return paString::FromCString("paMessageFragment"); }

void paMessageFragment::FreePayload() {
  delete[] m_payload;
  m_payload = nullptr;
  m_payloadSize = 0;
}

void paMessageFragment::SetPayload(const void* bytes, uint16_t size) {
  FreePayload();
  if (size == 0) return;
  m_payload = new uint8_t[size];
  memcpy(m_payload, bytes, size);
  m_payloadSize = size;
}

void paMessageFragment::Serialise(paBitSerialiser& serialiser) {
  uint16_t size = m_payloadSize;
  serialiser.SerialiseU16(m_messageId);
  serialiser.SerialiseU16(size);
  serialiser.SerialiseU8(m_fragmentIndex);
  if (serialiser.IsWriting()) {
    if (size != 0) serialiser.SerialiseBytes(m_payload, size);
    return;
  }
  FreePayload();
  // Every payload byte costs a whole byte of stream, so a length beyond the
  // stream's own size cannot be honest: refuse it before allocating.
  if (!serialiser.IsGood() || size > serialiser.GetStream()->GetByteSize()) {
    serialiser.Fail();
    return;
  }
  if (size == 0) return;
  m_payload = new uint8_t[size];
  m_payloadSize = size;
  serialiser.SerialiseBytes(m_payload, size);
  if (!serialiser.IsGood()) FreePayload();
}

paString paMessageFragmentAck::GetTypeName() const { return paString::FromCString("paMessageFragmentAck"); }

void paMessageFragmentAck::Serialise(paBitSerialiser& serialiser) {
  serialiser.SerialiseU16(m_messageId);
  serialiser.SerialiseU8(m_fragmentIndex);
}

paString paMessageFragmentsHeader::GetTypeName() const { return paString::FromCString("paMessageFragmentsHeader"); }

void paMessageFragmentsHeader::Serialise(paBitSerialiser& serialiser) {
  serialiser.SerialiseBool(m_reliable);
  serialiser.SerialiseU16(m_messageId);
  serialiser.SerialiseU8(m_fragmentCount);
  serialiser.SerialiseU32(m_totalBytes);
}

paString paMessageFragmentsTerminator::GetTypeName() const {
  return paString::FromCString("paMessageFragmentsTerminator");
}

void paMessageFragmentsTerminator::Serialise(paBitSerialiser& serialiser) { serialiser.SerialiseU8(m_fragmentCount); }

namespace {

const paSerialisableBinder s_fragmentBinder(paSerialisableFamily::Message, "paMessageFragment",
                                            {&paSerialiseNativeObject<paMessageFragment>,
                                             &paMessageFragment::SetTypeId});
const paSerialisableBinder s_ackBinder(paSerialisableFamily::Message, "paMessageFragmentAck",
                                       {&paSerialiseNativeObject<paMessageFragmentAck>,
                                        &paMessageFragmentAck::SetTypeId});
const paSerialisableBinder s_headerBinder(paSerialisableFamily::Message, "paMessageFragmentsHeader",
                                          {&paSerialiseNativeObject<paMessageFragmentsHeader>,
                                           &paMessageFragmentsHeader::SetTypeId});
const paSerialisableBinder s_terminatorBinder(paSerialisableFamily::Message, "paMessageFragmentsTerminator",
                                              {&paSerialiseNativeObject<paMessageFragmentsTerminator>,
                                               &paMessageFragmentsTerminator::SetTypeId});

}  // namespace
