#pragma once

#include <cstdint>

// Simple one-to-one case mapping for the pages of the Basic Multilingual
// Plane the game's text uses: Latin, Greek, Cyrillic, Armenian, Georgian,
// Latin Extended Additional, Greek Extended, the enclosed (circled) letters and
// the full-width forms. Every other code point maps to itself.
//
// Each table has one page per covered high byte, 256 results each, filled
// once on first use (thread-safe) and never freed.
class paUnicodeCaseTable {
 public:
  static constexpr int32_t kPageCount = 11;
  static constexpr int32_t kSelectUpper = 1;

  struct Page {
    uint16_t m_highByte;
    uint16_t m_results[256];
  };

  // The to-upper table for selector 1, the to-lower table for any other.
  static const paUnicodeCaseTable& Get(int32_t selector);
  static const paUnicodeCaseTable& Upper() { return Get(kSelectUpper); }
  static const paUnicodeCaseTable& Lower() { return Get(0); }

  // The mapped code point; the code point itself when no page covers it.
  uint32_t Map(uint32_t codePoint) const;

  // Only the table builder makes tables.
  struct Pair {
    uint8_t m_lowByte;
    uint16_t m_result;
  };
  struct PageSource {
    uint16_t m_highByte;
    const Pair* m_pairs;
    int32_t m_count;
  };
  explicit paUnicodeCaseTable(const PageSource (&sources)[kPageCount]);

 private:
  Page m_pages[kPageCount];
};

inline uint32_t paToUpperCodePoint(uint32_t codePoint) { return paUnicodeCaseTable::Upper().Map(codePoint); }
inline uint32_t paToLowerCodePoint(uint32_t codePoint) { return paUnicodeCaseTable::Lower().Map(codePoint); }
