#pragma once

#include "engine/core/runtime/time.h"
#include "engine/core/text/string.h"
#include "engine/panet/wire/message.h"

class paBitSerialiser;

// Two times between machines, for the synchronised clock: the time the
// sender sent it and the time the other machine had when it answered.
// Wire: time, time.
class paTimeMessage : public CMessage {
 public:
  PA_SERIALISABLE_TYPE_ID;

  paString GetTypeName() const override;
  void Serialise(paBitSerialiser& serialiser);

  paTime m_sentTime;
  paTime m_answerTime;
};

// The match id of an online match, sent from the host to the others.
// Wire: string.
class paMatchIdMessage : public CMessage {
 public:
  PA_SERIALISABLE_TYPE_ID;

  paString GetTypeName() const override;
  void Serialise(paBitSerialiser& serialiser);

  paString m_matchId;
};
