#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/text/string.h"

class paDataBuffer;

// Where a field lies in one instance of its record type: element i of the
// field is at base + offset + i x the width of its type.
struct paSerialisableField {
  // A field of raw bytes without a type; its count is its byte count.
  static constexpr uint16_t kRawTypeId = 0xFFFF;

  uint32_t m_offset;
  uint16_t m_typeId;
  uint16_t m_count;

  bool IsRaw() const { return m_typeId == kRawTypeId; }

  // Same-width copies: n values of 16, 32 or 64 bits at base + offset + i x
  // width, each zero when it passes the end of the blob and byte-swapped
  // unless `native`. They return n x width; a negative n reads nothing and
  // returns 0. The destination need not be aligned.
  static uint32_t CopyInt16Array(const paSerialisableField& field, const paDataBuffer& blob, uint64_t base,
                                 void* destination, int32_t n, bool native);
  static uint32_t CopyInt32Array(const paSerialisableField& field, const paDataBuffer& blob, uint64_t base,
                                 void* destination, int32_t n, bool native);
  static uint32_t CopyInt64Array(const paSerialisableField& field, const paDataBuffer& blob, uint64_t base,
                                 void* destination, int32_t n, bool native);
};

// One slot of a record type's field table. The name sits right after the
// key so that the table's string-releasing helpers find it.
struct paSerialisableFieldEntry {
  uint32_t m_nameHash;  // the key: FNV-1a of the name
  paString m_name;      // interned; empty for fields read from a blob
  paSerialisableField m_field;
};

static_assert(sizeof(paSerialisableFieldEntry) == 24, "hash, name, then offset, type id and count");
static_assert(offsetof(paSerialisableFieldEntry, m_name) == 8, "where the field table looks for the name");
