#include "engine/core/text/number_text.h"

#include <cstdio>

namespace {

// Unsigned arithmetic, so that a long run of digits wraps instead of being
// undefined.
template <typename Unsigned>
Unsigned ParseDecimal(const char* text) {
  const bool negative = *text == '-';
  if (negative) ++text;
  Unsigned value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + static_cast<Unsigned>(*text - '0');
  return negative ? static_cast<Unsigned>(0) - value : value;
}

uint64_t HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint64_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint64_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint64_t>(c - 'A' + 10);
  return 0;
}

}  // namespace

int32_t paParseInt(const char* text) { return static_cast<int32_t>(ParseDecimal<uint32_t>(text)); }

int64_t paParseInt64(const char* text) { return static_cast<int64_t>(ParseDecimal<uint64_t>(text)); }

uint64_t paParseHex64(const char* text) {
  if (text[0] == '0' && text[1] == 'x') text += 2;
  uint64_t value = 0;
  for (int32_t i = 0; i < 16 && text[i]; ++i) value = (value << 4) + HexDigitValue(text[i]);
  return value;
}

int32_t paFormatInt(int32_t value, char* buffer, int32_t size) {
  if (size <= 0) return 0;
  char digits[10];
  int32_t digitCount = 0;
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  do {
    digits[digitCount++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int32_t written = 0;
  if (value < 0 && written < size - 1) buffer[written++] = '-';
  while (digitCount > 0 && written < size - 1) buffer[written++] = digits[--digitCount];
  buffer[written] = 0;
  return written;
}

int32_t paFormatToBuffer(char* buffer, int32_t size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int32_t written = paFormatToBufferV(buffer, size, format, arguments);
  va_end(arguments);
  return written;
}

int32_t paFormatToBufferV(char* buffer, int32_t size, const char* format, va_list arguments) {
  if (size <= 0) return 0;
  const int needed = vsnprintf(buffer, static_cast<size_t>(size), format, arguments);
  if (needed < 0) {
    buffer[0] = 0;
    return 0;
  }
  return needed >= size ? 0 : needed;
}
