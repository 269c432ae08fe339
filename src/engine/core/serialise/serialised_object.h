#pragma once

#include <cstdint>

#include "engine/core/text/string.h"

class paDataBuffer;
class paSerialisableSchema;
class paSerialisableType;

// One record instance in a blob: its type, the schema, the blob and the
// instance's base position. The counted-array operations address their two
// fields (name + "Count", name + "Values") through it.
struct paSerialisedObject {
  paSerialisableType* m_type;
  paSerialisableSchema* m_schema;
  paDataBuffer* m_blob;
  uint64_t m_base;

  // The count field as 16 bits; 0 when the blob lacks it.
  int32_t GetArrayCount(paStringView name) const;
  // Reads min(count, max) unsigned 32-bit values when the values field
  // exists; returns the number read (0, destination untouched, otherwise).
  int32_t ReadValuesUInt32(int32_t max, int32_t count, uint32_t* destination, paStringView name) const;
  // Writes the count (16 bits) and then the values, each bounds-checked;
  // returns count. The caller keeps count within the values field.
  int32_t WriteUInt32Array(int32_t count, const uint32_t* values, paStringView name) const;
  // Writes the length and then the bytes, each bounds-checked; returns
  // length.
  int32_t WriteString(int32_t length, const uint8_t* bytes, paStringView name) const;
  void WriteArray5(const uint8_t* bytes, paStringView name) const;
};
