#include "engine/assets/text/base64.h"

namespace {

constexpr char kUrlSafeAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr char kStandardAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int32_t kInvalid = -1;

// The 6-bit value of a character of either alphabet; kInvalid otherwise.
int32_t CharacterValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return kInvalid;
}

bool IsPadding(char c) { return c == '.' || c == '='; }

// The characters a group is gathered from: the alphabets and the paddings.
bool IsGathered(char c) { return CharacterValue(c) != kInvalid || IsPadding(c); }

bool Encode(const void* source, int32_t length, char* out, int32_t capacity, const char* alphabet, char padding) {
  if (length < 0 || !out || (length > 0 && !source)) return false;
  // In 64 bits: neither the text length nor capacity - 1 may wrap.
  const int64_t textLength = 4 * ((static_cast<int64_t>(length) + 2) / 3);
  if (static_cast<int64_t>(capacity) - 1 < textLength) return false;

  const auto* bytes = static_cast<const uint8_t*>(source);
  char* cursor = out;
  int32_t at = 0;
  for (; length - at >= 3; at += 3) {
    const uint32_t b0 = bytes[at], b1 = bytes[at + 1], b2 = bytes[at + 2];
    cursor[0] = alphabet[b0 >> 2];
    cursor[1] = alphabet[((b0 & 3) << 4) | (b1 >> 4)];
    cursor[2] = alphabet[((b1 & 15) << 2) | (b2 >> 6)];
    cursor[3] = alphabet[b2 & 63];
    cursor += 4;
  }
  const int32_t left = length - at;
  if (left > 0) {
    // The last one or two bytes as a group padded with zero bytes, whose
    // characters that stand for no byte become padding.
    const uint32_t b0 = bytes[at], b1 = left == 2 ? bytes[at + 1] : 0;
    cursor[0] = alphabet[b0 >> 2];
    cursor[1] = alphabet[((b0 & 3) << 4) | (b1 >> 4)];
    cursor[2] = left == 2 ? alphabet[(b1 & 15) << 2] : padding;
    cursor[3] = padding;
    cursor += 4;
  }
  *cursor = 0;
  return true;
}

// The next character of a group: skips what is neither of the alphabets nor
// padding. The end of the text reads as padding, as if the text went on with
// "....", and the cursor stays on its zero.
char NextGathered(const char*& cursor) {
  while (*cursor && !IsGathered(*cursor)) ++cursor;
  if (!*cursor) return '.';
  return *cursor++;
}

}  // namespace

bool paBase64Encode(const void* source, int32_t length, char* out, int32_t capacity) {
  return Encode(source, length, out, capacity, kUrlSafeAlphabet, '.');
}

bool paBase64EncodeStandard(const void* source, int32_t length, char* out, int32_t capacity) {
  return Encode(source, length, out, capacity, kStandardAlphabet, '=');
}

int32_t paBase64DecodeQuad(const char quad[4], uint8_t out[3]) {
  int32_t count = 3;
  uint32_t bits = 0;
  bool seenValid = false;
  for (int32_t i = 3; i >= 0; --i) {
    const int32_t value = CharacterValue(quad[i]);
    if (value == kInvalid) {
      // Padding counts only at the end of the group.
      if (seenValid || !IsPadding(quad[i])) return 0;
      --count;
      continue;
    }
    seenValid = true;
    bits |= static_cast<uint32_t>(value) << (6 * (3 - i));
  }
  if (count < 0) count = 0;
  bits >>= 8 * (3 - count);
  for (int32_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * (count - 1 - i)));
  return count;
}

int32_t paBase64Decode(const char* text, void* out, int32_t capacity) {
  if (!text) return 0;
  auto* bytes = static_cast<uint8_t*>(out);
  const char* cursor = text;
  int32_t total = 0;
  for (;;) {
    const char quad[4] = {NextGathered(cursor), NextGathered(cursor), NextGathered(cursor), NextGathered(cursor)};
    uint8_t group[3];
    const int32_t count = paBase64DecodeQuad(quad, group);
    if (count > capacity - total) return -1;
    for (int32_t i = 0; i < count; ++i) bytes[total + i] = group[i];
    total += count;
    if (count != 3) return total;
  }
}
