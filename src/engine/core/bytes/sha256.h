#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/text/string.h"

// SHA-256 (FIPS 180-4) digests: the online layer derives its hashed user
// identifiers with the hasher, and scripts see digests as values.

// A 32-byte digest in the standard byte order (the eight state words, each
// big-endian). All zero is the default value: no digest.
struct paSha256Digest {
  static constexpr size_t kBytes = 32;

  uint8_t m_bytes[kBytes] = {};

  bool IsDefault() const;
  // 64 upper-case hexadecimal digits, interned.
  paString ToString() const;

  friend bool operator==(const paSha256Digest& a, const paSha256Digest& b);
};

// The running state of one message. It lives in the "Global" heap and is
// owned by its hasher.
struct paSha256Context {
  static constexpr size_t kBlockBytes = 64;

  uint32_t m_state[8];
  uint64_t m_bitCount;  // bits hashed so far
  uint8_t m_buffer[kBlockBytes];
};

// Hashes one message: any number of updates, one finalise, then delete. The
// context is zeroed by Finalise and must not be used for another message.
class paSha256 {
 public:
  // Takes a context from the "Global" heap, set to the initial hash values.
  paSha256();
  // Frees the context.
  virtual ~paSha256();
  paSha256(const paSha256&) = delete;
  paSha256& operator=(const paSha256&) = delete;

  // Appends `length` bytes to the message; 0 does nothing.
  virtual void Update(const void* bytes, size_t length);
  // Pads the message and writes the digest when `destination` is given, then
  // zeroes the whole context either way.
  virtual void Finalise(paSha256Digest* destination);

  // The compression function over one 64-byte block.
  static void Transform(paSha256Context* context, const uint8_t* block);

  // Sets a context to the start of a new message.
  static void InitialiseContext(paSha256Context* context);

  const paSha256Context* GetContext() const { return m_context; }

 private:
  paSha256Context* m_context;
};

// The block kernels behind Transform. The processor's SHA instructions are
// used when it has them; the portable kernel serves everywhere else.
namespace paSha256Kernel {

// Runs the compression function over `count` consecutive 64-byte blocks.
using Function = void (*)(uint32_t state[8], const uint8_t* blocks, size_t count);

void Portable(uint32_t state[8], const uint8_t* blocks, size_t count);
// Only on a processor for which HasShaInstructions() is true.
void ShaInstructions(uint32_t state[8], const uint8_t* blocks, size_t count);
bool HasShaInstructions();

// The kernel every hasher uses, chosen once.
Function Selected();

}  // namespace paSha256Kernel
