#pragma once

#include <cstdint>

#include "engine/core/runtime/uuid.h"

// Makes version-1 ids: the UTC time in 100-ns intervals since 1582-10-15, a
// clock sequence and a node. The clock sequence and the node are random, and
// the node carries the multicast bit, the standard's mark of a node that is
// not a hardware address: ids from different runs and different generators
// do not repeat, and no id reveals the machine. One generator serves one
// thread at a time.
class paUuidGenerator {
 public:
  // Draws the clock sequence and the node from the system's random source.
  // Should the source fail, the generator stays uninitialised and makes only
  // the invalid id.
  paUuidGenerator();

  // A new id; within one generator an id whose time does not pass the last
  // one's takes the next clock sequence (within its 14 bits).
  paUuid Generate();

  bool IsInitialised() const { return m_initialised; }

  // The 100-ns intervals from 1582-10-15 (the standard's epoch) to 1970-01-01.
  static constexpr uint64_t kEpochOffset = 0x01B21DD213814000ull;

 private:
  void NextClockSequence();

  // Bytes 0 to 7 of every id: the clock sequence with the variant, then the
  // node.
  uint64_t m_nodeWord = 0;
  int64_t m_lastTimestamp = 0;
  bool m_initialised = false;
};
