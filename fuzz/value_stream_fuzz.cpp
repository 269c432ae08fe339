// Decodes arbitrary bytes through the network's range-coded value stream.
// The input's head is a script of operations (ranged values, byte runs,
// strings); its tail is decoded through that script, repeated, until the
// stream refuses it or runs out. Whatever the bytes, the reader must not
// crash, read out of bounds or loop; every value it gives lies in its range,
// a refused stream gives zeros, and what was read while the stream was good
// encodes again to at most as many bytes and decodes to the same values.
//
// Input: byte 0 = the number of operations (mod 17; 0 means one value over
// the whole 64-bit range), then per operation one byte:
//   00rrrrrr  a value below kRanges[r & 15]
//   01nnnnnn  a value below n + 2
//   10nnnnnn  a run of n bytes
//   11xxxxx1  a string
//   11xxxxx0  a value below the 64-bit little-endian range in the next 8 bytes
// and the rest is the stream.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/text/string.h"
#include "engine/panet/wire/range_coder_stream.h"

namespace {

const uint64_t kRanges[16] = {1,     2,           3,           10,          255,        256,          257,    65535,
                              65536, 65537,       0xFFFFFFFFu, 0x100000000, 0x100000005, 0x1000000000003, ~0ull, 0};

enum class Kind : uint8_t { kValue, kBytes, kString };

struct Operation {
  Kind kind = Kind::kValue;
  uint64_t range = 0;  // kValue: the range; kBytes: the run's length
};

struct Result {
  uint64_t value = 0;
  std::vector<uint8_t> bytes;
  std::string text;
};

// Never more operations than this per input, so a script of ranges of 1
// (which read nothing) still ends.
constexpr size_t kMaxOperations = 4096;

void Check(bool condition) {
  if (!condition) abort();
}

size_t ParseScript(const uint8_t* data, size_t size, std::vector<Operation>& script) {
  if (size == 0) return 0;
  const uint32_t count = data[0] % 17;
  size_t at = 1;
  if (count == 0) script.push_back({Kind::kValue, 0});
  for (uint32_t i = 0; i < count && at < size; ++i) {
    const uint8_t op = data[at++];
    switch (op >> 6) {
      case 0:
        script.push_back({Kind::kValue, kRanges[op & 15]});
        break;
      case 1:
        script.push_back({Kind::kValue, static_cast<uint64_t>(op & 63) + 2});
        break;
      case 2:
        script.push_back({Kind::kBytes, static_cast<uint64_t>(op & 63)});
        break;
      default:
        if (op & 1) {
          script.push_back({Kind::kString, 0});
        } else {
          if (size - at < 8) return at;
          uint64_t range = 0;
          for (int32_t b = 7; b >= 0; --b) range = (range << 8) | data[at + static_cast<size_t>(b)];
          at += 8;
          script.push_back({Kind::kValue, range});
        }
        break;
    }
  }
  return at;
}

// Runs one operation; in a writer, `result` is what is written.
void Run(paRangeCoderStream& stream, const Operation& operation, Result& result) {
  switch (operation.kind) {
    case Kind::kValue:
      stream.Serialise(result.value, operation.range);
      break;
    case Kind::kBytes:
      result.bytes.resize(static_cast<size_t>(operation.range), 0xAA);
      stream.SerialiseBytes(result.bytes.data(), static_cast<uint32_t>(result.bytes.size()));
      break;
    case Kind::kString: {
      paString text = stream.IsWriting() ? paString::FromText(result.text.data(), result.text.size())
                                         : paString::FromCString("old");
      stream.SerialiseString(text, 0);
      if (!stream.IsWriting()) result.text.assign(text.GetText(), static_cast<size_t>(text.GetLength()));
      break;
    }
  }
}

bool IsZero(const Result& result) {
  for (uint8_t byte : result.bytes) {
    if (byte != 0) return false;
  }
  return result.value == 0 && result.text.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<Operation> script;
  const size_t head = ParseScript(data, size, script);
  if (script.empty()) return 0;
  // The stream's bytes in a block of exactly their size, where the address
  // sanitizer sees a read one byte past the end.
  const size_t tailSize = size - head;
  uint8_t* tail = static_cast<uint8_t*>(malloc(tailSize ? tailSize : 1));
  if (tailSize) memcpy(tail, data + head, tailSize);

  paRangeCoderStream reader;
  reader.BeginReading(tail, static_cast<uint32_t>(tailSize));
  std::vector<Operation> goodOperations;
  std::vector<Result> goodResults;
  for (size_t i = 0; i < kMaxOperations && reader.IsGood() && !reader.IsFullyRead(); ++i) {
    const Operation& operation = script[i % script.size()];
    Result result;
    if (operation.kind == Kind::kValue) result.value = 12345;  // a reader must replace it
    Run(reader, operation, result);
    if (operation.kind == Kind::kValue && operation.range != 0) Check(result.value < operation.range);
    if (!reader.IsGood()) {
      Check(IsZero(result));
      // Later reads give zeros too.
      Result after;
      if (operation.kind == Kind::kValue) after.value = 1;
      Run(reader, operation, after);
      Check(IsZero(after) && !reader.IsGood());
      break;
    }
    goodOperations.push_back(operation);
    goodResults.push_back(std::move(result));
  }
  const bool fullyRead = reader.IsGood() && reader.IsFullyRead();

  // What decoded while good encodes again, to no more bytes than it was read
  // from (exactly as many when it was all of them), and reads back the same.
  std::vector<uint8_t> buffer(tailSize + 1);
  paRangeCoderStream writer;
  writer.BeginWriting(buffer.data(), static_cast<uint32_t>(buffer.size()));
  for (size_t i = 0; i < goodOperations.size(); ++i) {
    Result copy = goodResults[i];
    Run(writer, goodOperations[i], copy);
    Check(copy.value == goodResults[i].value);
  }
  writer.FinishWriting();
  Check(writer.IsGood());
  Check(writer.GetByteSize() <= tailSize);
  if (fullyRead) Check(writer.GetByteSize() == tailSize);

  paRangeCoderStream again;
  again.BeginReading(buffer.data(), writer.GetByteSize());
  for (size_t i = 0; i < goodOperations.size(); ++i) {
    Result result;
    Run(again, goodOperations[i], result);
    Check(result.value == goodResults[i].value && result.bytes == goodResults[i].bytes &&
          result.text == goodResults[i].text);
  }
  Check(again.IsGood() && again.IsFullyRead());
  free(tail);
  return 0;
}
