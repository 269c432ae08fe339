#include "engine/panet/wire/time_and_match_messages.h"

#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/native_message.h"
#include "engine/panet/wire/serialisable_registry.h"

paString paTimeMessage::GetTypeName() const { return paString::FromCString("paTimeMessage"); }

void paTimeMessage::Serialise(paBitSerialiser& serialiser) {
  serialiser.SerialiseTimeDelta(m_sentTime);
  serialiser.SerialiseTimeDelta(m_answerTime);
}

paString paMatchIdMessage::GetTypeName() const { return paString::FromCString("paMatchIdMessage"); }

void paMatchIdMessage::Serialise(paBitSerialiser& serialiser) { serialiser.SerialiseString(m_matchId); }

namespace {

const paSerialisableBinder s_timeBinder(paSerialisableFamily::Message, "paTimeMessage",
                                        {&paSerialiseNativeObject<paTimeMessage>, &paTimeMessage::SetTypeId});
const paSerialisableBinder s_matchIdBinder(paSerialisableFamily::Message, "paMatchIdMessage",
                                           {&paSerialiseNativeObject<paMatchIdMessage>,
                                            &paMatchIdMessage::SetTypeId});

}  // namespace
