#include "engine/app/steam_net_platform.h"

#include "engine/core/runtime/error_code.h"
#include "engine/core/runtime/steam.h"
#include "platform/windows/winsock.h"

static_assert(sizeof(paSteamNetPlatform) == 24, "the interface, the start-up error and the flags");

paSteamNetPlatform::~paSteamNetPlatform() { ReleaseSockets(); }

void paSteamNetPlatform::Initialise() {
  platform::WsaData data{};
  const int32_t socketError = platform::WSAStartup(platform::kWinsockVersion22, &data);
  if (socketError != 0) {
    m_startUpError = (static_cast<uint64_t>(static_cast<uint32_t>(socketError)) << 32) |
                     static_cast<uint32_t>(paErrorFromSystemCode(socketError));
  } else if (data.version != platform::kWinsockVersion22) {
    m_startUpError = kVersionMismatchError;
    // The start-up counted even though its version is of no use: give it
    // back now, as nothing later balances it.
    platform::WSACleanup();
  } else {
    m_startUpError = 0;
    m_holdsSockets = true;
  }

  // Stops the program when the client library is not loaded.
  (void)paSteam::GetApi();
  void* apps = nullptr;
  m_appsInterfaceMissing = paSteam::GetApps(&apps) == nullptr;
}

void paSteamNetPlatform::Shutdown() { ReleaseSockets(); }

void paSteamNetPlatform::ReleaseSockets() {
  if (m_startUpError != 0 || !m_holdsSockets) return;
  m_holdsSockets = false;
  platform::WSACleanup();
}

bool paSteamNetPlatform::IsSignedIn() const {
  if (m_appsInterfaceMissing) return false;
  const paSteamApi& api = paSteam::GetApi();
  void* user = nullptr;
  // A library that was shut down since hands out no user interface; that
  // user is not signed in rather than a call through nothing.
  if (!paSteam::GetUser(&user)) return false;
  return api.m_userBLoggedOn(user);
}
