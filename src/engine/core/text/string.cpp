#include "engine/core/text/string.h"

#include "engine/core/text/string_heap.h"
#include "engine/core/text/text_compare.h"

paString::paString() : m_record(paStringHeap::Get().GetEmptyRecord()) { AddReference(m_record); }

paString paString::GetEmpty() { return paString(); }

paString paString::FromCString(const char* text) {
  if (!text) return GetEmpty();
  return FromText(text, strlen(text));
}

paString paString::FromText(const char* text, size_t length) {
  // An empty run may come with no bytes at all (an empty buffer's data).
  if (length == 0) return GetEmpty();
  return AdoptRecord(paStringHeap::Get().Intern(text, length));
}

paString paString::FromPermanentText(const char* text, size_t length) {
  return AdoptRecord(paStringHeap::Get().Intern(text, length, /*permanent=*/true));
}

void paString::Release(paStringRecord* record) {
  if (record) paStringHeap::Get().Release(record);
}

void paString::Assign(const paString& other) {
  if (other.m_record == m_record) return;
  AddReference(other.m_record);
  Release(m_record);
  m_record = other.m_record;
}

void paString::MoveAssign(paString& other) {
  if (&other == this) return;
  Release(m_record);
  m_record = other.m_record;
  other.m_record = nullptr;
}

paString* paString::CopyRange(const paString* first, const paString* last, paString* out) {
  for (; first != last; ++first, ++out) out->Assign(*first);
  return out;
}

int32_t paString::Find(int32_t start, const char* needle) const {
  const int32_t length = GetLength();
  if (!needle || !*needle || start < 0 || start >= length) return -1;
  const char* text = GetText();
  const char* found = strstr(text + start, needle);
  return found ? static_cast<int32_t>(found - text) : -1;
}

bool paString::ContainsNoCase(const char* needle) const { return paStrIStr(GetText(), needle) != nullptr; }

bool paString::EndsWith(const char* suffix) const {
  if (!suffix) return false;
  const size_t suffixLength = strlen(suffix);
  const size_t length = static_cast<size_t>(GetLength());
  return suffixLength <= length && memcmp(GetText() + length - suffixLength, suffix, suffixLength) == 0;
}

bool paStringView::Equals(const paString& string) const {
  if (string.IsNull()) return false;
  if (m_record) return m_record == string.GetRecord();
  const char* text = m_text ? m_text : "";
  const char* stored = string.GetText();
  const int32_t length = string.GetLength();
  // Byte by byte: the view's text may be shorter than the record's.
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] == 0 || text[i] != stored[i]) return false;
  }
  return text[length] == 0;
}

paString paStringView::ToString() const {
  if (m_record) {
    paString::AddReference(m_record);
    return paString::AdoptRecord(m_record);
  }
  return paString::FromCString(m_text);
}
