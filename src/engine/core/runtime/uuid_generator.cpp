#include "engine/core/runtime/uuid_generator.h"

#include <sys/random.h>

#include <cerrno>
#include <ctime>

namespace {

constexpr uint16_t kClockSequenceMask = 0x3FFF;
constexpr uint8_t kVariantMask = 0xC0;
constexpr uint8_t kVariantBits = 0x80;
constexpr uint8_t kMulticastBit = 0x01;
constexpr uint16_t kVersion1 = 0x1000;

// Fills `bytes` from the system's random source; false when it fails.
bool ReadRandom(uint8_t* bytes, size_t count) {
  size_t filled = 0;
  while (filled < count) {
    const ssize_t got = getrandom(bytes + filled, count - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<size_t>(got);
  }
  return true;
}

// The UTC time in 100-ns intervals since the standard's epoch.
int64_t CurrentTimestamp() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const uint64_t intervals = static_cast<uint64_t>(now.tv_sec) * 10'000'000ull + static_cast<uint64_t>(now.tv_nsec) / 100;
  return static_cast<int64_t>(intervals + paUuidGenerator::kEpochOffset);
}

uint16_t ReadClockSequence(uint64_t nodeWord) {
  const uint16_t high = static_cast<uint16_t>(nodeWord & 0xFF);
  const uint16_t low = static_cast<uint16_t>((nodeWord >> 8) & 0xFF);
  return static_cast<uint16_t>(((high << 8) | low) & kClockSequenceMask);
}

// Bytes 0-1 of the word: the sequence big-endian under the variant bits 1 0.
uint64_t WithClockSequence(uint64_t nodeWord, uint16_t sequence) {
  const uint8_t high = static_cast<uint8_t>(((sequence >> 8) & ~kVariantMask) | kVariantBits);
  const uint8_t low = static_cast<uint8_t>(sequence & 0xFF);
  return (nodeWord & ~0xFFFFull) | high | (static_cast<uint64_t>(low) << 8);
}

}  // namespace

paUuidGenerator::paUuidGenerator() {
  uint8_t bytes[8];
  if (!ReadRandom(bytes, sizeof(bytes))) return;
  // Byte 2 is the node's first octet, whose lowest bit is the multicast bit.
  bytes[2] |= kMulticastBit;
  uint64_t word = 0;
  for (int32_t index = 7; index >= 0; --index) word = (word << 8) | bytes[index];
  const uint16_t sequence = static_cast<uint16_t>(((bytes[0] << 8) | bytes[1]) & kClockSequenceMask);
  m_nodeWord = WithClockSequence(word, sequence);
  m_initialised = true;
}

void paUuidGenerator::NextClockSequence() {
  const uint16_t next = static_cast<uint16_t>((ReadClockSequence(m_nodeWord) + 1) & kClockSequenceMask);
  m_nodeWord = WithClockSequence(m_nodeWord, next);
}

paUuid paUuidGenerator::Generate() {
  if (!m_initialised) return paUuid::Invalid();
  const int64_t timestamp = CurrentTimestamp();
  if (timestamp <= m_lastTimestamp) NextClockSequence();
  m_lastTimestamp = timestamp;

  const uint64_t t = static_cast<uint64_t>(timestamp);
  const uint32_t timeLow = static_cast<uint32_t>(t);
  const uint16_t timeMid = static_cast<uint16_t>(t >> 32);
  const uint16_t timeHigh = static_cast<uint16_t>(((t >> 48) & 0x0FFF) | kVersion1);

  // Bytes 8 to 15, each field big-endian, gathered little-endian into m_high.
  const uint8_t high[8] = {static_cast<uint8_t>(timeLow >> 24), static_cast<uint8_t>(timeLow >> 16),
                           static_cast<uint8_t>(timeLow >> 8),  static_cast<uint8_t>(timeLow),
                           static_cast<uint8_t>(timeMid >> 8),  static_cast<uint8_t>(timeMid),
                           static_cast<uint8_t>(timeHigh >> 8), static_cast<uint8_t>(timeHigh)};
  paUuid id;
  id.m_low = m_nodeWord;
  for (int32_t index = 7; index >= 0; --index) id.m_high = (id.m_high << 8) | high[index];
  return id;
}
