#include "engine/panet/wire/session_records.h"

#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/native_message.h"
#include "engine/panet/wire/serialisable_registry.h"

paString paMemberConnectedMessage::GetTypeName() const { return paString::FromCString("paMemberConnectedMessage"); }

void paMemberConnectedMessage::Serialise(paBitSerialiser& serialiser) {
  serialiser.SerialiseS32(m_memberSlot);
  serialiser.SerialiseString(m_memberName);
}

paString paSessionState::GetTypeName() const { return paString::FromCString("paSessionState"); }

void paSessionState::Serialise(paBitSerialiser& serialiser) {
  for (int32_t i = 0; i < kArrayStart; ++i) serialiser.SerialiseOptionalInt(m_present[i], m_values[i]);
  serialiser.SerialiseOptionalIntArray(&m_present[kArrayStart], &m_values[kArrayStart], kValueCount - kArrayStart);
}

paString paSyncStringTableEntry::GetTypeName() const { return paString::FromCString("paSyncStringTableEntry"); }

void paSyncStringTableEntry::Serialise(paBitSerialiser& serialiser) {
  serialiser.SerialiseS32(m_index);
  serialiser.SerialiseString(m_text);
}

paString paStringTableMessageStringAck::GetTypeName() const { return paString::FromCString(kTypeName); }

void paStringTableMessageStringAck::Serialise(paBitSerialiser& serialiser) { serialiser.SerialiseU16(m_stringIndex); }

namespace {

const paSerialisableBinder s_memberConnectedBinder(paSerialisableFamily::Message, "paMemberConnectedMessage",
                                                   {&paSerialiseNativeObject<paMemberConnectedMessage>,
                                                    &paMemberConnectedMessage::SetTypeId});
const paSerialisableBinder s_stringAckBinder(paSerialisableFamily::Message, paStringTableMessageStringAck::kTypeName,
                                             {&paSerialiseNativeObject<paStringTableMessageStringAck>,
                                              &paStringTableMessageStringAck::SetTypeId});
const paSerialisableBinder s_sessionStateBinder(paSerialisableFamily::Message, "paSessionState",
                                                {&paSerialiseNativeObject<paSessionState>,
                                                 &paSessionState::SetTypeId});
const paSerialisableBinder s_stringEntryBinder(paSerialisableFamily::Message, "paSyncStringTableEntry",
                                               {&paSerialiseNativeObject<paSyncStringTableEntry>,
                                                &paSyncStringTableEntry::SetTypeId});

}  // namespace
