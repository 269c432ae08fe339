#include "engine/core/text/wide_text.h"

#include "engine/core/malloc/heap.h"
#include "engine/core/text/utf8.h"

namespace {

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

int32_t UnitsOf(uint32_t value) { return value > 0xFFFF ? 2 : 1; }

// Writes one scalar value (DecodeScalar gives no others) as one or two units.
void PutUnits(uint32_t value, char16_t* out) {
  if (value <= 0xFFFF) {
    out[0] = static_cast<char16_t>(value);
    return;
  }
  value -= 0x10000;
  out[0] = static_cast<char16_t>(0xD800 + (value >> 10));
  out[1] = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
}

}  // namespace

int32_t paUtf8ToWide(char16_t* buffer, int32_t size, const char* text) {
  if (size <= 0) return 0;
  int32_t units = 0;
  while (*text) {
    const char* next = text;
    const uint32_t value = paUtf8::DecodeScalar(next);
    if (units + UnitsOf(value) > size - 1) break;
    PutUnits(value, buffer + units);
    units += UnitsOf(value);
    text = next;
  }
  buffer[units] = 0;
  return units;
}

int32_t paUtf8WideLength(const char* text) {
  int32_t units = 0;
  while (*text) units += UnitsOf(paUtf8::DecodeScalar(text));
  return units;
}

char16_t* paUtf8ToWideAlloc(const char* text) {
  const int32_t size = paUtf8WideLength(text) + 1;
  auto* buffer = static_cast<char16_t*>(paAlloc(static_cast<size_t>(size) * sizeof(char16_t)));
  paUtf8ToWide(buffer, size, text);
  return buffer;
}

bool paUtf8ToWideName(char16_t* buffer, int32_t size, const char* name) {
  if (size <= 0) return false;
  int32_t units = 0;
  bool malformed = false;
  while (*name) {
    const uint32_t value = paUtf8::DecodeScalar(name, &malformed);
    if (malformed || units + UnitsOf(value) > size - 1) {
      buffer[0] = 0;
      return false;
    }
    PutUnits(value, buffer + units);
    units += UnitsOf(value);
  }
  buffer[units] = 0;
  return true;
}

int32_t paWideToUtf8(char* buffer, int32_t size, const char16_t* wide) {
  if (size <= 0) return 0;
  int32_t bytes = 0;
  while (*wide) {
    uint32_t value = *wide++;
    if (IsHighSurrogate(value) && IsLowSurrogate(*wide)) {
      value = 0x10000 + ((value - 0xD800) << 10) + (static_cast<uint32_t>(*wide++) - 0xDC00);
    } else if (IsHighSurrogate(value) || IsLowSurrogate(value)) {
      value = paUtf8::kReplacement;
    }
    char encoded[4];
    const int32_t length = paUtf8::Encode(value, encoded);
    for (int32_t i = 0; i < length; ++i) {
      if (bytes >= size - 1) {
        buffer[bytes] = 0;
        return bytes;
      }
      buffer[bytes++] = encoded[i];
    }
  }
  buffer[bytes] = 0;
  return bytes;
}

char* paWideToUtf8Alloc(const char16_t* wide) {
  const int32_t size = paWideLength(wide) * 3 + 1;
  auto* buffer = static_cast<char*>(paAlloc(static_cast<size_t>(size)));
  paWideToUtf8(buffer, size, wide);
  return buffer;
}

int32_t paWideLength(const char16_t* wide) {
  int32_t length = 0;
  while (wide[length]) ++length;
  return length;
}
