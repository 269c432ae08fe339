// Base64 text comes from outside services. Whatever the bytes, the decoder
// writes nothing past the capacity it is given (the output block is exactly
// that size, so the address sanitizer sees a write one byte beyond), reads
// nothing past the text's zero, and answers a count within the capacity or
// -1. And any bytes go round: encoded in either alphabet, they decode to
// themselves.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/assets/text/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const auto length = static_cast<int32_t>(size);

  // The input as text, with a capacity taken from its first byte.
  char* text = static_cast<char*>(malloc(size + 1));
  if (size) memcpy(text, data, size);
  text[size] = 0;
  const int32_t capacity = size ? data[0] % 64 : 0;
  auto* out = static_cast<uint8_t*>(malloc(capacity ? static_cast<size_t>(capacity) : 1));
  const int32_t decoded = paBase64Decode(text, out, capacity);
  if (decoded < -1 || decoded > capacity) abort();
  free(out);
  free(text);

  // The input as bytes, encoded and decoded again.
  const int32_t textCapacity = 4 * ((length + 2) / 3) + 1;
  char* encoded = static_cast<char*>(malloc(static_cast<size_t>(textCapacity)));
  auto* back = static_cast<uint8_t*>(malloc(size ? size : 1));
  for (const auto encode : {&paBase64Encode, &paBase64EncodeStandard}) {
    if (encode(data, length, encoded, textCapacity - 1)) abort();  // no room for the zero
    if (!encode(data, length, encoded, textCapacity)) abort();
    if (paBase64Decode(encoded, back, length) != length) abort();
    if (size && memcmp(back, data, size) != 0) abort();
  }
  free(back);
  free(encoded);
  return 0;
}
