#pragma once

#include <cstdint>

// A player's id on the online platform (a Steam id, a platform account id):
// the 64-bit id and whether it was ever set. The online sessions and the
// social layer keep it per user; the error codes' support codes read it.
struct paNetUserId {
  // Room for the decimal form of any 64-bit id and for the invalid mark.
  static constexpr int32_t kTextCapacity = 64;

  uint64_t m_id = 0;
  bool m_valid = false;

  // The decimal form of the id, or "<INVALID ID>" when it is not valid.
  void ToString(char (&text)[kTextCapacity]) const;

  friend constexpr bool operator==(const paNetUserId& a, const paNetUserId& b) = default;
};
