#include "engine/core/bytes/memory_serialiser.h"

#include <cstring>

#include "engine/core/text/string.h"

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

bool paMemorySerialiser::ReadString(char* destination, uint64_t n) {
  uint64_t copied = 0;
  if (m_writeMode) {
    // Reading a length would write it into the buffer instead.
    m_ok = false;
  } else {
    const uint64_t length = ReadU16();
    const uint64_t wanted = n == 0 ? 0 : (length < n - 1 ? length : n - 1);
    if (m_ok) {
      const uint64_t room = GetRemaining();
      if (m_buffer) copied = wanted < room ? wanted : room;
      if (copied != 0) memcpy(destination, m_buffer + m_position, copied);
      // The whole string is passed over, the part that did not fit included;
      // what runs past the end stops at the capacity and fails the stream.
      if (length > room) {
        m_position = m_capacity;
        m_ok = false;
      } else {
        m_position += length;
      }
    }
  }
  if (n != 0) destination[copied] = '\0';
  return m_ok;
}

bool paMemorySerialiser::Seek(uint64_t position) {
  if (position > m_capacity) return false;
  m_position = position;
  return true;
}

bool paMemorySerialiser::SerialiseString(paString& text) {
  if (m_writeMode) {
    // The record's text is zero-terminated, so the count covers the zero too.
    uint32_t count = static_cast<uint32_t>(text.GetLength()) + 1;
    TransferU32(count);
    return SerialiseBytes(const_cast<char*>(text.GetText()), count);
  }
  uint32_t count = 0;
  if (!TransferU32(count)) {
    text = paString::GetEmpty();
    return false;
  }
  // A record holds at most 31 bits of length.
  constexpr uint32_t kMaxCount = 0x7FFFFFFFu;
  if (count == 0 || count > GetRemaining() || count > kMaxCount) {
    // Counted bytes past the end are skipped, as a transfer that does not
    // fit moves the position to the end. A count of 0 has nothing to skip.
    if (count > GetRemaining()) m_position = m_capacity;
    m_ok = false;
    text = paString::GetEmpty();
    return false;
  }
  if (!m_buffer) {
    // A counting stream has no bytes to read.
    m_position += count;
    text = paString::GetEmpty();
    return m_ok;
  }
  const char* bytes = reinterpret_cast<const char*>(m_buffer + m_position);
  const void* zero = memchr(bytes, 0, count);
  const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - bytes) : count;
  text = paString::FromText(bytes, length);
  m_position += count;
  return m_ok;
}
