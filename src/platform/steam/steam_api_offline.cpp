// The offline Steam client library: the exports the program loads, with no
// Steam client behind them. Start-up succeeds (unless a test asks it to fail),
// there is one signed-in user, callbacks never arrive, and the interfaces are
// small fixed records. Everything is static: the library allocates nothing.

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/steam/steam_api_flat.h"

#define STEAM_OFFLINE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The user every successful start-up signs in.
constexpr SteamUserHandle kOfflineUser = 1;

struct KnownInterface {
  const char* version;
  bool perUser;    // asked for with the current user rather than 0
  bool available;  // false: the library answers null
};

// The friends interface is withheld while the overlay is off (so, unless a
// test enables the overlay): without a Steam client there is no overlay, and
// its callers fall back to the system's own ways.
constexpr const char* kFriendsVersion = "SteamFriends017";
constexpr KnownInterface kKnownInterfaces[] = {
    {"STEAMAPPS_INTERFACE_VERSION008", true, true},
    {"SteamFriends017", true, false},
    {"SteamMatchMaking009", true, true},
    {"SteamUser023", true, true},
    {"STEAMUSERSTATS_INTERFACE_VERSION012", true, true},
    {"SteamNetworkingUtils004", false, true},
    {"SteamUtils010", false, true},
};
constexpr int kKnownInterfaceCount = sizeof(kKnownInterfaces) / sizeof(kKnownInterfaces[0]);

SteamOfflineInterface g_interfaces[kKnownInterfaceCount];
std::once_flag g_interfacesBuilt;

std::atomic<bool> g_started{false};
// Bumped by every successful start-up, so context records bind again.
std::atomic<uintptr_t> g_generation{1};
std::atomic<int64_t> g_runCallbacksCount{0};
std::atomic<bool> g_loggedOn{true};
std::atomic<int64_t> g_loggedOnQueryCount{0};
std::atomic<bool> g_overlayEnabled{false};

std::mutex g_lock;  // the failure text, context-record binding and store requests
bool g_failInit = false;
SteamOfflineStoreRequest g_lastStoreRequest = {0, 0, 0};
char g_failText[kSteamErrorTextBytes];

void BuildInterfaces() {
  for (int i = 0; i < kKnownInterfaceCount; ++i) {
    SteamOfflineInterface& record = g_interfaces[i];
    strncpy(record.version, kKnownInterfaces[i].version, sizeof(record.version) - 1);
    record.user = kKnownInterfaces[i].perUser ? kOfflineUser : 0;
  }
}

// The record for `version` when it may be handed out to `user` now.
SteamOfflineInterface* FindInterface(SteamUserHandle user, const char* version) {
  if (!version || !g_started.load(std::memory_order_acquire)) return nullptr;
  std::call_once(g_interfacesBuilt, BuildInterfaces);
  for (int i = 0; i < kKnownInterfaceCount; ++i) {
    const KnownInterface& known = kKnownInterfaces[i];
    if (strcmp(known.version, version) != 0) continue;
    const bool friendsWithOverlay = strcmp(version, kFriendsVersion) == 0 && g_overlayEnabled.load();
    if (!known.available && !friendsWithOverlay) return nullptr;
    if (known.perUser && user != kOfflineUser) return nullptr;
    return &g_interfaces[i];
  }
  return nullptr;
}

}  // namespace

STEAM_OFFLINE_EXPORT int32_t SteamAPI_InitFlat(char* errorText) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_failInit) {
    if (errorText) {
      strncpy(errorText, g_failText, kSteamErrorTextBytes - 1);
      errorText[kSteamErrorTextBytes - 1] = 0;
    }
    return kSteamInitFailed;
  }
  if (errorText) errorText[0] = 0;
  g_generation.fetch_add(1, std::memory_order_acq_rel);
  g_started.store(true, std::memory_order_release);
  return kSteamInitOk;
}

STEAM_OFFLINE_EXPORT void SteamAPI_Shutdown() { g_started.store(false, std::memory_order_release); }

// No callbacks ever arrive offline; the count is for tests.
STEAM_OFFLINE_EXPORT void SteamAPI_RunCallbacks() {
  g_runCallbacksCount.fetch_add(1, std::memory_order_relaxed);
}

STEAM_OFFLINE_EXPORT void SteamAPI_RegisterCallback(void*, int32_t) {}

STEAM_OFFLINE_EXPORT void SteamAPI_UnregisterCallback(void*) {}

STEAM_OFFLINE_EXPORT void SteamAPI_RegisterCallResult(void*, uint64_t) {}

STEAM_OFFLINE_EXPORT void SteamAPI_UnregisterCallResult(void*, uint64_t) {}

STEAM_OFFLINE_EXPORT SteamUserHandle SteamAPI_GetHSteamUser() {
  return g_started.load(std::memory_order_acquire) ? kOfflineUser : 0;
}

STEAM_OFFLINE_EXPORT void* SteamInternal_ContextInit(SteamContextRecord* record) {
  if (!record) return nullptr;
  std::lock_guard<std::mutex> guard(g_lock);
  const uintptr_t generation = g_generation.load(std::memory_order_acquire);
  if (record->counter != generation) {
    record->interface = nullptr;
    if (record->initialise) record->initialise(record);
    record->counter = generation;
  }
  return record->interface;
}

// Interfaces that belong to no user; user interfaces come only through
// SteamInternal_FindOrCreateUserInterface.
STEAM_OFFLINE_EXPORT void* SteamInternal_CreateInterface(const char* version) {
  return FindInterface(0, version);
}

STEAM_OFFLINE_EXPORT void* SteamInternal_FindOrCreateUserInterface(SteamUserHandle user, const char* version) {
  return FindInterface(user, version);
}

// Only the started library's own user interface answers; anything else is
// not a logged-on user.
STEAM_OFFLINE_EXPORT bool SteamAPI_ISteamUser_BLoggedOn(void* user) {
  g_loggedOnQueryCount.fetch_add(1, std::memory_order_relaxed);
  if (!user || user != FindInterface(kOfflineUser, "SteamUser023")) return false;
  return g_loggedOn.load(std::memory_order_acquire);
}

STEAM_OFFLINE_EXPORT bool SteamAPI_ISteamUtils_IsOverlayEnabled(void* utils) {
  if (!utils || utils != FindInterface(0, "SteamUtils010")) return false;
  return g_overlayEnabled.load(std::memory_order_acquire);
}

// Offline there is no store to open: the request is only recorded.
STEAM_OFFLINE_EXPORT void SteamAPI_ISteamFriends_ActivateGameOverlayToStore(void* friends, uint32_t appId,
                                                                           int32_t flag) {
  if (!friends || friends != FindInterface(kOfflineUser, kFriendsVersion)) return;
  std::lock_guard<std::mutex> guard(g_lock);
  g_lastStoreRequest.appId = appId;
  g_lastStoreRequest.flag = flag;
  ++g_lastStoreRequest.count;
}

STEAM_OFFLINE_EXPORT void SteamOffline_FailInit(const char* errorText) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_failInit = errorText != nullptr;
  if (errorText) {
    strncpy(g_failText, errorText, sizeof(g_failText) - 1);
    g_failText[sizeof(g_failText) - 1] = 0;
  }
}

STEAM_OFFLINE_EXPORT int64_t SteamOffline_RunCallbacksCount() {
  return g_runCallbacksCount.load(std::memory_order_relaxed);
}

STEAM_OFFLINE_EXPORT bool SteamOffline_IsStarted() { return g_started.load(std::memory_order_acquire); }

STEAM_OFFLINE_EXPORT void SteamOffline_SetLoggedOn(bool loggedOn) {
  g_loggedOn.store(loggedOn, std::memory_order_release);
}

STEAM_OFFLINE_EXPORT int64_t SteamOffline_LoggedOnQueryCount() {
  return g_loggedOnQueryCount.load(std::memory_order_relaxed);
}

STEAM_OFFLINE_EXPORT void SteamOffline_SetOverlayEnabled(bool enabled) {
  g_overlayEnabled.store(enabled, std::memory_order_release);
}

STEAM_OFFLINE_EXPORT SteamOfflineStoreRequest SteamOffline_LastStoreRequest() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_lastStoreRequest;
}
