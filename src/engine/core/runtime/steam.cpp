#include "engine/core/runtime/steam.h"

#include "engine/core/fatal_error.h"

namespace {

paSteamApi g_steamApi = {};

void* FindInterface(void** slot, bool forCurrentUser, const char* version) {
  const paSteamApi& api = paSteam::GetApi();
  const SteamUserHandle user = forCurrentUser ? api.m_getHSteamUser() : 0;
  *slot = api.m_findOrCreateUserInterface(user, version);
  return *slot;
}

}  // namespace

namespace paSteam {

const paSteamApi& GetApi() {
  if (!g_steamApi.m_loaded) paFatalStop();
  return g_steamApi;
}

paSteamApi& GetTableForLoading() { return g_steamApi; }

void* GetApps(void** slot) { return FindInterface(slot, true, "STEAMAPPS_INTERFACE_VERSION008"); }
void* GetFriends(void** slot) { return FindInterface(slot, true, "SteamFriends017"); }
void* GetMatchmaking(void** slot) { return FindInterface(slot, true, "SteamMatchMaking009"); }
void* GetUser(void** slot) { return FindInterface(slot, true, "SteamUser023"); }
void* GetUserStats(void** slot) { return FindInterface(slot, true, "STEAMUSERSTATS_INTERFACE_VERSION012"); }
void* GetNetworkingUtils(void** slot) { return FindInterface(slot, false, "SteamNetworkingUtils004"); }
void* GetUtils(void** slot) { return FindInterface(slot, false, "SteamUtils010"); }

}  // namespace paSteam
