#include "engine/core/runtime/uuid.h"

#include <cstring>

#include "engine/core/text/fixed_string.h"

namespace {

// The text form prints the time fields first, then the clock sequence and
// node.
constexpr int32_t kTextByteOrder[paUuid::kByteCount] = {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7};

int32_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsHyphenPosition(int32_t position) { return position == 8 || position == 13 || position == 18 || position == 23; }

}  // namespace

paUuid paUuid::FromBytes(const uint8_t (&bytes)[kByteCount]) {
  paUuid id;
  for (int32_t index = 7; index >= 0; --index) {
    id.m_low = (id.m_low << 8) | bytes[index];
    id.m_high = (id.m_high << 8) | bytes[index + 8];
  }
  return id;
}

void paUuid::ToBytes(uint8_t (&bytes)[kByteCount]) const {
  for (int32_t index = 0; index < 8; ++index) {
    bytes[index] = static_cast<uint8_t>(m_low >> (8 * index));
    bytes[index + 8] = static_cast<uint8_t>(m_high >> (8 * index));
  }
}

uint8_t paUuid::GetByte(int32_t index) const {
  if (index < 0 || index >= kByteCount) return 0;
  const uint64_t half = index < 8 ? m_low : m_high;
  return static_cast<uint8_t>(half >> (8 * (index & 7)));
}

paString paUuid::ToString() const {
  uint8_t b[kByteCount];
  ToBytes(b);
  paFixedString text;
  text.Format("%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[8], b[9], b[10], b[11], b[12],
              b[13], b[14], b[15], b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
  return text.ToString();
}

paString paUuid::ToShortString() const {
  paFixedString text;
  text.Format("%016llx%016llx", static_cast<unsigned long long>(m_high), static_cast<unsigned long long>(m_low));
  return text.ToString();
}

bool paUuid::FromString(const char* text) {
  if (!text || strlen(text) != static_cast<size_t>(kTextLength)) return false;
  uint8_t bytes[kByteCount] = {};
  int32_t digit = 0;
  for (int32_t position = 0; position < kTextLength; ++position) {
    if (IsHyphenPosition(position)) {
      if (text[position] != '-') return false;
      continue;
    }
    const int32_t value = HexDigit(text[position]);
    if (value < 0) return false;
    uint8_t& byte = bytes[kTextByteOrder[digit / 2]];
    byte = static_cast<uint8_t>((byte << 4) | value);
    ++digit;
  }
  *this = FromBytes(bytes);
  return true;
}
