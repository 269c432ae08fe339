#pragma once

#include <cstdint>

#include "engine/app/net_platform.h"

// The network platform of the Steam online type: starts Windows Sockets for
// the network code and asks Steam whether its user is logged on. The Steam
// client library must already be loaded (the application shell loads it);
// Initialise and IsSignedIn stop the program when it is not.
class paSteamNetPlatform final : public paNetPlatform {
 public:
  static constexpr int32_t kPlatformType = 4;
  // The start-up error when sockets start but not at version 2.2.
  static constexpr uint64_t kVersionMismatchError = 0x10001;

  paSteamNetPlatform() = default;
  ~paSteamNetPlatform() override;
  paSteamNetPlatform(const paSteamNetPlatform&) = delete;
  paSteamNetPlatform& operator=(const paSteamNetPlatform&) = delete;

  // Starts sockets for version 2.2 and checks Steam: records the start-up
  // error and whether the Steam apps interface is missing.
  void Initialise() override;
  // Balances the start-up of sockets when it succeeded; otherwise nothing.
  void Shutdown() override;
  int32_t GetPlatformType() const override { return kPlatformType; }
  // False when the apps interface was missing at initialisation; otherwise
  // whether Steam's user interface reports its user logged on.
  bool IsSignedIn() const override;

  // 0 after a successful start-up of sockets; otherwise the socket error in
  // the upper 32 bits and its engine error code in the lower 32, or
  // kVersionMismatchError.
  uint64_t GetStartUpError() const { return m_startUpError; }
  bool IsAppsInterfaceMissing() const { return m_appsInterfaceMissing; }

 private:
  void ReleaseSockets();

  uint64_t m_startUpError = 0;
  bool m_appsInterfaceMissing = false;
  // Whether this object holds a start-up of sockets not yet balanced: it is
  // balanced once, by Shutdown or by the destructor, whichever comes first.
  bool m_holdsSockets = false;
};
