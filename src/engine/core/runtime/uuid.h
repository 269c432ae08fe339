#pragma once

#include <cstdint>

#include "engine/core/text/string.h"

class paSerialisableSchema;
class paSerialisableType;
struct paSerialisedObject;

// A 128-bit identifier in the version-1 layout of the published UUID
// standard, held as two 64-bit halves: m_low is bytes 0 to 7 and m_high
// bytes 8 to 15, each little-endian. A generated id holds, in byte order: the
// clock sequence with the variant (0-1, big-endian), the node (2-7), time low
// (8-11), time mid (12-13) and time high with the version (14-15), the time
// fields big-endian. The all-zero id is the invalid one.
struct paUuid {
  static constexpr int32_t kByteCount = 16;
  static constexpr int32_t kTextLength = 36;
  static constexpr int32_t kShortTextLength = 32;

  uint64_t m_low = 0;
  uint64_t m_high = 0;

  static constexpr paUuid Invalid() { return paUuid{}; }
  static paUuid FromBytes(const uint8_t (&bytes)[kByteCount]);
  void ToBytes(uint8_t (&bytes)[kByteCount]) const;
  // Byte 0 to 15 of the layout above; 0 for any other index.
  uint8_t GetByte(int32_t index) const;

  // Both halves non-zero.
  constexpr bool IsValid() const { return m_low != 0 && m_high != 0; }

  // The usual 36-character text, lower case: time low, time mid, time high,
  // clock sequence, node (bytes 8 to 15, then 0 to 7), interned.
  paString ToString() const;
  // 32 lower-case hex digits of m_high then m_low, interned; the form that
  // scripts print.
  paString ToShortString() const;
  // Reads the 36-character text form back; false (and the id unchanged) for
  // anything else.
  [[nodiscard]] bool FromString(const char* text);

  // The struct type "paUuid" {u64 "m_low", u64 "m_high"} of a save schema:
  // found when the schema has it already, else added. A record with an id
  // member adds a field of this type.
  static paSerialisableType* BuildSchema(paSerialisableSchema& schema);
  // Reads the id stored in the field `name` of a stored record, member by
  // member through the stored "paUuid" type: an 8-byte half as stored
  // (swapped for a blob of the other byte order), a half of another width
  // converted to 64 bits, and 0 for a half that is missing or lies past the
  // blob's end. A missing field, or a blob without the type, reads as the
  // invalid id.
  void Deserialise(const paSerialisableSchema& schema, const paSerialisedObject& record, paStringView name);
  // Writes the halves into the field `name` of the record, each only when
  // the record's type has it and it fits.
  void Serialise(const paSerialisableSchema& schema, const paSerialisedObject& record, paStringView name) const;

  friend constexpr bool operator==(const paUuid& a, const paUuid& b) = default;
};

static_assert(sizeof(paUuid) == 16, "an id is 16 bytes");
