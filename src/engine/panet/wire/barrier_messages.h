#pragma once

#include <cstdint>

#include "engine/core/runtime/time.h"
#include "engine/panet/wire/message.h"

class paBitSerialiser;

// The messages of the network barrier, through which the machines of a
// session agree to pass a point together: a client tells the host it has
// arrived; the host answers every machine with the time at which all pass.
// Each carries 8 bytes of barrier data the barrier's user chooses.

// A machine has arrived at a barrier. Wire: s32 sender, s32 barrier, bytes(8).
class paBarrierArrivalMessage : public CMessage {
 public:
  PA_SERIALISABLE_TYPE_ID;
  static constexpr uint32_t kDataBytes = 8;

  paString GetTypeName() const override;
  void Serialise(paBitSerialiser& serialiser);

  int32_t m_senderMachineIndex = -1;
  int32_t m_barrierId = -1;
  uint8_t m_data[kDataBytes] = {};
};

// The host releases a barrier at a time. Wire: s32 sender, s32 barrier,
// time, bytes(8).
class paBarrierReleaseTimeMessage : public CMessage {
 public:
  PA_SERIALISABLE_TYPE_ID;
  static constexpr uint32_t kDataBytes = 8;

  paString GetTypeName() const override;
  void Serialise(paBitSerialiser& serialiser);

  int32_t m_senderMachineIndex = -1;
  int32_t m_barrierId = -1;
  paTime m_releaseTime;
  uint8_t m_data[kDataBytes] = {};
};
