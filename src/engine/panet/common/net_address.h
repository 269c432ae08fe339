#pragma once

#include <cstdint>

#include "engine/core/text/string.h"

struct sockaddr;

// A socket address in the system's 128-byte address storage. Only the IPv4
// layout is ever filled: family, port and address in network byte order, the
// rest zero. A new address is IPv4, any local address (0.0.0.0), port 0.
//
//   paNetAddress address;
//   if (address.FromString("127.0.0.1:10000")) ...   // dotted IPv4 and a port
//   address.SetIPv4(paNetAddress::kLoopback, 10001);
//   paString text = address.ToString();               // "127.0.0.1:10001"
class paNetAddress {
 public:
  static constexpr uint16_t kFamilyIPv4 = 2;
  static constexpr uint32_t kAnyAddress = 0;              // 0.0.0.0, host order
  static constexpr uint32_t kLoopback = 0x7F000001u;      // 127.0.0.1, host order
  static constexpr int32_t kStorageBytes = 128;

  paNetAddress();

  // Parses a dotted IPv4 address, optionally followed by ':' and a decimal
  // port (0 when absent), and fills the address. Any other text, bracketed
  // IPv6 texts included, answers false and leaves the address all zero
  // (family 0). Octets above 255 and ports above 65535 are refused.
  [[nodiscard]] bool FromString(const char* text);
  // "%d.%d.%d.%d:%d"; the port printed is 0 for a family other than IPv4.
  paString ToString() const;

  // IPv4 with the address and port given in host order.
  void SetIPv4(uint32_t address, uint16_t port);
  void SetPort(uint16_t port);

  uint16_t GetFamily() const;
  // Host order.
  uint16_t GetPort() const;
  uint32_t GetIPv4() const;
  bool IsIPv4() const { return GetFamily() == kFamilyIPv4; }

  // What the socket calls take: the storage and the length that goes with
  // the family (16 for IPv4, else 0).
  const sockaddr* GetSockAddr() const;
  sockaddr* GetSockAddr();
  uint32_t GetSockAddrLength() const;

 private:
  alignas(8) uint8_t m_storage[kStorageBytes];
};
