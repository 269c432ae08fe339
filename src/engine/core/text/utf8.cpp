#include "engine/core/text/utf8.h"

#include <cstring>

namespace {

// The least value of a sequence of each length; anything below is an
// overlong form. Index = sequence length.
constexpr uint32_t kLeastValue[7] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};

bool IsRejectedThreeByteValue(uint32_t value) {
  return (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF;
}

}  // namespace

uint32_t paUtf8::DecodeNext(const char*& cursor) {
  const char* p = cursor;
  const uint8_t lead = static_cast<uint8_t>(*p);
  if (lead == 0) return 0;
  if (lead < 0x80) {
    cursor = p + 1;
    return lead;
  }
  const int32_t length = LeadingOnes(static_cast<char>(lead));
  if (length < 2 || length > 6) {
    // A continuation byte as lead, or 0xFE / 0xFF.
    cursor = p + 1;
    return kReplacement;
  }
  uint32_t value = lead & (0x7Fu >> length);
  for (int32_t i = 1; i < length; ++i) {
    const char next = p[i];
    if (next == 0) {
      cursor = p + i;
      return 0;
    }
    if (!IsContinuation(next)) {
      cursor = p + i;
      return kReplacement;
    }
    value = (value << 6) | (static_cast<uint8_t>(next) & 0x3Fu);
  }
  cursor = p + length;
  if (value < kLeastValue[length]) return kReplacement;
  if (length == 3 && IsRejectedThreeByteValue(value)) return kReplacement;
  return value;
}

uint32_t paUtf8::DecodeScalar(const char*& cursor, bool* malformed) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(cursor);
  const uint8_t lead = bytes[0];
  if (malformed) *malformed = false;
  if (lead < 0x80) {
    if (lead != 0) ++cursor;
    return lead;
  }
  // The lead gives the length and the range its first continuation byte
  // must lie in, which shuts out overlong forms (E0, F0), surrogates (ED)
  // and values above U+10FFFF (F4); C0, C1 and F5 to FF never lead.
  int32_t length;
  uint32_t value;
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    ++cursor;
    if (malformed) *malformed = true;
    return kReplacement;
  }
  for (int32_t i = 1; i < length; ++i) {
    const uint8_t next = bytes[i];
    if (next < low || next > high) {
      // The terminating zero lands here too: the cursor stops on it.
      cursor += i;
      if (malformed) *malformed = true;
      return kReplacement;
    }
    value = (value << 6) | (next & 0x3Fu);
    low = 0x80;
    high = 0xBF;
  }
  cursor += length;
  return value;
}

bool paUtf8::IsWellFormed(const char* text) {
  bool malformed = false;
  while (*text) {
    DecodeScalar(text, &malformed);
    if (malformed) return false;
  }
  return true;
}

int32_t paUtf8::Encode(uint32_t codePoint, char out[4]) {
  if (codePoint <= 0x7F) {
    out[0] = static_cast<char>(codePoint);
    return 1;
  }
  if (codePoint <= 0x7FF) {
    out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
    out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 2;
  }
  if (codePoint <= 0xFFFF) {
    out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 3;
  }
  if (codePoint <= kMaxEncodable) {
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
  }
  return 0;
}

int32_t paUtf8::CharacterCount(const char* text) {
  int32_t count = 0;
  for (; *text; ++text) count += IsContinuation(*text) ? 0 : 1;
  return count;
}

int32_t paUtf8::FindChar(const char* text, uint32_t codePoint) {
  int32_t index = 0;
  for (;;) {
    const uint32_t decoded = DecodeNext(text);
    if (decoded == 0) return codePoint == 0 ? index : -1;
    if (decoded == codePoint) return index;
    ++index;
  }
}

int32_t paUtf8::CharacterBytes(const char* text) {
  const int32_t announced = LeadingOnes(*text);
  int32_t bytes = 1;
  while (bytes < announced && IsContinuation(text[bytes])) ++bytes;
  return bytes;
}

int32_t paUtf8::ByteLength(const char* text, int32_t count) {
  int32_t bytes = 0;
  for (int32_t i = 0; i < count && text[bytes]; ++i) bytes += CharacterBytes(text + bytes);
  return bytes;
}

int32_t paUtf8::PrefixBytes(const char* text, int32_t count, int32_t maxBytes) {
  int32_t bytes = 0;
  for (int32_t i = 0; i < count && text[bytes]; ++i) {
    const int32_t next = CharacterBytes(text + bytes);
    if (bytes + next > maxBytes) break;
    bytes += next;
  }
  return bytes;
}

int32_t paUtf8::CopyChars(char* buffer, int32_t size, const char* text, int32_t count) {
  if (size <= 0) return 0;
  const int32_t bytes = PrefixBytes(text, count, size - 1);
  for (int32_t i = 0; i < bytes; ++i) buffer[i] = text[i];
  buffer[bytes] = 0;
  return bytes;
}

std::string_view paUtf8::Truncate(const char* text, int32_t count) {
  // A character never reaches past the terminating zero, so no prefix is
  // longer than the text whatever the count.
  return std::string_view(text, static_cast<size_t>(count > 0 ? PrefixBytes(text, count, count - 1) : 0));
}

int64_t paUtf8::FindCharacter(const char* text, int64_t length, int64_t position) {
  if (position > 0) {
    int64_t at = 0;
    for (int64_t step = 1; step < position; ++step) {
      if (at >= length) return -1;
      ++at;
      while (at < length && IsContinuation(text[at])) ++at;
    }
    return at < length ? at : -1;
  }
  if (position < 0) {
    int64_t at = length;
    for (int64_t step = 0; step < -position; ++step) {
      if (at <= 0) return -1;
      --at;
      while (at > 0 && IsContinuation(text[at])) --at;
    }
    return at;
  }
  return -1;
}

paUtf8Range paUtf8::SubRange(const char* text, int64_t length, int64_t i, int64_t j) {
  paUtf8Range range{0, 0};
  const int64_t first = FindCharacter(text, length, i);
  range.start = first >= 0 ? first : (i > 0 ? length : 0);
  const int64_t last = FindCharacter(text, length, j);
  if (last >= 0) {
    range.end = last + 1;
    while (range.end < length && IsContinuation(text[range.end])) ++range.end;
  } else {
    range.end = j > 0 ? length : 0;
  }
  return range;
}

std::string_view paUtf8::Sub(const char* text, int64_t i, int64_t j) {
  const paUtf8Range range = SubRange(text, static_cast<int64_t>(strlen(text)), i, j);
  if (range.start >= range.end) return std::string_view(text, 0);
  return std::string_view(text + range.start, static_cast<size_t>(range.end - range.start));
}

bool paUtf8::IsValid(const char* text) {
  while (*text) {
    const int32_t announced = LeadingOnes(*text);
    if (announced == 1 || announced > 7) return false;
    ++text;
    for (int32_t i = 1; i < announced; ++i, ++text) {
      if (!IsContinuation(*text)) return false;
    }
  }
  return true;
}

const char* paUtf8::FindAmpersand(const char* text) {
  while (*text) {
    if (*text == '&') return text;
    text += CharacterBytes(text);
  }
  return nullptr;
}
