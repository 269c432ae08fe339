#include "engine/panet/common/net_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

static_assert(sizeof(sockaddr_storage) == paNetAddress::kStorageBytes, "the address is the system's storage");
static_assert(AF_INET == paNetAddress::kFamilyIPv4, "IPv4 is family 2");

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the bracketed IPv6 form: up to eight groups of at most four hex digits
// (each optionally after "0x"), separated by ':' and closed by ']'. The form
// is recognised only to be refused, so nothing is kept.
void SkipIPv6(const char* text) {
  const char* p = text + 1;
  for (int32_t group = 0; group < 8 && *p && *p != ']'; ++group) {
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    for (int32_t digit = 0; digit < 4 && ((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f') ||
                                          (*p >= 'A' && *p <= 'F'));
         ++digit) {
      ++p;
    }
    if (*p != ':') break;
    ++p;
  }
}

}  // namespace

paNetAddress::paNetAddress() { SetIPv4(kAnyAddress, 0); }

void paNetAddress::SetIPv4(uint32_t address, uint16_t port) {
  memset(m_storage, 0, sizeof(m_storage));
  auto* in = reinterpret_cast<sockaddr_in*>(m_storage);
  in->sin_family = AF_INET;
  in->sin_port = htons(port);
  in->sin_addr.s_addr = htonl(address);
}

void paNetAddress::SetPort(uint16_t port) { reinterpret_cast<sockaddr_in*>(m_storage)->sin_port = htons(port); }

uint16_t paNetAddress::GetFamily() const { return reinterpret_cast<const sockaddr_storage*>(m_storage)->ss_family; }

uint16_t paNetAddress::GetPort() const { return ntohs(reinterpret_cast<const sockaddr_in*>(m_storage)->sin_port); }

uint32_t paNetAddress::GetIPv4() const {
  return ntohl(reinterpret_cast<const sockaddr_in*>(m_storage)->sin_addr.s_addr);
}

const sockaddr* paNetAddress::GetSockAddr() const { return reinterpret_cast<const sockaddr*>(m_storage); }
sockaddr* paNetAddress::GetSockAddr() { return reinterpret_cast<sockaddr*>(m_storage); }

uint32_t paNetAddress::GetSockAddrLength() const { return IsIPv4() ? sizeof(sockaddr_in) : 0; }

bool paNetAddress::FromString(const char* text) {
  memset(m_storage, 0, sizeof(m_storage));
  if (!text) return false;
  if (text[0] == '[') {
    SkipIPv6(text);
    return false;
  }
  // Four decimal octets; any non-digit ends an octet and, before the fourth,
  // is taken as the separator. The scan never passes the text's end.
  uint32_t octets[4] = {};
  const char* p = text;
  for (int32_t i = 0; i < 4; ++i) {
    if (!IsDigit(*p)) return false;  // an empty octet, or the text ended early
    uint32_t value = 0;
    for (int32_t digits = 0; IsDigit(*p); ++digits, ++p) {
      if (digits >= 3) return false;
      value = value * 10 + static_cast<uint32_t>(*p - '0');
    }
    if (value > 255) return false;
    octets[i] = value;
    if (i < 3) {
      if (*p == '\0') return false;
      ++p;  // the separator
    }
  }
  uint32_t port = 0;
  if (*p == ':') {
    ++p;
    for (int32_t digits = 0; IsDigit(*p); ++digits, ++p) {
      if (digits >= 5) return false;
      port = port * 10 + static_cast<uint32_t>(*p - '0');
    }
    if (port > 65535 || *p == ':') return false;
    // Anything else after the port digits is ignored.
  } else if (*p != '\0') {
    return false;
  }
  SetIPv4((octets[0] << 24) | (octets[1] << 16) | (octets[2] << 8) | octets[3], static_cast<uint16_t>(port));
  return true;
}

paString paNetAddress::ToString() const {
  const auto* in = reinterpret_cast<const sockaddr_in*>(m_storage);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&in->sin_addr.s_addr);
  const uint32_t port = IsIPv4() ? GetPort() : 0;
  char text[32];
  const int length = snprintf(text, sizeof(text), "%d.%d.%d.%d:%u", bytes[0], bytes[1], bytes[2], bytes[3], port);
  return paString::FromText(text, static_cast<size_t>(length));
}
