#include "platform/windows/winsock.h"

#include <mutex>

namespace platform {

namespace {

// Version words compare by major, then minor.
int32_t VersionOrder(uint16_t version) { return (version & 0xFF) * 256 + (version >> 8); }

struct WinsockState {
  std::mutex lock;
  int32_t startupCount = 0;
  int32_t failure = 0;
  uint16_t highestVersion = kWinsockVersion22;
};

WinsockState& State() {
  static WinsockState state;
  return state;
}

thread_local int32_t t_lastError = 0;

}  // namespace

int32_t WSAStartup(uint16_t version, WsaData* data) {
  WinsockState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.failure != 0) return state.failure;
  if (VersionOrder(version) < VersionOrder(kWinsockLowestVersion)) return kWsaVerNotSupported;
  if (data) {
    data->version = VersionOrder(version) < VersionOrder(state.highestVersion) ? version : state.highestVersion;
    data->highVersion = state.highestVersion;
  }
  ++state.startupCount;
  return 0;
}

int32_t WSACleanup() {
  WinsockState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.startupCount == 0) {
    t_lastError = kWsaNotInitialised;
    return kSocketError;
  }
  --state.startupCount;
  return 0;
}

int32_t WSAGetLastError() { return t_lastError; }

void SetWinsockStartupFailure(int32_t error) {
  WinsockState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.failure = error;
}

void SetWinsockHighestVersion(uint16_t version) {
  WinsockState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.highestVersion = version;
}

int32_t GetWinsockStartupCount() {
  WinsockState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.startupCount;
}

}  // namespace platform
