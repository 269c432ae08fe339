#include <gtest/gtest.h>

#include <cstdint>

#include "runtime_values_fixture.h"

namespace {

using BitMaskTest = RuntimeValuesTest;

TEST_F(BitMaskTest, EightBitMask) {
  ExpectTexts({
      {"CBitMask8():getMask()", "0"},
      {"CBitMask8.fromInt(-1):getMask()", "255"},
      {"CBitMask8.fromInt(-1):toInt()", "255"},
      {"CBitMask8.fromInt(300):getMask()", "44"},
      // Bit 9 is beyond 8 bits: nothing is set, and it never reads as set.
      {"local m = CBitMask8.fromInt(1) m:setBit(9) return m:getMask()", "1"},
      {"CBitMask8.fromInt(-1):testBit(9)", "false"},
      // Bit numbers are taken modulo 32: 39 is bit 7, -1 is bit 31.
      {"local m = CBitMask8() m:setBit(39) return m:getMask()", "128"},
      {"local m = CBitMask8() m:setBit(-1) return m:getMask()", "0"},
      {"CBitMask8.fromInt(128):testBit(7)", "true"},
      {"CBitMask8.fromInt(128):testBit(39)", "true"},
      {"CBitMask8.fromInt(128):testBit(6)", "false"},
      // A mask equals the numbers whose low 8 bits are its value.
      {"CBitMask8.fromInt(255):__eq(-1)", "true"},
      {"CBitMask8.fromInt(255):__eq(255)", "true"},
      {"CBitMask8.fromInt(255):__eq(511)", "true"},
      {"CBitMask8.fromInt(255):__eq(254)", "false"},
      {"CBitMask8.fromInt(3) == CBitMask8.fromInt(259)", "true"},
      {"CBitMask8.fromInt(3) == CBitMask8.fromInt(2)", "false"},
  });
}

TEST_F(BitMaskTest, SixteenBitMask) {
  ExpectTexts({
      {"CBitMask16.fromInt(70000):getMask()", "4464"},
      {"CBitMask16.fromInt(-1):toInt()", "65535"},
      {"local m = CBitMask16() m:setBit(15) return m:getMask()", "32768"},
      {"local m = CBitMask16() m:setBit(16) m:setBit(31) return m:getMask()", "0"},
      {"local m = CBitMask16() m:setBit(33) return m:getMask()", "2"},
      {"CBitMask16.fromInt(32768):testBit(47)", "true"},
      {"CBitMask16.fromInt(-1):testBit(16)", "false"},
      {"CBitMask16.fromInt(65535):__eq(-1)", "true"},
      {"CBitMask16.fromInt(4464):__eq(70000)", "true"},
  });
}

TEST_F(BitMaskTest, ThirtyTwoBitMask) {
  ExpectTexts({
      {"CBitMask32.fromInt(-1):getMask()", "4294967295"},
      {"CBitMask32.fromInt(-1):toInt()", "-1"},
      {"CBitMask32.fromInt(4294967296 + 5):getMask()", "5"},
      {"local m = CBitMask32() m:setBit(31) return m:getMask()", "2147483648"},
      {"local m = CBitMask32() m:setBit(31) return m:toInt()", "-2147483648"},
      {"local m = CBitMask32() m:setBit(-1) return m:toInt()", "-2147483648"},
      {"local m = CBitMask32() m:setBit(32) return m:getMask()", "1"},
      {"CBitMask32.fromInt(2):testBit(33)", "true"},
      {"CBitMask32.fromInt(-1):__eq(4294967295)", "true"},
      {"CBitMask32.fromInt(-1):__eq(-1)", "true"},
      {"CBitMask32.fromInt(7):__eq(CBitMask32.fromInt(7))", "true"},
  });
}

TEST_F(BitMaskTest, SixtyFourBitMask) {
  ExpectTexts({
      // fromInt sign-extends the low 32 bits; fromU64 takes all 64.
      {"tostring(CBitMask64.fromInt(-1):getMask())", "-1"},
      {"tostring(CBitMask64.fromInt(4294967295):getMask())", "-1"},
      {"tostring(CBitMask64.fromInt(4294967296):getMask())", "0"},
      {"CBitMask64.fromInt(-1):toInt()", "-1"},
      {"tostring(CBitMask64.fromU64(LargeInt.FromNumber(4294967296)):getMask())", "4294967296"},
      {"CBitMask64.fromU64(LargeInt.FromNumber(4294967296)):toInt()", "0"},
      {"CBitMask64.fromU64(LargeInt.FromNumber(4294967296)):testBit(32)", "true"},
      {"CBitMask64.fromU64(LargeInt.FromNumber(4294967296)):testBit(0)", "false"},
      // Bit numbers are taken modulo 64: 64 tests bit 0, 70 sets bit 6.
      {"CBitMask64.fromInt(1):testBit(64)", "true"},
      {"local m = CBitMask64() m:setBit(70) return tostring(m:getMask())", "64"},
      {"local m = CBitMask64() m:setBit(63) return tostring(m:getMask()) .. ',' .. m:toInt()",
       "-9223372036854775808,0"},
      {"CBitMask64.fromInt(-1):__eq(-1)", "true"},
      {"CBitMask64.fromInt(-1):__eq(4294967295)", "true"},
      {"CBitMask64.fromU64(LargeInt.FromNumber(4294967295)):__eq(-1)", "false"},
      {"CBitMask64.fromU64(LargeInt.FromNumber(5)) == CBitMask64.fromInt(5)", "true"},
  });
}

TEST_F(BitMaskTest, MasksAreCopiedValues) {
  // A pushed mask is a copy: setting a bit of one leaves the other alone.
  EXPECT_TRUE(Returns("local a = CBitMask32.fromInt(1) local b = CBitMask32.fromInt(a:getMask())"
                      " b:setBit(4) return a:getMask(), b:getMask(), a:setBit(2)",
                      {1, 17}));
}

TEST_F(BitMaskTest, WrongArgumentsRaise) {
  ExpectErrors({
      {"CBitMask32.fromInt(1.5)", "expected an integer"},
      {"CBitMask32.fromInt(2^64)", "expected an integer"},
      {"CBitMask32.fromInt('x')", "number expected"},
      {"CBitMask8():setBit(0.5)", "expected an integer"},
      {"CBitMask8():testBit(0/0)", "expected an integer"},
      {"CBitMask64():testBit()", "number expected"},
      {"CBitMask8():__eq(0.25)", "expected an integer"},
      // A mask of another width is not this class's.
      {"CBitMask8():__eq(CBitMask16())", "CBitMask8"},
      {"CBitMask16.getMask(CBitMask32())", "CBitMask16"},
      {"CBitMask64.fromU64(5)", "LargeInt"},
  });
}

}  // namespace
