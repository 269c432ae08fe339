#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/text/string.h"
#include "engine/panet/wire/message_stream.h"

// A plain value stream for tests: each value in the fewest whole bytes its
// range allows (1, 2, 4 or 8, little-endian), bytes as they are. Reading
// checks its bounds and its ranges, as a network reader must.
class PlainTestStream : public paMessageStream {
 public:
  // A writer.
  PlainTestStream() : m_writing(true) {}
  // A reader over a copy of `bytes`.
  explicit PlainTestStream(const std::vector<uint8_t>& bytes) : m_bytes(bytes), m_writing(false) {}

  void SerialiseBytes(void* bytes, uint32_t count) override {
    if (count == 0) return;  // `bytes` may be null then
    if (m_writing) {
      const uint8_t* from = static_cast<const uint8_t*>(bytes);
      m_bytes.insert(m_bytes.end(), from, from + count);
      return;
    }
    if (!m_good || m_bytes.size() - m_position < count) {
      m_good = false;
      memset(bytes, 0, count);
      return;
    }
    memcpy(bytes, m_bytes.data() + m_position, count);
    m_position += count;
  }

  void Serialise(uint64_t& value, uint64_t range) override {
    const uint64_t largest = range - 1;  // a range of 0 gives the largest value
    const uint32_t width = largest < 0x100 ? 1 : largest < 0x10000 ? 2 : largest <= 0xFFFFFFFFull ? 4 : 8;
    uint8_t bytes[8] = {};
    if (m_writing) {
      memcpy(bytes, &value, width);
      SerialiseBytes(bytes, width);
      return;
    }
    SerialiseBytes(bytes, width);
    uint64_t read = 0;
    memcpy(&read, bytes, width);
    if (range != 0 && read >= range) {
      m_good = false;
      read = 0;
    }
    value = m_good ? read : 0;
  }

  void SerialiseString(paString& text, uint32_t /*category*/) override {
    uint64_t length = m_writing ? static_cast<uint64_t>(text.GetLength()) : 0;
    Serialise(length, 65536);
    std::vector<char> bytes(static_cast<size_t>(length));
    if (m_writing && !bytes.empty()) memcpy(bytes.data(), text.GetText(), bytes.size());
    SerialiseBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (!m_writing) text = paString::FromText(bytes.data(), bytes.size());
  }

  bool IsWriting() const override { return m_writing; }
  bool IsGood() const override { return m_good; }
  uint32_t GetByteSize() const override { return static_cast<uint32_t>(m_bytes.size()); }

  const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
  size_t GetPosition() const { return m_position; }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_position = 0;
  bool m_writing;
  bool m_good = true;
};
