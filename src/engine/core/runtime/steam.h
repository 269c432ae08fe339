#pragma once

#include "platform/steam/steam_api_flat.h"

// The engine's only door to the Steam client library. The program does not
// link to the library: the application shell loads it at start and fills
// this table with its entry points. Every accessor stops the program when the
// library is not loaded, so no caller ever handles a missing interface.

// The library's entry points, then whether the library and all of them were
// obtained.
struct paSteamApi {
  SteamApiInitFlatFunction m_initFlat;
  SteamApiShutdownFunction m_shutdown;
  SteamApiRunCallbacksFunction m_runCallbacks;
  SteamApiRegisterCallbackFunction m_registerCallback;
  SteamApiUnregisterCallbackFunction m_unregisterCallback;
  SteamApiRegisterCallResultFunction m_registerCallResult;
  SteamApiUnregisterCallResultFunction m_unregisterCallResult;
  SteamApiGetHSteamUserFunction m_getHSteamUser;
  SteamInternalContextInitFunction m_contextInit;
  SteamInternalCreateInterfaceFunction m_createInterface;
  SteamInternalFindOrCreateUserInterfaceFunction m_findOrCreateUserInterface;
  SteamApiUserBLoggedOnFunction m_userBLoggedOn;
  SteamApiUtilsIsOverlayEnabledFunction m_utilsIsOverlayEnabled;
  SteamApiFriendsActivateGameOverlayToStoreFunction m_friendsActivateGameOverlayToStore;
  bool m_loaded;
};

namespace paSteam {

// The entry-point table. Stops the program when the library is not loaded.
const paSteamApi& GetApi();

// The table as it is, loaded or not: for the loader that fills it.
paSteamApi& GetTableForLoading();

// Versioned interfaces: each stores the library's answer (possibly null) in
// the caller's slot and returns it. User interfaces are asked for the
// current user, the others for user 0. Each stops the program when the
// library is not loaded.
void* GetApps(void** slot);
void* GetFriends(void** slot);
void* GetMatchmaking(void** slot);
void* GetUser(void** slot);
void* GetUserStats(void** slot);
void* GetNetworkingUtils(void** slot);
void* GetUtils(void** slot);

}  // namespace paSteam
