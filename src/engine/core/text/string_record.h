#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// One interned text. Records live in the string table (paStringHeap) and are
// never moved, so a text pointer stays valid while a reference is held. The
// record sits below both the table and the handle (paString), so each of them
// can name it without the other.
struct paStringRecord {
  static constexpr uint32_t kPermanentBit = 0x80000000u;
  static constexpr uint32_t kLengthMask = 0x7FFFFFFFu;
  // The stored hash covers at most this many leading bytes.
  static constexpr size_t kHashedBytes = 128;

  paStringRecord* m_next;   // next record in the bucket chain
  paStringRecord** m_link;  // the link that points here, for unlinking in constant time
  std::atomic<int32_t> m_referenceCount;
  uint32_t m_hash;                 // paMurmurHash2 of the first min(length, 128) bytes
  uint32_t m_lengthAndPermanence;  // bits 0-30 length, bit 31 permanent
  char m_text[1];                  // length bytes and a terminating zero

  // The hash a record of that text stores: paMurmurHash2 of at most the
  // first kHashedBytes bytes.
  static uint32_t HashText(const char* text, size_t length);

  int32_t GetLength() const { return static_cast<int32_t>(m_lengthAndPermanence & kLengthMask); }
  bool IsPermanent() const { return (m_lengthAndPermanence & kPermanentBit) != 0; }
};
