#include "engine/core/bytes/memory_serialiser.h"

#include <cstring>

bool paMemorySerialiser::SerialiseBytes(void* bytes, uint64_t n) {
  if (n == 0 || !m_ok) return m_ok;
  const uint64_t room = m_capacity - m_position;
  const uint64_t length = n < room ? n : room;
  if (m_buffer && length != 0) {
    uint8_t* at = m_buffer + m_position;
    if (m_writeMode) {
      memmove(at, bytes, length);
    } else {
      memmove(bytes, at, length);
    }
  }
  if (length < n) m_ok = false;
  m_position += length;
  return m_ok;
}

bool paMemorySerialiser::ReadBool() { return ReadValue<uint8_t>() != 0; }
uint8_t paMemorySerialiser::ReadU8() { return ReadValue<uint8_t>(); }
uint16_t paMemorySerialiser::ReadU16() { return ReadValue<uint16_t>(); }
uint32_t paMemorySerialiser::ReadU32() { return ReadValue<uint32_t>(); }
uint64_t paMemorySerialiser::ReadU64() { return ReadValue<uint64_t>(); }

bool paMemorySerialiser::Seek(uint64_t position) {
  if (position > m_capacity) return false;
  m_position = position;
  return true;
}
