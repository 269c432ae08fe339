#include "engine/panet/wire/range_coder_stream.h"

#include <cstring>
#include <memory>

#include "engine/core/text/string.h"

namespace {

// The range is renormalised (shifted up a byte at a time) whenever it falls
// below this, so a split into at most 2^16 slots keeps slots of >= 2^8.
constexpr uint32_t kTopOfRange = 1u << 24;
// Ranges up to this go in one step; wider ones as digits of this size.
constexpr uint32_t kDigitBits = 16;
constexpr uint32_t kDigitMask = (1u << kDigitBits) - 1;
constexpr uint32_t kMaxStringLength = 0xFFFF;
// Bytes the decoder takes before its first symbol (the low end's width).
constexpr uint32_t kCodeBytes = 4;

}  // namespace

paRangeCoderStream::paRangeCoderStream() = default;

void paRangeCoderStream::BeginWriting(uint8_t* buffer, uint32_t capacity) {
  *this = paRangeCoderStream();
  m_output = buffer;
  m_size = buffer ? capacity : 0;
  m_writing = true;
}

void paRangeCoderStream::BeginReading(const uint8_t* bytes, uint32_t size) {
  *this = paRangeCoderStream();
  m_input = bytes;
  m_size = bytes ? size : 0;
  m_writing = false;
}

void paRangeCoderStream::FinishWriting() {
  if (!m_writing || m_finished) return;
  m_finished = true;
  // The cached byte and the four bytes of the low end. A stream in which
  // nothing was coded stays empty (its reader never starts decoding).
  if (m_started) {
    for (uint32_t i = 0; i <= kCodeBytes; ++i) ShiftLow();
  }
}

void paRangeCoderStream::PutByte(uint8_t byte) {
  if (!m_good) return;
  if (m_position >= m_size) {
    m_good = false;
    return;
  }
  m_output[m_position++] = byte;
}

// Moves the low end's top byte out. A byte of 0xFF may still take a carry
// from a later addition, so runs of them wait (counted in m_pendingFF)
// behind the last byte that cannot overflow, and go out once the carry is
// known.
void paRangeCoderStream::ShiftLow() {
  if (m_low < 0xFF000000u || m_low > 0xFFFFFFFFu) {
    const uint8_t carry = static_cast<uint8_t>(m_low >> 32);
    // The coder starts with an interval inside [0, 2^32), so no carry ever
    // reaches the first cached byte: it is always 0 and is not written.
    if (!m_cacheIsFirst) PutByte(static_cast<uint8_t>(m_cache + carry));
    m_cacheIsFirst = false;
    for (; m_pendingFF != 0; --m_pendingFF) PutByte(static_cast<uint8_t>(0xFF + carry));
    m_cache = static_cast<uint8_t>(m_low >> 24);
  } else {
    ++m_pendingFF;
  }
  m_low = (m_low & 0x00FFFFFFu) << 8;
}

void paRangeCoderStream::EncodeSymbol(uint32_t symbol, uint32_t bound) {
  m_started = true;
  const uint32_t slot = m_range / bound;
  m_low += static_cast<uint64_t>(slot) * symbol;
  m_range = slot;
  while (m_range < kTopOfRange) {
    m_range <<= 8;
    ShiftLow();
  }
}

bool paRangeCoderStream::TakeByte(uint8_t& byte) {
  if (m_position >= m_size) return false;
  byte = m_input[m_position++];
  return true;
}

bool paRangeCoderStream::StartDecoding() {
  m_started = true;
  for (uint32_t i = 0; i < kCodeBytes; ++i) {
    uint8_t byte = 0;
    if (!TakeByte(byte)) return false;
    m_code = (m_code << 8) | byte;
  }
  return true;
}

uint32_t paRangeCoderStream::DecodeSymbol(uint32_t bound) {
  if (!m_started && !StartDecoding()) {
    FailReading();
    return 0;
  }
  // The code always lies below the range; a symbol at or above the bound
  // means the code fell in the slack below the range that no writer uses.
  const uint32_t slot = m_range / bound;
  const uint32_t symbol = m_code / slot;
  if (symbol >= bound) {
    FailReading();
    return 0;
  }
  m_code -= slot * symbol;
  m_range = slot;
  while (m_range < kTopOfRange) {
    uint8_t byte = 0;
    if (!TakeByte(byte)) {
      FailReading();
      return 0;
    }
    m_range <<= 8;
    m_code = (m_code << 8) | byte;
  }
  return symbol;
}

uint32_t paRangeCoderStream::CodeSymbol(uint32_t symbol, uint32_t bound) {
  if (bound <= 1 || !m_good) return 0;
  if (m_writing) {
    if (m_finished) {
      m_good = false;
      return 0;
    }
    EncodeSymbol(symbol, bound);
    return symbol;
  }
  return DecodeSymbol(bound);
}

void paRangeCoderStream::Serialise(uint64_t& value, uint64_t range) {
  const uint64_t largest = range - 1;  // a range of 0 stands for 2^64
  if (m_writing && value > largest) value = largest;

  if (largest <= kDigitMask) {
    const uint32_t symbol = CodeSymbol(static_cast<uint32_t>(value), static_cast<uint32_t>(range));
    if (!m_writing) value = m_good ? symbol : 0;
    return;
  }

  // Digits, most significant first. While every digit so far equals the
  // largest value's, the next is bounded by the largest value's digit;
  // after a smaller one, any digit goes. So exactly [0, range) is coded.
  uint32_t shift = 0;
  while (shift + kDigitBits < 64 && (largest >> (shift + kDigitBits)) != 0) shift += kDigitBits;
  uint64_t decoded = 0;
  bool tight = true;
  for (int32_t digitShift = static_cast<int32_t>(shift); digitShift >= 0; digitShift -= kDigitBits) {
    const uint32_t largestDigit = static_cast<uint32_t>(largest >> digitShift) & kDigitMask;
    const uint32_t bound = tight ? largestDigit + 1 : kDigitMask + 1;
    const uint32_t digit = static_cast<uint32_t>(value >> digitShift) & kDigitMask;
    const uint32_t coded = CodeSymbol(digit, bound);
    decoded |= static_cast<uint64_t>(coded) << digitShift;
    tight = tight && coded == largestDigit;
  }
  if (!m_writing) value = m_good ? decoded : 0;
}

void paRangeCoderStream::SerialiseBytes(void* bytes, uint32_t count) {
  uint8_t* at = static_cast<uint8_t*>(bytes);
  if (m_writing) {
    for (uint32_t i = 0; i < count && m_good; ++i) CodeSymbol(at[i], 256);
    return;
  }
  for (uint32_t i = 0; i < count && m_good; ++i) at[i] = static_cast<uint8_t>(CodeSymbol(0, 256));
  if (!m_good && count != 0) memset(at, 0, count);
}

void paRangeCoderStream::SerialiseString(paString& text, uint32_t /*category*/) {
  if (m_writing) {
    const int32_t fullLength = text.GetLength();
    uint64_t length = fullLength > static_cast<int32_t>(kMaxStringLength) ? kMaxStringLength
                                                                          : static_cast<uint64_t>(fullLength);
    Serialise(length, kMaxStringLength + 1);
    SerialiseBytes(const_cast<char*>(text.GetText()), static_cast<uint32_t>(length));
    return;
  }

  uint64_t length = 0;
  Serialise(length, kMaxStringLength + 1);
  // Each byte below 256 narrows the range by 2^8, so it costs the reader at
  // least one input byte: a length beyond what is left (with the coder's
  // own bytes as slack) cannot decode, and is refused before any buffer is
  // made for it.
  if (m_good && length > static_cast<uint64_t>(m_size - m_position) + kCodeBytes) FailReading();
  if (!m_good) {
    text = paString::FromText("", 0);
    return;
  }
  char small[256];
  std::unique_ptr<char[]> large;
  char* buffer = small;
  if (length > sizeof(small)) {
    large.reset(new char[length]);
    buffer = large.get();
  }
  SerialiseBytes(buffer, static_cast<uint32_t>(length));
  text = m_good ? paString::FromText(buffer, static_cast<size_t>(length)) : paString::FromText("", 0);
}
