#include "engine/core/text/fixed_string.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/malloc/heap.h"
#include "engine/core/text/unicode_case_table.h"
#include "engine/core/text/utf8.h"

namespace {

// Formatting goes through a scratch buffer, so that the string's own text may
// be one of the arguments (vsnprintf must not write over what it reads).
// Capacities up to the call-stack report's fit on the stack.
constexpr int32_t kStackScratchBytes = 4098;

// Bytes of `text` (holding `bytes` bytes) once an incomplete last character
// is dropped.
int32_t WholeCharacterBytes(const char* text, int32_t bytes) {
  int32_t lead = bytes;
  while (lead > 0 && paUtf8::IsContinuation(text[lead - 1])) --lead;
  if (lead == 0) return bytes;
  --lead;
  const int32_t announced = paUtf8::LeadingOnes(text[lead]);
  return announced >= 2 && bytes - lead < announced ? lead : bytes;
}

// printf-style into `out` (room for `size` bytes with the zero): at most
// size - 1 bytes, cut between whole characters. Returns the bytes written.
int32_t FormatWhole(char* out, int32_t size, const char* format, va_list arguments) {
  if (size <= 0) return 0;
  char stackScratch[kStackScratchBytes];
  char* scratch = size <= kStackScratchBytes ? stackScratch : static_cast<char*>(paAlloc(static_cast<size_t>(size)));
  const int needed = vsnprintf(scratch, static_cast<size_t>(size), format, arguments);
  int32_t bytes = 0;
  if (needed >= size) {
    bytes = WholeCharacterBytes(scratch, size - 1);
  } else if (needed > 0) {
    bytes = needed;
  }
  memcpy(out, scratch, static_cast<size_t>(bytes));
  out[bytes] = 0;
  if (scratch != stackScratch) paHeap::Free(scratch);
  return bytes;
}

int32_t CountDigits(const char* text, int32_t start, int32_t end) {
  int32_t digits = 0;
  while (start + digits < end && text[start + digits] >= '0' && text[start + digits] <= '9') ++digits;
  return digits;
}

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

int32_t paFixedStringBase::ByteOffset(int32_t position) const {
  return position <= 0 ? 0 : paUtf8::ByteLength(m_data, position);
}

void paFixedStringBase::SetBytes(const char* text, int32_t bytes) {
  if (bytes > m_capacity) bytes = WholeCharacterBytes(text, m_capacity);
  memmove(m_data, text, static_cast<size_t>(bytes));
  m_length = bytes;
  m_data[m_length] = 0;
}

void paFixedStringBase::AppendBytes(const char* text, int32_t bytes) {
  const int32_t room = m_capacity - m_length;
  if (bytes > room) bytes = WholeCharacterBytes(text, room);
  memmove(m_data + m_length, text, static_cast<size_t>(bytes));
  m_length += bytes;
  m_data[m_length] = 0;
}

void paFixedStringBase::CopyFrom(const paFixedStringBase& other) {
  if (&other != this) SetBytes(other.m_data, other.m_length);
}

void paFixedStringBase::Assign(const char* text) {
  if (text == m_data) return;
  m_length = paUtf8::CopyChars(m_data, m_capacity + 1, text, INT32_MAX);
}

void paFixedStringBase::AssignString(const paString& string) { SetBytes(string.GetText(), string.GetLength()); }

void paFixedStringBase::AssignView(const paStringView& view) {
  if (view.HasRecord()) {
    SetBytes(view.GetRecord()->m_text, view.GetRecord()->GetLength());
  } else {
    Assign(view.GetText());
  }
}

void paFixedStringBase::AssignChars(const char* text, int32_t count) {
  const int32_t bytes = paUtf8::ByteLength(text, count);
  SetBytes(text, bytes);
}

void paFixedStringBase::AssignInt(int32_t value) { Assign(paFixedString().Format("%d", value).GetText()); }

void paFixedStringBase::AssignUInt(uint32_t value) { Assign(paFixedString().Format("%u", value).GetText()); }

void paFixedStringBase::AssignUInt64(uint64_t value) {
  Assign(paFixedString().Format("%" PRIu64, value).GetText());
}

void paFixedStringBase::AssignDouble(double value) { Assign(paFixedString().Format("%f", value).GetText()); }

void paFixedStringBase::Clear() {
  m_length = 0;
  m_data[0] = 0;
}

paFixedStringBase& paFixedStringBase::Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  FormatV(format, arguments);
  va_end(arguments);
  return *this;
}

paFixedStringBase& paFixedStringBase::FormatV(const char* format, va_list arguments) {
  m_length = FormatWhole(m_data, m_capacity, format, arguments);
  m_data[m_length] = 0;
  return *this;
}

paFixedStringBase& paFixedStringBase::AppendFormat(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  AppendFormatV(format, arguments);
  va_end(arguments);
  return *this;
}

paFixedStringBase& paFixedStringBase::AppendFormatV(const char* format, va_list arguments) {
  m_length += FormatWhole(m_data + m_length, m_capacity - m_length, format, arguments);
  m_data[m_length] = 0;
  return *this;
}

void paFixedStringBase::Append(const char* text) { AppendBytes(text, static_cast<int32_t>(strlen(text))); }

void paFixedStringBase::AppendGroupedDigits(int32_t digitsStart) {
  const int32_t digits = CountDigits(m_data, digitsStart, m_length);
  // From the right, so the earlier positions stay where they are.
  for (int32_t group = 1; group <= (digits - 1) / 3; ++group) {
    ReplaceBytes(digitsStart + digits - 3 * group, 0, ",", 1);
  }
}

void paFixedStringBase::AppendIntGrouped(int32_t value) {
  const int32_t start = m_length;
  AppendFormat("%d", value);
  AppendGroupedDigits(start < m_length && m_data[start] == '-' ? start + 1 : start);
}

void paFixedStringBase::AppendUIntGrouped(uint32_t value) {
  const int32_t start = m_length;
  AppendFormat("%u", value);
  AppendGroupedDigits(start);
}

void paFixedStringBase::AppendTabs(int32_t count) {
  for (int32_t i = 0; i < count && m_length < m_capacity; ++i) m_data[m_length++] = '\t';
  m_data[m_length] = 0;
}

int32_t paFixedStringBase::AppendCodePoint(uint32_t codePoint) {
  char encoded[4];
  const int32_t length = paUtf8::Encode(codePoint, encoded);
  if (length <= m_capacity - m_length) {
    memcpy(m_data + m_length, encoded, static_cast<size_t>(length));
    m_length += length;
    m_data[m_length] = 0;
  }
  return length;
}

void paFixedStringBase::ReplaceBytes(int32_t offset, int32_t removed, const char* text, int32_t inserted) {
  if (m_length - removed + inserted > m_capacity) return;
  memmove(m_data + offset + inserted, m_data + offset + removed, static_cast<size_t>(m_length - offset - removed));
  memcpy(m_data + offset, text, static_cast<size_t>(inserted));
  m_length += inserted - removed;
  m_data[m_length] = 0;
}

int32_t paFixedStringBase::Insert(const char* text, int32_t position) {
  const int32_t bytes = static_cast<int32_t>(strlen(text));
  if (m_length + bytes > m_capacity) return -1;
  // The text may lie in this buffer: take a copy before moving the tail.
  paFixedStringOf<kStackScratchBytes - 1> copy;
  const char* source = text;
  const uintptr_t at = reinterpret_cast<uintptr_t>(text);
  const uintptr_t buffer = reinterpret_cast<uintptr_t>(m_data);
  if (at >= buffer && at <= buffer + static_cast<uintptr_t>(m_capacity)) {
    copy.Assign(text);
    source = copy.GetText();
  }
  ReplaceBytes(ByteOffset(position), 0, source, bytes);
  return position + paUtf8::CharacterCount(source);
}

int32_t paFixedStringBase::EraseChars(int32_t first, int32_t end) {
  const int32_t from = ByteOffset(first);
  const int32_t to = ByteOffset(end);
  if (to > from) ReplaceBytes(from, to - from, "", 0);
  return first;
}

void paFixedStringBase::Substring(int32_t first, int32_t end) {
  const int32_t from = ByteOffset(first);
  const int32_t to = end == -1 ? m_length : ByteOffset(end);
  SetBytes(m_data + from, to > from ? to - from : 0);
}

bool paFixedStringBase::ReplaceAll(const char* search, const char* replacement) {
  const int32_t searchBytes = static_cast<int32_t>(strlen(search));
  const int32_t replacementBytes = static_cast<int32_t>(strlen(replacement));
  if (searchBytes == replacementBytes) {
    for (int32_t at = Find(0, search); at >= 0; at = Find(at + searchBytes, search)) {
      memcpy(m_data + at, replacement, static_cast<size_t>(replacementBytes));
    }
    return true;
  }
  bool found = false;
  for (int32_t at = Find(0, search); at >= 0;) {
    found = true;
    const int32_t before = m_length;
    ReplaceBytes(at, searchBytes, replacement, replacementBytes);
    const bool replaced = m_length != before;
    at = Find(at + (replaced ? replacementBytes : searchBytes), search);
  }
  return found;
}

void paFixedStringBase::MapCase(int32_t selector) {
  const paUnicodeCaseTable& table = paUnicodeCaseTable::Get(selector);
  paFixedStringOf<kStackScratchBytes - 1> mapped;
  paFixedStringBase& out = mapped;
  const char* cursor = m_data;
  for (uint32_t c; (c = paUtf8::DecodeNext(cursor)) != 0;) {
    // DecodeNext gives values above U+10FFFF as they are; they are no
    // characters, so the mapped text holds U+FFFD in their place.
    out.AppendCodePoint(table.Map(c > paUtf8::kMaxCodePoint ? paUtf8::kReplacement : c));
  }
  SetBytes(out.m_data, out.m_length);
}

void paFixedStringBase::ToLower() { MapCase(0); }

void paFixedStringBase::ToUpper() { MapCase(paUnicodeCaseTable::kSelectUpper); }

void paFixedStringBase::Trim(const paStringView& set) {
  const char* members = set.GetText();
  auto inSet = [members](char c) { return c != 0 && strchr(members, c) != nullptr; };
  int32_t first = 0;
  while (first < m_length && inSet(m_data[first])) ++first;
  int32_t end = m_length;
  while (end > first && inSet(m_data[end - 1])) --end;
  SetBytes(m_data + first, end - first);
}

int32_t paFixedStringBase::Find(int32_t bytePosition, const char* needle) const {
  if (!needle || !*needle || bytePosition < 0 || bytePosition >= m_length) return -1;
  const char* found = strstr(m_data + bytePosition, needle);
  return found ? static_cast<int32_t>(found - m_data) : -1;
}

void paFixedStringBase::AppendPath(const char* part, char separator) {
  if (!part || !*part) return;
  if (m_length > 0 && IsPathSeparator(m_data[m_length - 1])) m_data[--m_length] = 0;
  if (m_length > 0) {
    const char joint[2] = {separator, 0};
    Append(joint);
  }
  if (IsPathSeparator(*part)) ++part;
  Append(part);
}

void paFixedStringBase::SplitAt(paFixedStringBase& head, int32_t position) {
  const int32_t split = ByteOffset(position);
  head.SetBytes(m_data, split);
  if (split >= m_length) {
    Clear();
    return;
  }
  const int32_t rest = split + paUtf8::ByteLength(m_data + split, 1);
  SetBytes(m_data + rest, m_length - rest);
}

paFixedString paFixedStringBase::SplitAtLast(char separator) {
  paFixedString tail;
  const char* found = separator ? strrchr(m_data, separator) : nullptr;
  if (!found) {
    tail.CopyFrom(*this);
    Clear();
    return tail;
  }
  const int32_t at = static_cast<int32_t>(found - m_data);
  tail.SetBytes(found + 1, m_length - at - 1);
  m_length = at;
  m_data[m_length] = 0;
  return tail;
}

void paFixedStringBase::AssignTruncated(paString& result, const char* text, int32_t count) {
  Format("%s", text);
  if (paUtf8::CharacterCount(m_data) > count) {
    AssignChars(text, count > 2 ? count - 2 : 0);
    AppendFormat("...");
  }
  result = ToString();
}

paString paFixedStringBase::ToString() const {
  return paString::FromText(m_data, static_cast<size_t>(m_length));
}

paString paInternLowerCase(const char* text) {
  paFixedString lower(text ? text : "");
  lower.ToLower();
  return paString::FromPermanentText(lower.GetText(), static_cast<size_t>(lower.GetLength()));
}
