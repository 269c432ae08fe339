#include "platform/windows/pnp_devices.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform {

namespace {

struct PnpDevices {
  std::mutex mutex;
  std::vector<std::string> ids;
  bool failing = false;
};

PnpDevices& GetDevices() {
  static PnpDevices devices;
  return devices;
}

}  // namespace

bool EnumeratePnpDeviceIds(bool (*visit)(const char* deviceId, void* context), void* context) {
  std::vector<std::string> ids;
  {
    PnpDevices& devices = GetDevices();
    std::lock_guard lock(devices.mutex);
    if (devices.failing) return false;
    ids = devices.ids;
  }
  // Visited on a copy without the lock: a visitor may change the list.
  if (!visit) return true;
  for (const std::string& id : ids) {
    if (!visit(id.c_str(), context)) break;
  }
  return true;
}

void SetPnpDeviceIds(std::initializer_list<const char*> deviceIds) {
  PnpDevices& devices = GetDevices();
  std::lock_guard lock(devices.mutex);
  devices.ids.clear();
  for (const char* id : deviceIds) {
    if (id) devices.ids.emplace_back(id);
  }
}

void FailPnpQuery(bool fail) {
  PnpDevices& devices = GetDevices();
  std::lock_guard lock(devices.mutex);
  devices.failing = fail;
}

void ResetPnpDevices() {
  PnpDevices& devices = GetDevices();
  std::lock_guard lock(devices.mutex);
  devices.ids.clear();
  devices.failing = false;
}

}  // namespace platform
