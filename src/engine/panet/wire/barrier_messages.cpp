#include "engine/panet/wire/barrier_messages.h"

#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/native_message.h"
#include "engine/panet/wire/serialisable_registry.h"

paString paBarrierArrivalMessage::GetTypeName() const { return paString::FromCString("paBarrierArrivalMessage"); }

void paBarrierArrivalMessage::Serialise(paBitSerialiser& serialiser) {
  serialiser.SerialiseS32(m_senderMachineIndex);
  serialiser.SerialiseS32(m_barrierId);
  serialiser.SerialiseBytes(m_data, kDataBytes);
}

paString paBarrierReleaseTimeMessage::GetTypeName() const {
  return paString::FromCString("paBarrierReleaseTimeMessage");
}

void paBarrierReleaseTimeMessage::Serialise(paBitSerialiser& serialiser) {
  serialiser.SerialiseS32(m_senderMachineIndex);
  serialiser.SerialiseS32(m_barrierId);
  serialiser.SerialiseTimeDelta(m_releaseTime);
  serialiser.SerialiseBytes(m_data, kDataBytes);
}

namespace {

const paSerialisableBinder s_arrivalBinder(paSerialisableFamily::Message, "paBarrierArrivalMessage",
                                           {&paSerialiseNativeObject<paBarrierArrivalMessage>,
                                            &paBarrierArrivalMessage::SetTypeId});
const paSerialisableBinder s_releaseBinder(paSerialisableFamily::Message, "paBarrierReleaseTimeMessage",
                                           {&paSerialiseNativeObject<paBarrierReleaseTimeMessage>,
                                            &paBarrierReleaseTimeMessage::SetTypeId});

}  // namespace
