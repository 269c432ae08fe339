#pragma once

#include <cstdarg>
#include <cstdint>

#include "engine/core/text/string.h"

template <int32_t Capacity>
class paFixedStringOf;

// The standard working string: 261 bytes of text (not characters).
inline constexpr int32_t kFixedStringCapacity = 261;
using paFixedString = paFixedStringOf<kFixedStringCapacity>;

// A text buffer that lives inline (on the stack or inside a record) for text
// being built, edited or formatted before it is kept as a paString. It never
// allocates, every operation stays within the capacity, and text is only ever
// cut between whole UTF-8 characters.
//
// The operations live here, on the data pointer, length and capacity, so one
// copy of the code serves every capacity; paFixedStringOf adds the buffer.
// Positions and counts are in characters unless a name says bytes.
class paFixedStringBase {
 public:
  paFixedStringBase(const paFixedStringBase&) = delete;
  paFixedStringBase& operator=(const paFixedStringBase&) = delete;

  const char* GetText() const { return m_data; }
  const char* c_str() const { return m_data; }
  int32_t GetLength() const { return m_length; }
  int32_t GetCapacity() const { return m_capacity; }
  bool IsEmpty() const { return m_length == 0; }
  // The text interned as a paString.
  paString ToString() const;

  // Replace the text; a source too long is cut at the last whole character
  // that fits. Assigning the string's own text does nothing.
  void CopyFrom(const paFixedStringBase& other);
  void Assign(const char* text);
  void AssignString(const paString& string);
  void AssignView(const paStringView& view);
  void AssignChars(const char* text, int32_t count);
  void AssignInt(int32_t value);
  void AssignUInt(uint32_t value);
  void AssignUInt64(uint64_t value);
  void AssignDouble(double value);
  void Clear();

  // printf-style with the capacity as the buffer size, so at most capacity - 1
  // bytes; a longer output is cut (between characters).
  paFixedStringBase& Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  paFixedStringBase& FormatV(const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));
  // The same after the current text, with the room left (capacity - length)
  // as the buffer size.
  paFixedStringBase& AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  paFixedStringBase& AppendFormatV(const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));
  // Appends whole characters while they fit.
  void Append(const char* text);
  // Decimal text with "," before each group of three digits from the right;
  // a comma that does not fit is left out.
  void AppendIntGrouped(int32_t value);
  void AppendUIntGrouped(uint32_t value);
  void AppendTabs(int32_t count);
  // Appends the UTF-8 form when it fits whole; returns the encoded length,
  // 0 for a value above U+1FFFFF.
  int32_t AppendCodePoint(uint32_t codePoint);

  // Inserts the whole text before the character at `position`. Returns -1 and
  // changes nothing when it would not fit, else the position after the
  // inserted characters.
  int32_t Insert(const char* text, int32_t position);
  // Removes the characters [first, end); returns first.
  int32_t EraseChars(int32_t first, int32_t end);
  // Keeps the characters [first, end); an end of -1 means the end of the text.
  void Substring(int32_t first, int32_t end);
  // Replaces every occurrence, left to right, without overlap. Texts of equal
  // byte length are overwritten in place and the answer is always true;
  // otherwise an occurrence whose replacement does not fit is left as it is,
  // and the answer tells whether any occurrence was found.
  bool ReplaceAll(const char* search, const char* replacement);
  // Case mapping of every code point up to U+FFFF; larger ones are kept.
  void ToLower();
  void ToUpper();
  // Removes leading and trailing bytes that appear in `set`.
  void Trim(const paStringView& set);
  // Byte index of the first occurrence of `needle` at or after the byte
  // position; -1 when none, or for an empty needle or text.
  int32_t Find(int32_t bytePosition, const char* needle) const;
  // Joins a path part with `separator`, dropping one trailing separator of
  // the text and one leading separator of the part ('/' or '\' either way).
  void AppendPath(const char* part, char separator);
  // The first `position` characters go to `head`; this string keeps what
  // follows the character at `position` (that character is dropped).
  void SplitAt(paFixedStringBase& head, int32_t position);
  // Returns the text after the last `separator` and keeps the text before
  // it; without a separator the whole text is returned and this is emptied.
  paFixedString SplitAtLast(char separator);
  // Formats `text`; when it has more than `count` characters keeps the
  // first count - 2 and appends "...". The outcome is interned into `result`.
  void AssignTruncated(paString& result, const char* text, int32_t count);

 protected:
  paFixedStringBase(char* buffer, int32_t capacity) : m_data(buffer), m_capacity(capacity) {}
  ~paFixedStringBase() = default;

 private:
  // Byte offset of character `position`, the end of the text beyond it.
  int32_t ByteOffset(int32_t position) const;
  // Replaces the text with `bytes` bytes from `text` (which may lie in the
  // buffer).
  void SetBytes(const char* text, int32_t bytes);
  // Appends up to `bytes` bytes of `text`, whole characters only.
  void AppendBytes(const char* text, int32_t bytes);
  void ReplaceBytes(int32_t offset, int32_t removed, const char* text, int32_t inserted);
  void AppendGroupedDigits(int32_t digitsStart);
  void MapCase(int32_t selector);

  char* m_data;
  int32_t m_length = 0;
  int32_t m_capacity;
};

template <int32_t Capacity>
class paFixedStringOf final : public paFixedStringBase {
  static_assert(Capacity > 0, "a fixed string holds at least one byte");

 public:
  paFixedStringOf() : paFixedStringBase(m_buffer, Capacity) { m_buffer[0] = 0; }
  explicit paFixedStringOf(const char* text) : paFixedStringOf() { Assign(text); }
  explicit paFixedStringOf(const paString& string) : paFixedStringOf() { AssignString(string); }
  paFixedStringOf(const paFixedStringOf& other) : paFixedStringOf() { CopyFrom(other); }
  explicit paFixedStringOf(const paFixedStringBase& other) : paFixedStringOf() { CopyFrom(other); }

  paFixedStringOf& operator=(const paFixedStringOf& other) {
    CopyFrom(other);
    return *this;
  }
  paFixedStringOf& operator=(const paFixedStringBase& other) {
    CopyFrom(other);
    return *this;
  }

  static paFixedStringOf FromString(const paString& string) { return paFixedStringOf(string); }

 private:
  char m_buffer[Capacity + 1];
};

// The interned lower-case form of a UTF-8 text (at most 261 bytes of it,
// whole characters), marked permanent: it stays until the process ends.
paString paInternLowerCase(const char* text);
