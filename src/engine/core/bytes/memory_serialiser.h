#pragma once

#include <cstdint>
#include <type_traits>

class paString;

// A symmetric byte stream over one memory buffer: in write mode transfers
// copy from the caller into the buffer, in read mode from the buffer to the
// caller, so one routine can both build and parse a message. The first
// transfer that does not fit clears the ok flag for good and every later
// transfer does nothing; the owner tests IsOk once after building or parsing.
//
// Values are stored in the machine's byte order, without swapping.
class paMemorySerialiser {
 public:
  // `buffer` may be null: transfers then only move the position.
  paMemorySerialiser(void* buffer, uint64_t capacity, bool writeMode)
      : m_buffer(static_cast<uint8_t*>(buffer)), m_capacity(capacity), m_writeMode(writeMode) {}
  virtual ~paMemorySerialiser() = default;

  paMemorySerialiser(const paMemorySerialiser&) = delete;
  paMemorySerialiser& operator=(const paMemorySerialiser&) = delete;

  // Moves n bytes between `bytes` and the buffer at the position in the
  // stream's direction. When they do not all fit, moves those that do,
  // clears ok and answers false. n = 0 answers ok without touching anything.
  // Callers may ignore the answer: the ok flag keeps the first failure.
  bool SerialiseBytes(void* bytes, uint64_t n);

  // Writes or reads one plain value, as SerialiseBytes does with its bytes.
  template <typename T>
  bool Serialise(T& value) {
    static_assert(std::is_trivially_copyable_v<T>, "only plain values cross the stream");
    return SerialiseBytes(&value, sizeof(T));
  }

  // Moves one 16-bit value as TransferU32 moves a 32-bit one (a short stream
  // moves the low byte and fails); answers ok.
  bool SerialiseU16(uint16_t& value) { return SerialiseBytes(&value, sizeof(value)); }

  // Moves one 32-bit value in the machine's byte order between `value` and
  // the stream, as SerialiseBytes moves its four bytes: a short stream moves
  // what is left (the low bytes, on this little-endian machine) and fails.
  bool TransferU32(uint32_t& value) { return SerialiseBytes(&value, sizeof(value)); }

  // An interned string as a 32-bit count (the text's length plus its
  // terminating zero), then the text and its zero. Reading interns the text
  // up to the first zero within the counted bytes (all of them when they hold
  // none) and assigns it to `text`. The counted bytes come from outside, so
  // they are taken where they lie, never copied into a block of the count's
  // size: a count of 0 (which no writer makes) or one larger than the bytes
  // left fails the stream and assigns the empty string. Answers ok.
  bool SerialiseString(paString& text);

  // A string as the sync link sends it: a 16-bit byte length L, then L bytes
  // without a terminating zero. Copies min(n - 1, L) bytes into
  // `destination`, terminates them with a zero and skips the bytes that did
  // not fit, so the position ends after the whole string.
  // The bytes come from outside and are never read past the capacity: when
  // the length or the text runs past the end, or the stream has already
  // failed (its length then reads as 0), ok is cleared, the position stops
  // at the capacity (or stays, when failed before) and `destination` holds
  // the bytes that were there, terminated. A stream without a buffer copies
  // nothing and only moves the position; a stream in write mode has nothing
  // to read and fails. n = 0 writes nothing to `destination`. Answers ok.
  bool ReadString(char* destination, uint64_t n);

  // Reads for streams in read mode. A value that does not fit (or a stream
  // that has already failed) leaves ok clear; bytes not read count as zero.
  bool ReadBool();
  uint8_t ReadU8();
  uint16_t ReadU16();
  uint32_t ReadU32();
  uint64_t ReadU64();

  // Moves the position; false and unchanged when beyond the capacity.
  [[nodiscard]] bool Seek(uint64_t position);
  // Marks the stream failed, as a transfer that does not fit does.
  void MarkFailed() { m_ok = false; }

  uint8_t* GetBuffer() const { return m_buffer; }
  uint64_t GetCapacity() const { return m_capacity; }
  uint64_t GetPosition() const { return m_position; }
  uint64_t GetRemaining() const { return m_capacity - m_position; }
  bool IsWriting() const { return m_writeMode; }
  bool IsOk() const { return m_ok; }

 private:
  template <typename T>
  T ReadValue() {
    T value{};
    SerialiseBytes(&value, sizeof(T));
    return value;
  }

  uint8_t* m_buffer;
  uint64_t m_capacity;
  uint64_t m_position = 0;
  bool m_writeMode;
  bool m_ok = true;
};
