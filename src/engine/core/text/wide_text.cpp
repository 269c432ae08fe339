#include "engine/core/text/wide_text.h"

#include "engine/core/malloc/heap.h"
#include "engine/core/text/utf8.h"

namespace {

// Takes one character from its lead byte and the continuation bytes that
// follow it. A byte that is not a continuation where one is expected ends the
// character and is dropped, except the terminating zero, which ends the text.
uint32_t TakeCharacter(const char*& cursor) {
  const char lead = *cursor++;
  const int32_t ones = paUtf8::LeadingOnes(lead);
  uint32_t value = static_cast<uint8_t>(lead) & (0xFFu >> (ones + 1));
  for (int32_t i = 1; i < ones; ++i) {
    const char next = *cursor;
    if (next == 0) break;
    ++cursor;
    if (!paUtf8::IsContinuation(next)) break;
    value = (value << 6) | (static_cast<uint8_t>(next) & 0x3Fu);
  }
  return value;
}

}  // namespace

int32_t paUtf8ToWide(char16_t* buffer, int32_t size, const char* text) {
  if (size <= 0) return 0;
  int32_t units = 0;
  while (units < size - 1 && *text) {
    const uint32_t value = TakeCharacter(text);
    if (value == 0) break;
    buffer[units++] = static_cast<char16_t>(value);
  }
  buffer[units] = 0;
  return units;
}

char16_t* paUtf8ToWideAlloc(const char* text) {
  const int32_t size = paUtf8::CharacterCount(text) + 1;
  auto* buffer = static_cast<char16_t*>(paAlloc(static_cast<size_t>(size) * sizeof(char16_t)));
  paUtf8ToWide(buffer, size, text);
  return buffer;
}

int32_t paWideToUtf8(char* buffer, int32_t size, const char16_t* wide) {
  if (size <= 0) return 0;
  int32_t bytes = 0;
  for (; *wide; ++wide) {
    char encoded[4];
    const int32_t length = paUtf8::Encode(*wide, encoded);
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
