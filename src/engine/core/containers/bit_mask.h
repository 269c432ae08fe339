#pragma once

#include <cstdint>
#include <type_traits>

// A set of flags in one unsigned word of 8, 16, 32 or 64 bits, a plain value
// that scripts build, test and compare (CBitMask8 ... CBitMask64).
//
// Bit numbers wrap rather than fail: the 8-, 16- and 32-bit masks take a bit
// number modulo 32 and the 64-bit mask modulo 64, the shift widths of the
// machine words they were first written for. A bit of the 8- or 16-bit mask
// at or beyond its width is never set and never reads as set.
//
// Integers enter through FromInt: the low W bits for the narrow masks; the
// 64-bit mask takes the low 32 bits sign-extended (a script integer is a
// 32-bit quantity; FromU64 gives it all 64 bits).
template <typename Word>
class CBitMask {
  static_assert(std::is_unsigned_v<Word> && sizeof(Word) <= 8, "an unsigned word of at most 64 bits");

 public:
  static constexpr int32_t kBits = static_cast<int32_t>(sizeof(Word) * 8);
  // Bit numbers are taken modulo this.
  static constexpr int32_t kBitNumberModulus = kBits == 64 ? 64 : 32;

  constexpr CBitMask() = default;
  constexpr explicit CBitMask(Word value) : m_value(value) {}

  static constexpr CBitMask FromInt(int64_t n) {
    if constexpr (kBits == 64) {
      return CBitMask(static_cast<Word>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(n)))));
    } else {
      return CBitMask(static_cast<Word>(static_cast<uint64_t>(n)));
    }
  }
  static constexpr CBitMask FromU64(uint64_t value) { return CBitMask(static_cast<Word>(value)); }

  constexpr Word GetValue() const { return m_value; }
  // The low 32 bits as a signed integer.
  constexpr int32_t ToInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(m_value)); }

  constexpr bool TestBit(int64_t n) const {
    const uint64_t bit = uint64_t{1} << BitNumber(n);
    return (static_cast<uint64_t>(m_value) & bit) != 0;
  }
  constexpr void SetBit(int64_t n) {
    m_value = static_cast<Word>(static_cast<uint64_t>(m_value) | (uint64_t{1} << BitNumber(n)));
  }

  // Equal to an integer when the value equals FromInt of it.
  constexpr bool EqualsInt(int64_t n) const { return m_value == FromInt(n).m_value; }
  constexpr bool operator==(const CBitMask&) const = default;

 private:
  // n mod the modulus, as two's complement wraps it (-1 is the top bit).
  static constexpr uint32_t BitNumber(int64_t n) {
    return static_cast<uint32_t>(static_cast<uint64_t>(n) & static_cast<uint64_t>(kBitNumberModulus - 1));
  }

  Word m_value = 0;
};

using CBitMask8 = CBitMask<uint8_t>;
using CBitMask16 = CBitMask<uint16_t>;
using CBitMask32 = CBitMask<uint32_t>;
using CBitMask64 = CBitMask<uint64_t>;

static_assert(sizeof(CBitMask8) == 1 && sizeof(CBitMask16) == 2 && sizeof(CBitMask32) == 4 &&
                  sizeof(CBitMask64) == 8 && alignof(CBitMask64) == 8,
              "a mask is its word");
