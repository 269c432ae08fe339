#pragma once

#include <cstdint>

#include "engine/core/text/string.h"

class paDataBuffer;
class paSerialisableSchema;
class paSerialisableType;

// The record type being built and its schema, for the adders of counted
// arrays (paCountedArray names their two fields). A text is stored as a
// counted byte array without a terminator.
struct paSerialisableContext {
  paSerialisableType* m_type;
  paSerialisableSchema* m_schema;

  void AddU32Array(uint16_t count, paStringView name);
  void AddU32Array8(paStringView name) { AddU32Array(8, name); }
  void AddU32Array128(paStringView name) { AddU32Array(128, name); }
  void AddStringField(uint16_t maxLength, paStringView name);

  // Reads min(count, 8) unsigned 32-bit values of the array's values field of
  // the instance at `base`; returns the number read (0, destination
  // untouched, when the blob lacks the field).
  int32_t ReadU32Array8(const paDataBuffer& blob, uint64_t base, int32_t count, uint32_t* destination,
                        paStringView name) const;

 private:
  void AddCountedArray(const char* valuesType, uint16_t count, paStringView name);
};
