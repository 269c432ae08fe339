#pragma once

#include <cstdint>

#include "engine/panet/wire/message.h"

class paBitSerialiser;

// The messages that carry a message too large for one packet: a header
// announcing it, its fragments, each acknowledged, and a terminator.

// One fragment of a large message, owning its payload (at most 65535
// bytes, as its length travels as u16). Wire: u16 message id, u16 payload
// length n, u8 fragment index, bytes(n).
class paMessageFragment : public CMessage {
 public:
  PA_SERIALISABLE_TYPE_ID;
  static constexpr uint32_t kMaxPayloadBytes = 0xFFFF;

  paMessageFragment() = default;
  ~paMessageFragment() override;

  paString GetTypeName() const override;
  void Serialise(paBitSerialiser& serialiser);

  // Copies `size` bytes in as the payload, replacing any it had.
  void SetPayload(const void* bytes, uint16_t size);
  const uint8_t* GetPayload() const { return m_payload; }
  uint16_t GetPayloadSize() const { return m_payloadSize; }

  uint16_t m_messageId = 0;
  uint8_t m_fragmentIndex = 0;

 private:
  void FreePayload();

  uint8_t* m_payload = nullptr;
  uint16_t m_payloadSize = 0;
};

// The receiver has a fragment. Wire: u16 message id, u8 fragment index.
class paMessageFragmentAck : public CMessage {
 public:
  PA_SERIALISABLE_TYPE_ID;

  paString GetTypeName() const override;
  void Serialise(paBitSerialiser& serialiser);

  uint16_t m_messageId = 0;
  uint8_t m_fragmentIndex = 0;
};

// A large message follows in fragments. Wire: bool reliable, u16 message id,
// u8 fragment count, u32 total size.
class paMessageFragmentsHeader : public CMessage {
 public:
  PA_SERIALISABLE_TYPE_ID;

  paString GetTypeName() const override;
  void Serialise(paBitSerialiser& serialiser);

  bool m_reliable = false;
  uint16_t m_messageId = 0;
  uint8_t m_fragmentCount = 0;
  uint32_t m_totalBytes = 0;
};

// The fragments of a large message are all sent. Wire: u8 fragment count.
class paMessageFragmentsTerminator : public CMessage {
 public:
  PA_SERIALISABLE_TYPE_ID;

  paString GetTypeName() const override;
  void Serialise(paBitSerialiser& serialiser);

  uint8_t m_fragmentCount = 0;
};
