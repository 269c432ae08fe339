#include "engine/input/xinput_detection.h"

#include <cstring>

#include "platform/windows/pnp_devices.h"

namespace {

int32_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Up to four hexadecimal digits after `tag`; 0 when the tag is missing or
// no digit follows it.
uint32_t ReadHexAfter(const char* text, const char* tag) {
  const char* found = std::strstr(text, tag);
  if (found == nullptr) return 0;
  const char* digits = found + std::strlen(tag);
  uint32_t value = 0;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t digit = HexDigit(digits[i]);
    if (digit < 0) break;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

struct Search {
  uint32_t productWord;
  bool found = false;
};

bool VisitDeviceId(const char* deviceId, void* context) {
  Search& search = *static_cast<Search*>(context);
  uint32_t productWord = 0;
  if (deviceId != nullptr && paReadXInputDeviceId(deviceId, productWord) && productWord == search.productWord) {
    search.found = true;
    return false;  // answered: stop the walk
  }
  return true;
}

}  // namespace

bool paReadXInputDeviceId(const char* deviceId, uint32_t& productWord) {
  if (std::strstr(deviceId, "IG_") == nullptr) return false;
  const uint32_t vendor = ReadHexAfter(deviceId, "VID_");
  const uint32_t product = ReadHexAfter(deviceId, "PID_");
  productWord = product * 65536u + vendor;
  return true;
}

bool paIsXInputDevice(const platform::Guid& productGuid) {
  Search search{productGuid.data1};
  if (!platform::EnumeratePnpDeviceIds(&VisitDeviceId, &search)) return false;
  return search.found;
}
