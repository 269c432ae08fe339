#pragma once

#include <cstdint>
#include <string_view>

// A byte range [start, end) of a text; start >= end is the empty range.
struct paUtf8Range {
  int64_t start;
  int64_t end;
};

// The engine's text is UTF-8 in zero-terminated byte strings. These are the
// rules every part of the engine reads and cuts such text by: bad input
// decodes as U+FFFD and never makes a reader run past the terminating zero,
// and copies never split a character.
class paUtf8 {
 public:
  static constexpr uint32_t kReplacement = 0xFFFD;
  // The largest Unicode scalar value: text built from decoded values treats
  // anything above as malformed.
  static constexpr uint32_t kMaxCodePoint = 0x10FFFF;
  // The largest value Encode writes (four bytes).
  static constexpr uint32_t kMaxEncodable = 0x1FFFFF;

  static bool IsContinuation(char byte) { return (static_cast<uint8_t>(byte) & 0xC0) == 0x80; }

  // The number of leading one bits of a byte: 0 for ASCII, 1 for a
  // continuation byte, otherwise the sequence length its lead announces.
  static int32_t LeadingOnes(char byte) {
    return __builtin_clz(~(static_cast<uint32_t>(static_cast<uint8_t>(byte)) << 24) | 1u);
  }

  // Decodes the character at `cursor` and moves the cursor past it. The end
  // of the text gives 0 and leaves the cursor on the zero. A malformed or
  // overlong sequence, a surrogate or U+FFFE/U+FFFF gives U+FFFD; a sequence
  // broken by another byte leaves the cursor on that byte.
  static uint32_t DecodeNext(const char*& cursor);

  // Decodes by the rules of well-formed UTF-8 (Unicode scalar values only),
  // moves the cursor past what it took and gives 0, leaving the cursor on the
  // zero, at the end of the text. Anything malformed (an overlong form, an
  // encoded surrogate, a value above U+10FFFF, a stray continuation byte, a
  // byte that never appears in UTF-8, a sequence cut short by another byte
  // or by the end) gives one U+FFFD for its longest start that could still
  // have begun a character (at least one byte), and the cursor stops on the
  // first byte that could not continue it: nothing that follows is taken
  // along, and a malformed sequence never gives 0. `malformed`, when given,
  // tells such a replacement from a U+FFFD written in the text.
  static uint32_t DecodeScalar(const char*& cursor, bool* malformed = nullptr);

  // Whether the whole text is well-formed UTF-8, as DecodeScalar reads it.
  static bool IsWellFormed(const char* text);

  // Writes the UTF-8 form of a code point (one to four bytes) and returns
  // its length; 0 for a value above kMaxEncodable.
  static int32_t Encode(uint32_t codePoint, char out[4]);

  // Characters are the bytes that are not continuation bytes.
  static int32_t CharacterCount(const char* text);

  // Index of the first character equal to `codePoint`, -1 when the text ends
  // first; a code point of 0 gives the number of decoded characters.
  static int32_t FindChar(const char* text, uint32_t codePoint);

  // The bytes of the first `count` characters. A lead takes along only the
  // continuation bytes actually present, up to its announced length.
  static int32_t ByteLength(const char* text, int32_t count);

  // Copies at most `count` characters, whole characters only and at most
  // size - 1 bytes, and zero-terminates (when size > 0). Returns the bytes
  // copied.
  static int32_t CopyChars(char* buffer, int32_t size, const char* text, int32_t count);

  // The prefix CopyChars would copy into a buffer of `count` bytes: at most
  // `count` characters and at most count - 1 bytes, whole characters only.
  static std::string_view Truncate(const char* text, int32_t count);

  // The characters i to j of a text of `length` bytes, as byte positions:
  // positions count from 1, negative ones from the end (-1 is the last
  // character). A start before the text starts it at the beginning; an end
  // past it ends it at the end. A character takes along the continuation
  // bytes that follow it, so stray ones at the start belong to the first.
  static paUtf8Range SubRange(const char* text, int64_t length, int64_t i, int64_t j);
  // The same range of a zero-terminated text, as a view into it.
  static std::string_view Sub(const char* text, int64_t i, int64_t j);

  // Whether every lead byte has the continuation bytes it announces (two to
  // seven bytes in all) and no continuation byte stands alone. Values
  // (overlong forms, surrogates) are not checked.
  static bool IsValid(const char* text);

  // The first '&' byte outside multi-byte sequences, or null.
  static const char* FindAmpersand(const char* text);

 private:
  // The byte length of the character starting at `text` (at least 1).
  static int32_t CharacterBytes(const char* text);
  // The bytes of at most `count` whole characters fitting in `maxBytes`.
  static int32_t PrefixBytes(const char* text, int32_t count, int32_t maxBytes);
  // The byte position of character `position` (1-based from the start, or
  // from the end when negative), or -1 when there is no such character.
  static int64_t FindCharacter(const char* text, int64_t length, int64_t position);
};
