#pragma once

#include <cstdint>

#include "engine/panet/wire/message_stream.h"

// The network's value stream: every value is range coded against its range,
// so a value below n costs about log2 n bits, and the coding is plain integer
// arithmetic, so every peer running the same build writes the same bytes.
//
//   uint8_t buffer[1024];
//   paRangeCoderStream writer;
//   writer.BeginWriting(buffer, sizeof(buffer));
//   uint64_t value = 5;
//   writer.Serialise(value, 10);
//   writer.FinishWriting();                 // flushes the coder's last bytes
//   if (!writer.IsGood()) { /* the buffer was too small */ }
//
//   paRangeCoderStream reader;
//   reader.BeginReading(buffer, writer.GetByteSize());
//   reader.Serialise(value, 10);            // value is 5 again
//   if (!reader.IsGood()) { /* refuse the message */ }
//
// The coder keeps a 32-bit range (at least 2^24 after each step) and a low
// end with one carry byte pending, as the classic byte-oriented range coders
// do. A range n up to 2^16 is one step (the range is split in n equal
// slots); a wider one goes as 16-bit digits, most significant first, each
// below the bound that keeps exactly the values below n representable, so a
// reader can check every digit. A range of 1 costs nothing, and a stream in
// which nothing was coded has no bytes at all.
//
// A writer whose buffer fills stops, never writes past its capacity and is
// no longer good. A reader is not good once a digit decodes at or above its
// bound or the coder needs a byte past the end; from then on every read gives
// zeros. A whole encoding is consumed exactly by reading the same values, so
// IsFullyRead tells a caller that knows its message has ended whether bytes
// were left over (the stream itself does not count them against the reader).
class paRangeCoderStream : public paMessageStream {
 public:
  paRangeCoderStream();

  // A writer into buffer[0, capacity) (not owned).
  void BeginWriting(uint8_t* buffer, uint32_t capacity);
  // Ends a write: flushes the coder's last bytes. GetByteSize() is then the
  // encoded size. Coding anything after it makes the writer not good.
  void FinishWriting();
  // A reader over bytes[0, size) (not owned).
  void BeginReading(const uint8_t* bytes, uint32_t size);

  void SerialiseBytes(void* bytes, uint32_t count) override;
  // A value at or above the range is a caller's fault: the writer codes
  // range - 1 and stores it back into `value`.
  void Serialise(uint64_t& value, uint64_t range) override;
  // The length below 65536, then the bytes. The category is not used here.
  // Reading interns the text.
  void SerialiseString(paString& text, uint32_t category) override;
  bool IsWriting() const override { return m_writing; }
  bool IsGood() const override { return m_good; }
  // Writer: the bytes written so far (after FinishWriting, the whole
  // encoding). Reader: the size of the input.
  uint32_t GetByteSize() const override { return m_writing ? m_position : m_size; }

  // Reader: true when every input byte has been consumed (a whole encoding
  // read with the same values it was written with).
  bool IsFullyRead() const { return m_position == m_size; }

 private:
  // One step: a symbol below `bound` (2 to 2^16). Reading answers the
  // decoded symbol, or 0 once the stream is not good.
  uint32_t CodeSymbol(uint32_t symbol, uint32_t bound);
  void EncodeSymbol(uint32_t symbol, uint32_t bound);
  uint32_t DecodeSymbol(uint32_t bound);
  void ShiftLow();
  void PutByte(uint8_t byte);
  bool StartDecoding();
  bool TakeByte(uint8_t& byte);
  void FailReading() { m_good = false; }

  uint8_t* m_output = nullptr;
  const uint8_t* m_input = nullptr;
  uint32_t m_size = 0;      // writer: capacity; reader: input size
  uint32_t m_position = 0;  // writer: bytes written; reader: bytes consumed

  // The coder. Writer: `m_low` is the interval's low end (33 bits: bit 32 is
  // a carry into the bytes not yet written), `m_cache` the last byte not yet
  // written (a carry may still change it) followed by `m_pendingFF` bytes
  // of 0xFF. Reader: `m_code` is the input's offset from the low end.
  uint64_t m_low = 0;
  uint32_t m_range = 0xFFFFFFFFu;
  uint32_t m_code = 0;
  uint32_t m_pendingFF = 0;
  uint8_t m_cache = 0;
  bool m_cacheIsFirst = true;  // the very first cached byte is never written
  bool m_started = false;      // anything coded yet (a range of 1 is not)
  bool m_finished = false;
  bool m_writing = true;
  bool m_good = true;
};
