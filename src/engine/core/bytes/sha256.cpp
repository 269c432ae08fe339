#include "engine/core/bytes/sha256.h"

#include <cstring>
#include <utility>

#include "engine/core/malloc/heap.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define DECIDER_SHA256_X86 1
#endif

namespace {

constexpr uint32_t kInitialState[8] = {
    0x6A09E667u, 0xBB67AE85u, 0x3C6EF372u, 0xA54FF53Au,
    0x510E527Fu, 0x9B05688Cu, 0x1F83D9ABu, 0x5BE0CD19u,
};

alignas(64) constexpr uint32_t kRoundConstants[64] = {
    0x428A2F98u, 0x71374491u, 0xB5C0FBCFu, 0xE9B5DBA5u, 0x3956C25Bu, 0x59F111F1u, 0x923F82A4u, 0xAB1C5ED5u,
    0xD807AA98u, 0x12835B01u, 0x243185BEu, 0x550C7DC3u, 0x72BE5D74u, 0x80DEB1FEu, 0x9BDC06A7u, 0xC19BF174u,
    0xE49B69C1u, 0xEFBE4786u, 0x0FC19DC6u, 0x240CA1CCu, 0x2DE92C6Fu, 0x4A7484AAu, 0x5CB0A9DCu, 0x76F988DAu,
    0x983E5152u, 0xA831C66Du, 0xB00327C8u, 0xBF597FC7u, 0xC6E00BF3u, 0xD5A79147u, 0x06CA6351u, 0x14292967u,
    0x27B70A85u, 0x2E1B2138u, 0x4D2C6DFCu, 0x53380D13u, 0x650A7354u, 0x766A0ABBu, 0x81C2C92Eu, 0x92722C85u,
    0xA2BFE8A1u, 0xA81A664Bu, 0xC24B8B70u, 0xC76C51A3u, 0xD192E819u, 0xD6990624u, 0xF40E3585u, 0x106AA070u,
    0x19A4C116u, 0x1E376C08u, 0x2748774Cu, 0x34B0BCB5u, 0x391C0CB3u, 0x4ED8AA4Au, 0x5B9CCA4Fu, 0x682E6FF3u,
    0x748F82EEu, 0x78A5636Fu, 0x84C87814u, 0x8CC70208u, 0x90BEFFFAu, 0xA4506CEBu, 0xBEF9A3F7u, 0xC67178F2u,
};

inline uint32_t RotateRight(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

inline uint32_t LoadBigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

inline void StoreBigEndian32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value >> 24);
  p[1] = static_cast<uint8_t>(value >> 16);
  p[2] = static_cast<uint8_t>(value >> 8);
  p[3] = static_cast<uint8_t>(value);
}

#if DECIDER_SHA256_X86

// One group of four rounds of the SHA-instruction kernel. The message
// schedule lives in four registers used as a ring: group g consumes words
// 4g..4g+3 from message[g % 4] and, on the way, finishes the words of group
// g + 1 and starts those of group g + 3.
template <int Group>
__attribute__((target("sha,sse4.1,ssse3"), always_inline)) inline void ShaRoundGroup(
    __m128i& abef, __m128i& cdgh, __m128i (&message)[4]) {
  constexpr int current = Group % 4;
  constexpr int next = (Group + 1) % 4;
  constexpr int previous = (Group + 3) % 4;
  __m128i words = _mm_add_epi32(
      message[current], _mm_load_si128(reinterpret_cast<const __m128i*>(&kRoundConstants[Group * 4])));
  cdgh = _mm_sha256rnds2_epu32(cdgh, abef, words);
  if constexpr (Group >= 3 && Group <= 14) {
    const __m128i carried = _mm_alignr_epi8(message[current], message[previous], 4);
    message[next] = _mm_sha256msg2_epu32(_mm_add_epi32(message[next], carried), message[current]);
  }
  words = _mm_shuffle_epi32(words, 0x0E);
  abef = _mm_sha256rnds2_epu32(abef, cdgh, words);
  if constexpr (Group >= 1 && Group <= 12) {
    message[previous] = _mm_sha256msg1_epu32(message[previous], message[current]);
  }
}

template <int... Groups>
__attribute__((target("sha,sse4.1,ssse3"), always_inline)) inline void ShaRounds(
    __m128i& abef, __m128i& cdgh, __m128i (&message)[4], std::integer_sequence<int, Groups...>) {
  (ShaRoundGroup<Groups>(abef, cdgh, message), ...);
}

#endif

}  // namespace

namespace paSha256Kernel {

void Portable(uint32_t state[8], const uint8_t* blocks, size_t count) {
  for (; count > 0; --count, blocks += paSha256Context::kBlockBytes) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i) w[i] = LoadBigEndian32(blocks + 4 * i);
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
      const uint32_t sum1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
      const uint32_t choose = (e & f) ^ (~e & g);
      const uint32_t t1 = h + sum1 + choose + kRoundConstants[i] + w[i];
      const uint32_t sum0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
      const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
      const uint32_t t2 = sum0 + majority;
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
  }
}

#if DECIDER_SHA256_X86

__attribute__((target("sha,sse4.1,ssse3"))) void ShaInstructions(uint32_t state[8], const uint8_t* blocks,
                                                                size_t count) {
  // Each 32-bit word of a block is big-endian.
  const __m128i byteSwap = _mm_set_epi64x(0x0C0D0E0F08090A0BLL, 0x0405060700010203LL);

  // The instructions keep the state as (A, B, E, F) and (C, D, G, H).
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

  for (; count > 0; --count, blocks += paSha256Context::kBlockBytes) {
    const __m128i savedAbef = abef;
    const __m128i savedCdgh = cdgh;
    __m128i message[4];
    for (int i = 0; i < 4; ++i) {
      message[i] = _mm_shuffle_epi8(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * i)), byteSwap);
    }
    ShaRounds(abef, cdgh, message, std::make_integer_sequence<int, 16>());
    abef = _mm_add_epi32(abef, savedAbef);
    cdgh = _mm_add_epi32(cdgh, savedCdgh);
  }

  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  dcba = _mm_blend_epi16(feba, dchg, 0xF0);
  hgfe = _mm_alignr_epi8(dchg, feba, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), dcba);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), hgfe);
}

bool HasShaInstructions() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  const bool ssse3 = (ecx & bit_SSSE3) != 0;
  const bool sse41 = (ecx & bit_SSE4_1) != 0;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  const bool sha = (ebx & bit_SHA) != 0;
  return ssse3 && sse41 && sha;
}

#else

void ShaInstructions(uint32_t state[8], const uint8_t* blocks, size_t count) { Portable(state, blocks, count); }

bool HasShaInstructions() { return false; }

#endif

Function Selected() {
  static const Function selected = HasShaInstructions() ? &ShaInstructions : &Portable;
  return selected;
}

}  // namespace paSha256Kernel

bool paSha256Digest::IsDefault() const {
  for (uint8_t byte : m_bytes) {
    if (byte != 0) return false;
  }
  return true;
}

paString paSha256Digest::ToString() const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char text[kBytes * 2 + 1];
  for (size_t i = 0; i < kBytes; ++i) {
    text[2 * i] = kDigits[m_bytes[i] >> 4];
    text[2 * i + 1] = kDigits[m_bytes[i] & 0x0F];
  }
  text[kBytes * 2] = 0;
  return paString::FromText(text, kBytes * 2);
}

bool operator==(const paSha256Digest& a, const paSha256Digest& b) {
  return memcmp(a.m_bytes, b.m_bytes, paSha256Digest::kBytes) == 0;
}

paSha256::paSha256() : m_context(static_cast<paSha256Context*>(paAlloc(sizeof(paSha256Context)))) {
  InitialiseContext(m_context);
}

paSha256::~paSha256() { paHeap::Free(m_context); }

void paSha256::InitialiseContext(paSha256Context* context) {
  memcpy(context->m_state, kInitialState, sizeof(kInitialState));
  context->m_bitCount = 0;
  memset(context->m_buffer, 0, sizeof(context->m_buffer));
}

void paSha256::Transform(paSha256Context* context, const uint8_t* block) {
  paSha256Kernel::Selected()(context->m_state, block, 1);
}

void paSha256::Update(const void* bytes, size_t length) {
  constexpr size_t kBlock = paSha256Context::kBlockBytes;
  paSha256Context* context = m_context;
  const uint8_t* input = static_cast<const uint8_t*>(bytes);
  const size_t buffered = static_cast<size_t>((context->m_bitCount >> 3) % kBlock);

  if (buffered > 0) {
    const size_t room = kBlock - buffered;
    if (length < room) {
      memcpy(context->m_buffer + buffered, input, length);
      context->m_bitCount += uint64_t{length} * 8;
      return;
    }
    memcpy(context->m_buffer + buffered, input, room);
    context->m_bitCount += uint64_t{room} * 8;
    Transform(context, context->m_buffer);
    input += room;
    length -= room;
  }

  const size_t wholeBlocks = length / kBlock;
  if (wholeBlocks > 0) {
    paSha256Kernel::Selected()(context->m_state, input, wholeBlocks);
    context->m_bitCount += uint64_t{wholeBlocks} * kBlock * 8;
    input += wholeBlocks * kBlock;
    length -= wholeBlocks * kBlock;
  }

  if (length > 0) {
    memcpy(context->m_buffer, input, length);
    context->m_bitCount += uint64_t{length} * 8;
  }
}

void paSha256::Finalise(paSha256Digest* destination) {
  constexpr size_t kBlock = paSha256Context::kBlockBytes;
  constexpr size_t kLengthOffset = kBlock - 8;
  paSha256Context* context = m_context;
  if (destination) {
    const size_t used = static_cast<size_t>((context->m_bitCount >> 3) % kBlock);
    context->m_buffer[used] = 0x80;
    if (used + 1 > kLengthOffset) {
      memset(context->m_buffer + used + 1, 0, kBlock - used - 1);
      Transform(context, context->m_buffer);
      memset(context->m_buffer, 0, kLengthOffset);
    } else {
      memset(context->m_buffer + used + 1, 0, kLengthOffset - used - 1);
    }
    const uint64_t bits = context->m_bitCount;
    StoreBigEndian32(context->m_buffer + kLengthOffset, static_cast<uint32_t>(bits >> 32));
    StoreBigEndian32(context->m_buffer + kLengthOffset + 4, static_cast<uint32_t>(bits));
    Transform(context, context->m_buffer);
    for (int i = 0; i < 8; ++i) StoreBigEndian32(destination->m_bytes + 4 * i, context->m_state[i]);
  }
  memset(context, 0, sizeof(*context));
}
