#pragma once

#include <cstddef>
#include <cstdint>

// The engine's two 32-bit name hashes. Hash values are stored in data files and
// compared with hashes the scripts compute, so every detail is part of the
// format.
//
// FNV-1a (offset basis 0x811C9DC5, prime 16777619) takes each byte as a signed
// 8-bit value, sign-extended before the XOR: plain ASCII hashes as in the
// published form; bytes from 0x80 do not. The folded forms add 32 to A to Z
// only.

inline constexpr uint32_t kFnvOffsetBasis = 0x811C9DC5u;
inline constexpr uint32_t kFnvPrime = 16777619u;

// FNV-1a step over one byte, taken signed.
constexpr uint32_t paFnvStep(uint32_t hash, char byte) {
  return (hash ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(byte)))) * kFnvPrime;
}

constexpr char paFoldAsciiUpper(char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : byte; }

// FNV-1a of a zero-terminated text, case kept.
constexpr uint32_t paFnvHashString(const char* text) {
  uint32_t hash = kFnvOffsetBasis;
  for (; *text; ++text) hash = paFnvStep(hash, *text);
  return hash;
}

// FNV-1a continued from `hash` over the folded bytes of a zero-terminated text.
constexpr uint32_t paFnvHashStringLowerSeeded(const char* text, uint32_t hash) {
  for (; *text; ++text) hash = paFnvStep(hash, paFoldAsciiUpper(*text));
  return hash;
}

// FNV-1a with A to Z folded to lower case.
constexpr uint32_t paFnvHashStringLower(const char* text) {
  return paFnvHashStringLowerSeeded(text, kFnvOffsetBasis);
}

// FNV-1a over `length` bytes, case kept (bytes taken signed, as above).
constexpr uint32_t paFnvHashBytes(const void* data, size_t length, uint32_t hash = kFnvOffsetBasis) {
  const char* bytes = static_cast<const char*>(data);
  for (size_t i = 0; i < length; ++i) hash = paFnvStep(hash, bytes[i]);
  return hash;
}

// FNV-1a over the four bytes of a value, least significant first, each taken
// unsigned (the scripts' "fnvHashU32").
constexpr uint32_t paFnvHashU32(uint32_t value) {
  uint32_t hash = kFnvOffsetBasis;
  for (int i = 0; i < 4; ++i) hash = (hash ^ ((value >> (8 * i)) & 0xFF)) * kFnvPrime;
  return hash;
}

// MurmurHash2 (multiplier 0x5BD1E995, shift 24) with the seed 0xDEADBEEF.
uint32_t paMurmurHash2(const void* data, size_t length);
