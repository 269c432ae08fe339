#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/text/string_record.h"

// An 8-byte handle to an interned, immutable, reference-counted text. Equal
// texts share one record, so two handles are equal exactly when they hold the
// same record, and the record's stored hash serves every string-keyed map.
//
// A handle may be null (paString(nullptr), Reset, or the free slots of
// name-keyed containers); a default-constructed handle holds the shared empty
// string, as most producers hand out.
class paString {
 public:
  // The hash the table stores: paMurmurHash2 of at most the first 128 bytes.
  static constexpr size_t kHashedBytes = paStringRecord::kHashedBytes;
  static uint32_t HashText(const char* text, size_t length) { return paStringRecord::HashText(text, length); }

  // The empty string (one more reference).
  paString();
  // The null handle.
  constexpr paString(std::nullptr_t) : m_record(nullptr) {}
  paString(const paString& other) : m_record(other.m_record) { AddReference(m_record); }
  paString(paString&& other) noexcept : m_record(other.m_record) { other.m_record = nullptr; }
  ~paString() { Release(m_record); }

  paString& operator=(const paString& other) {
    Assign(other);
    return *this;
  }
  paString& operator=(paString&& other) noexcept {
    MoveAssign(other);
    return *this;
  }

  static paString GetEmpty();
  // Interns a zero-terminated text; null gives the empty string.
  static paString FromCString(const char* text);
  // Interns `length` bytes (which need not be zero-terminated).
  static paString FromText(const char* text, size_t length);
  // The same, marked permanent: the record stays until the process ends.
  static paString FromPermanentText(const char* text, size_t length);
  // (A fixed string's text is interned by paFixedStringBase::ToString, and a
  // lower-case form by paInternLowerCase, beside the fixed string.)
  // Takes over a reference the caller already holds on `record`.
  static paString AdoptRecord(paStringRecord* record) {
    paString handle(nullptr);
    handle.m_record = record;
    return handle;
  }

  // Drops one reference to a record (null does nothing); the last reference
  // to a record that is not permanent frees it.
  static void Release(paStringRecord* record);
  // A lone atomic increment: only a holder of a reference may add one.
  static void AddReference(paStringRecord* record) {
    if (record) record->m_referenceCount.fetch_add(1, std::memory_order_relaxed);
  }

  // Releases the record and leaves the handle null.
  void Reset() {
    Release(m_record);
    m_record = nullptr;
  }
  // Copy; nothing happens when both handles hold the same record.
  void Assign(const paString& other);
  // Releases the old record, takes the other's and leaves the other null.
  void MoveAssign(paString& other);
  // Element-by-element assignment of [first, last) to out, as std::copy.
  static paString* CopyRange(const paString* first, const paString* last, paString* out);

  bool IsNull() const { return m_record == nullptr; }
  bool IsEmpty() const { return !m_record || m_record->GetLength() == 0; }
  // The text; the null handle reads as the empty text.
  const char* GetText() const { return m_record ? m_record->m_text : ""; }
  const char* c_str() const { return GetText(); }
  int32_t GetLength() const { return m_record ? m_record->GetLength() : 0; }
  // The stored hash; the null handle has the hash of the empty text.
  uint32_t GetHash() const { return m_record ? m_record->m_hash : HashText("", 0); }
  bool IsPermanent() const { return m_record && m_record->IsPermanent(); }
  int32_t GetReferenceCount() const {
    return m_record ? m_record->m_referenceCount.load(std::memory_order_relaxed) : 0;
  }
  paStringRecord* GetRecord() const { return m_record; }

  // Byte index of the first occurrence of `needle` at or after `start`,
  // case-sensitive; -1 when none, or when the rest of the text or the needle
  // is empty.
  int32_t Find(int32_t start, const char* needle) const;
  // Whether the ASCII-folded search finds `needle`.
  bool ContainsNoCase(const char* needle) const;
  // Whether the text ends with `suffix`; null never matches, empty always does.
  bool EndsWith(const char* suffix) const;

  friend bool operator==(const paString& a, const paString& b) { return a.m_record == b.m_record; }

 private:
  paStringRecord* m_record;
};

static_assert(sizeof(paString) == 8, "a string is one pointer");

// Carries either a zero-terminated text or an interned string into functions
// and lookups without interning. The record, when present, takes precedence.
class paStringView {
 public:
  constexpr paStringView() = default;
  constexpr paStringView(const char* text) : m_text(text) {}
  paStringView(const paString& string) : m_record(string.GetRecord()) {}

  bool HasRecord() const { return m_record != nullptr; }
  paStringRecord* GetRecord() const { return m_record; }
  // The text, "" when the view holds nothing.
  const char* GetText() const { return m_record ? m_record->m_text : (m_text ? m_text : ""); }
  size_t GetLength() const {
    return m_record ? static_cast<size_t>(m_record->GetLength()) : (m_text ? strlen(m_text) : 0);
  }
  // The record's stored hash, else the string hash of the text.
  uint32_t GetHash() const {
    return m_record ? m_record->m_hash : paString::HashText(GetText(), GetLength());
  }
  // Whether the view holds the same text as `string` (a record by identity).
  bool Equals(const paString& string) const;
  // One reference: the held record, else the interned text, else the empty
  // string.
  paString ToString() const;

 private:
  const char* m_text = nullptr;
  paStringRecord* m_record = nullptr;
};
