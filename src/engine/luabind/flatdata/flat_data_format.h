#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// The layout of flat script data, shared by the engine's readers and the
// writer in tools/flatdata so that both agree word for word.
//
// Main block (32-bit little-endian words, byte offsets from its start):
//   word 0      cleared once the block is fixed up (its stored value unread)
//   word 1      size hint: the object cache gets (word 1 - 1) array slots
//   word 2      offset of the names table
//   word 3 + i  offset of object i (object 0 is the root table)
//
// Value words:
//   0                       nil
//   bit 0 set               single (clear bit 0)
//   low bits 10             integer (arithmetic shift right by 2)
//   lowest set bit 2        reference: p = word >> 3; a string at offset p
//                           when p is at or past the names table, else object p
//   lowest set bit 3        string at offset word >> 3 (an odd offset)
//   lowest set bit 13       enum value: category bits 23-31, value bits 14-22
//   0x40000000/0xC0000000   false/true
//
// Objects start with a header word: bits 0-1 0 a table (bits 17-31 array
// count A, bits 2-16 pair count H, then A value words and H {key, value}
// pairs ordered by the key as unsigned), 2 a quaternion (4 words), 3 a range
// (2 words), 1 a vector whose second word's bits 0-1 give 0 vec2, 1 vec3,
// 2 vec4. Tagged components keep their upper 30 bits.
//
// Names table: a table header with only pairs {MurmurHash2 of the name, the
// name's string word}, ordered by hash; the strings region starts there.
namespace paFlatData {

inline constexpr uint32_t kNoKey = 0x80000000u;
inline constexpr uint32_t kFalseWord = 0x40000000u;
inline constexpr uint32_t kTrueWord = 0xC0000000u;
inline constexpr uint32_t kRootWord = 4;  // a reference to object 0
inline constexpr uint32_t kHeaderBytes = 12;
inline constexpr uint32_t kObjectTableOffset = 12;
inline constexpr uint32_t kEnumFieldMax = 511;

// The kinds a value word or an object decodes to.
enum class paFlatKind : uint8_t { Nil, Single, Integer, String, Enum, Boolean, Object, Invalid };
enum class paFlatObjectKind : uint8_t { Table, Quat, Range, Vec2, Vec3, Vec4, Invalid };

// The vector results of the initialisation block: kind g (bits 2-3 of the
// flags) and size selector k (bits 0-1); k * 4 + 8 bytes are written.
enum class paFlatVectorKind : uint8_t { Vec2, Vec3, Vec4, Quat, Range, Invalid };
struct paFlatVectorTag {
  uint32_t g;
  uint32_t k;
};
constexpr paFlatVectorTag VectorTag(paFlatVectorKind kind) {
  switch (kind) {
    case paFlatVectorKind::Vec2: return {1, 0};
    case paFlatVectorKind::Vec3: return {1, 1};
    case paFlatVectorKind::Vec4: return {1, 2};
    case paFlatVectorKind::Quat: return {2, 2};
    case paFlatVectorKind::Range: return {3, 0};
    default: return {0, 3};
  }
}
constexpr paFlatVectorKind VectorKindOfFlags(uint32_t flags) {
  const uint32_t g = (flags >> 2) & 3, k = flags & 3;
  if (g == 1 && k <= 2) return static_cast<paFlatVectorKind>(k);
  if (g == 2 && k == 2) return paFlatVectorKind::Quat;
  if (g == 3 && k == 0) return paFlatVectorKind::Range;
  return paFlatVectorKind::Invalid;
}
constexpr uint32_t VectorBytes(paFlatVectorKind kind) { return VectorTag(kind).k * 4 + 8; }

// The words of a vector object (and of a vector result written by the
// fix-up) from its components: word 0 carries g in its low bits, a vector's
// word 1 carries k; the other components are kept whole.
inline void EncodeVector(paFlatVectorKind kind, const float (&c)[4], uint32_t (&words)[4]) {
  const paFlatVectorTag tag = VectorTag(kind);
  for (int i = 0; i < 4; ++i) words[i] = std::bit_cast<uint32_t>(c[i]);
  words[0] = (words[0] & ~3u) | tag.g;
  if (tag.g == 1) words[1] = (words[1] & ~3u) | tag.k;
}

// Words are read and written through memcpy: blocks from files need not
// keep the alignment the heap gives them (the fuzz target feeds any bytes).
inline uint32_t ReadWord(const uint8_t* at) {
  uint32_t word;
  memcpy(&word, at, sizeof(word));
  return word;
}
inline void WriteWord(uint8_t* at, uint32_t word) { memcpy(at, &word, sizeof(word)); }

constexpr paFlatKind KindOfWord(uint32_t word) {
  if (word == 0) return paFlatKind::Nil;
  switch (std::countr_zero(word)) {
    case 0: return paFlatKind::Single;
    case 1: return paFlatKind::Integer;
    case 2: return paFlatKind::Object;  // or a string past the names table
    case 3: return paFlatKind::String;
    case 13: return paFlatKind::Enum;
    case 30: return paFlatKind::Boolean;
    default: return paFlatKind::Invalid;
  }
}

constexpr uint32_t IntegerWord(int32_t value) { return (static_cast<uint32_t>(value) << 2) | 2u; }
constexpr int32_t IntegerOfWord(uint32_t word) { return static_cast<int32_t>(word) >> 2; }
constexpr uint32_t SingleWord(float value) { return std::bit_cast<uint32_t>(value) | 1u; }
constexpr float SingleOfWord(uint32_t word) { return std::bit_cast<float>(word & ~1u); }
// A string word's offset is odd: its bit 0 is the word's bit 3, the lowest
// set bit that marks a string.
constexpr uint32_t StringWord(uint32_t oddOffset) { return oddOffset << 3; }
constexpr uint32_t ReferenceWord(uint32_t number) { return (number << 3) | 4u; }
constexpr uint32_t EnumWord(uint32_t category, uint32_t value) { return (((category << 9) | value) << 14) | 0x2000u; }
constexpr uint32_t EnumCategoryOfWord(uint32_t word) { return word >> 23; }
constexpr uint32_t EnumValueOfWord(uint32_t word) { return (word >> 14) & 0x1FF; }

// Table and names-table headers.
constexpr uint32_t TableHeader(uint32_t arrayCount, uint32_t pairCount) {
  return (arrayCount << 17) | ((pairCount & 0x7FFF) << 2);
}
constexpr uint32_t ArrayCountOfHeader(uint32_t header) { return header >> 17; }
constexpr uint32_t PairCountOfHeader(uint32_t header) { return (header >> 2) & 0x7FFF; }
inline constexpr uint32_t kMaxTableCount = 0x7FFF;

// The object kind of a header and (for vectors) its second word.
constexpr paFlatObjectKind ObjectKind(uint32_t header, uint32_t second) {
  switch (header & 3) {
    case 0: return paFlatObjectKind::Table;
    case 2: return paFlatObjectKind::Quat;
    case 3: return paFlatObjectKind::Range;
    default:
      switch (second & 3) {
        case 0: return paFlatObjectKind::Vec2;
        case 1: return paFlatObjectKind::Vec3;
        case 2: return paFlatObjectKind::Vec4;
        default: return paFlatObjectKind::Invalid;
      }
  }
}
// The bytes of a non-table object.
constexpr uint32_t ObjectBytes(paFlatObjectKind kind) {
  switch (kind) {
    case paFlatObjectKind::Range:
    case paFlatObjectKind::Vec2: return 8;
    case paFlatObjectKind::Vec3: return 12;
    case paFlatObjectKind::Quat:
    case paFlatObjectKind::Vec4: return 16;
    default: return 4;
  }
}

}  // namespace paFlatData
