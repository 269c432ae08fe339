#pragma once

#include <cstdint>

#include "engine/core/text/string.h"
#include "engine/panet/wire/message.h"
#include "engine/panet/wire/serialisable.h"

class paBitSerialiser;

// The session's membership message and its plain records: the session state
// and the entries and acknowledgements of the network string table, through
// which peers send known strings as small indices.

// A member joined the session. Wire: s32 member slot, string member name.
class paMemberConnectedMessage : public CMessage {
 public:
  PA_SERIALISABLE_TYPE_ID;

  paString GetTypeName() const override;
  void Serialise(paBitSerialiser& serialiser);

  int32_t m_memberSlot = -1;
  paString m_memberName;
};

// Four optional ints: two on their own, then an array of two. A plain record
// (no Lua instance). Wire: optional int, optional int, then the array through
// the serialiser's optional-int array form.
class paSessionState : public paSerialisable {
 public:
  PA_SERIALISABLE_TYPE_ID;
  static constexpr int32_t kValueCount = 4;
  // The first two values go alone; the last two as an array.
  static constexpr int32_t kArrayStart = 2;

  paString GetTypeName() const override;
  void Serialise(paBitSerialiser& serialiser);

  bool m_present[kValueCount] = {};
  int32_t m_values[kValueCount] = {};
};

// One entry of the network string table: its index and its text. A plain
// record. Wire: s32 index, string.
class paSyncStringTableEntry : public paSerialisable {
 public:
  PA_SERIALISABLE_TYPE_ID;

  paString GetTypeName() const override;
  void Serialise(paBitSerialiser& serialiser);

  int32_t m_index = 0;
  paString m_text;
};

// The receiver has the string table's string of an index. Registered as
// "paNetworkStringTable::StringTableMessageStringAck", the string table's own
// message; the table itself belongs to the transport. Wire: u16 string index.
class paStringTableMessageStringAck : public CMessage {
 public:
  PA_SERIALISABLE_TYPE_ID;
  static constexpr const char* kTypeName = "paNetworkStringTable::StringTableMessageStringAck";

  paString GetTypeName() const override;
  void Serialise(paBitSerialiser& serialiser);

  uint16_t m_stringIndex = 0;
};
