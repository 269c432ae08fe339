#pragma once

#include <cstdint>

// The Steam client library's exported entry points, as the program loads them
// at run time from libsteam_api64.so. This build ships an offline library of
// its own with these exports (steam_api_offline.cpp): it starts without a
// Steam client, has no signed-in user's online services, and is deterministic.

// A user handle; 0 is no user.
using SteamUserHandle = int32_t;

// Room for the error text that a failed start-up writes, terminator included.
inline constexpr int32_t kSteamErrorTextBytes = 1024;

// Results of SteamAPI_InitFlat.
inline constexpr int32_t kSteamInitOk = 0;
inline constexpr int32_t kSteamInitFailed = 1;

// A record by which a caller binds an interface once per library start-up.
// `initialise` fetches the interface and stores it in `interface`; the
// library runs it on the first SteamInternal_ContextInit call after each
// successful start-up (and once before any), tracking that in `counter`.
// A caller zero-fills the record apart from `initialise`.
struct SteamContextRecord {
  void (*initialise)(SteamContextRecord* record);
  uintptr_t counter;
  void* interface;
};

// What the offline library hands out for each interface it knows: a small
// record naming the version text and the user it was asked for.
struct SteamOfflineInterface {
  char version[64];
  SteamUserHandle user;
};

// The entry points, in the order the program looks them up.
using SteamApiInitFlatFunction = int32_t (*)(char* errorText);
using SteamApiShutdownFunction = void (*)();
using SteamApiRunCallbacksFunction = void (*)();
using SteamApiRegisterCallbackFunction = void (*)(void* callback, int32_t callbackId);
using SteamApiUnregisterCallbackFunction = void (*)(void* callback);
using SteamApiRegisterCallResultFunction = void (*)(void* callback, uint64_t apiCall);
using SteamApiUnregisterCallResultFunction = void (*)(void* callback, uint64_t apiCall);
using SteamApiGetHSteamUserFunction = SteamUserHandle (*)();
using SteamInternalContextInitFunction = void* (*)(SteamContextRecord* record);
using SteamInternalCreateInterfaceFunction = void* (*)(const char* version);
using SteamInternalFindOrCreateUserInterfaceFunction = void* (*)(SteamUserHandle user, const char* version);
// Whether the user of a user interface ("SteamUser023") is logged on to Steam.
using SteamApiUserBLoggedOnFunction = bool (*)(void* user);
// Whether the Steam overlay can be shown over the game, asked of the
// utilities interface ("SteamUtils010").
using SteamApiUtilsIsOverlayEnabledFunction = bool (*)(void* utils);
// Opens the overlay on an application's store page, asked of the friends
// interface ("SteamFriends017"); flag 0 adds nothing to a cart.
using SteamApiFriendsActivateGameOverlayToStoreFunction = void (*)(void* friends, uint32_t appId, int32_t flag);

// Test controls of the offline library, looked up by tests from the loaded
// library, never by the program.
// Makes every later start-up fail with `errorText` (cut to fit the caller's
// buffer); null makes start-ups succeed again.
using SteamOfflineFailInitFunction = void (*)(const char* errorText);
// How often the callbacks were run since the library was loaded.
using SteamOfflineRunCallbacksCountFunction = int64_t (*)();
// Whether the library is started (InitFlat succeeded, Shutdown not yet called).
using SteamOfflineIsStartedFunction = bool (*)();
// What the logged-on query answers for the started library's user (true
// until a test says otherwise).
using SteamOfflineSetLoggedOnFunction = void (*)(bool loggedOn);
// How often the logged-on query was asked since the library was loaded.
using SteamOfflineLoggedOnQueryCountFunction = int64_t (*)();
// Whether the overlay is enabled (false until a test says otherwise). The
// friends interface is handed out only while it is: offline, without a
// Steam client, there is neither.
using SteamOfflineSetOverlayEnabledFunction = void (*)(bool enabled);
// The last store-overlay request (application id and flag) and how many
// were made since the library was loaded.
struct SteamOfflineStoreRequest {
  uint32_t appId;
  int32_t flag;
  int64_t count;
};
using SteamOfflineLastStoreRequestFunction = SteamOfflineStoreRequest (*)();
