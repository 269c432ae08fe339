#pragma once

#include <cstdint>

class paString;

// The engine's value stream: one interface through which every record is
// written and read, with the same call in both directions. A value is coded
// against an exclusive upper bound (its range), so a value below n costs
// about log2 n bits in the range-coded network stream and the fewest whole
// bytes in the plain byte writers.
//
//   paRangeCoderStream stream;
//   stream.BeginWriting(buffer, capacity);         // a writer
//   uint64_t value = 5;
//   stream.Serialise(value, 10);                   // a value below 10
//   stream.FinishWriting();
//   ...
//   paRangeCoderStream reader;
//   reader.BeginReading(bytes, size);              // reads what was written
//   reader.Serialise(value, 10);                   // value is 5 again
//   if (!reader.IsGood()) { /* refuse the message */ }
//
// A reader never trusts its bytes: a value decoded at or above its range, a
// read past the end or a malformed end marks the stream not good, and every
// later read gives zeros, so a loop over a decoded count ends at once.
//
// The slots keep the order the engine's streams share: destroy, bytes, a
// ranged value, a string, bytes again, is writing, is good, byte size, log.
class paMessageStream {
 public:
  virtual ~paMessageStream() = default;

  // Writes or reads `count` bytes, each coded below 256, in memory order.
  virtual void SerialiseBytes(void* bytes, uint32_t count) = 0;
  // Writes or reads one value in [0, range); a range of 0 stands for 2^64.
  // Reading stores the decoded value (0 once the stream is not good).
  virtual void Serialise(uint64_t& value, uint64_t range) = 0;
  // Writes or reads a text. `category` names the string table a transport
  // may send it through; a stream that has none codes the text itself.
  virtual void SerialiseString(paString& text, uint32_t category) = 0;
  // The same as SerialiseBytes (the writers' raw-block slot).
  virtual void SerialiseBlock(void* bytes, uint32_t count) { SerialiseBytes(bytes, count); }
  virtual bool IsWriting() const = 0;
  // False once a reader met bytes that do not decode; writers are good until
  // their buffer fills.
  virtual bool IsGood() const = 0;
  // The bytes written so far, or the size of the bytes being read.
  virtual uint32_t GetByteSize() const = 0;
  // Diagnostics hook; the engine's streams log nothing.
  virtual void Log(const char* /*text*/) {}
};
