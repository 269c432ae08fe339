#include "engine/app/steam_client_library.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/core/fatal_error.h"
#include "engine/core/runtime/steam.h"

namespace {

// The exports, in the order they are looked up.
enum ExportIndex {
  kInitFlat,
  kShutdown,
  kRunCallbacks,
  kRegisterCallback,
  kRegisterCallResult,
  kUnregisterCallback,
  kUnregisterCallResult,
  kGetHSteamUser,
  kContextInit,
  kCreateInterface,
  kFindOrCreateUserInterface,
  kUserBLoggedOn,
  kUtilsIsOverlayEnabled,
  kFriendsActivateGameOverlayToStore,
  kExportCount,
};

constexpr const char* kExportNames[kExportCount] = {
    "SteamAPI_InitFlat",
    "SteamAPI_Shutdown",
    "SteamAPI_RunCallbacks",
    "SteamAPI_RegisterCallback",
    "SteamAPI_RegisterCallResult",
    "SteamAPI_UnregisterCallback",
    "SteamAPI_UnregisterCallResult",
    "SteamAPI_GetHSteamUser",
    "SteamInternal_ContextInit",
    "SteamInternal_CreateInterface",
    "SteamInternal_FindOrCreateUserInterface",
    "SteamAPI_ISteamUser_BLoggedOn",
    "SteamAPI_ISteamUtils_IsOverlayEnabled",
    "SteamAPI_ISteamFriends_ActivateGameOverlayToStore",
};

void* g_library = nullptr;

[[noreturn]] void FailWith(const char* message) {
  fprintf(stderr, "%s\n", message);
  fflush(stderr);
  paFatalStop();
}

template <class Function>
void Fill(Function& field, void* address) {
  field = reinterpret_cast<Function>(address);
}

}  // namespace

namespace paSteamClientLibrary {

bool GetProgramFolder(char* buffer, size_t capacity) {
  if (capacity == 0) return false;
  const ssize_t length = readlink("/proc/self/exe", buffer, capacity);
  // A result that fills the buffer may have been cut.
  if (length <= 0 || static_cast<size_t>(length) >= capacity) return false;
  buffer[length] = 0;
  char* lastSlash = strrchr(buffer, '/');
  if (!lastSlash) return false;
  // The root folder keeps its '/'.
  lastSlash[lastSlash == buffer ? 1 : 0] = 0;
  return true;
}

void Load() {
  char folder[PATH_MAX];
  if (!GetProgramFolder(folder, sizeof(folder))) FailWith("Failed to load steam dll");
  LoadFrom(folder);
}

void LoadFrom(const char* folder) {
  paSteamApi& api = paSteam::GetTableForLoading();
  if (api.m_loaded) return;

  char path[PATH_MAX];
  const size_t folderLength = strlen(folder);
  const char* separator = folderLength > 0 && folder[folderLength - 1] == '/' ? "" : "/";
  const int written = snprintf(path, sizeof(path), "%s%s%s", folder, separator, kFileName);
  if (written < 0 || static_cast<size_t>(written) >= sizeof(path)) FailWith("Failed to load steam dll");

  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) FailWith("Failed to load steam dll");

  void* addresses[kExportCount];
  for (int i = 0; i < kExportCount; ++i) {
    addresses[i] = dlsym(library, kExportNames[i]);
    if (!addresses[i]) {
      dlclose(library);
      g_library = nullptr;
      FailWith("Failed to load all functions");
    }
  }

  g_library = library;
  Fill(api.m_initFlat, addresses[kInitFlat]);
  Fill(api.m_shutdown, addresses[kShutdown]);
  Fill(api.m_runCallbacks, addresses[kRunCallbacks]);
  Fill(api.m_registerCallback, addresses[kRegisterCallback]);
  Fill(api.m_registerCallResult, addresses[kRegisterCallResult]);
  Fill(api.m_unregisterCallback, addresses[kUnregisterCallback]);
  Fill(api.m_unregisterCallResult, addresses[kUnregisterCallResult]);
  Fill(api.m_getHSteamUser, addresses[kGetHSteamUser]);
  Fill(api.m_contextInit, addresses[kContextInit]);
  Fill(api.m_createInterface, addresses[kCreateInterface]);
  Fill(api.m_findOrCreateUserInterface, addresses[kFindOrCreateUserInterface]);
  Fill(api.m_userBLoggedOn, addresses[kUserBLoggedOn]);
  Fill(api.m_utilsIsOverlayEnabled, addresses[kUtilsIsOverlayEnabled]);
  Fill(api.m_friendsActivateGameOverlayToStore, addresses[kFriendsActivateGameOverlayToStore]);
  api.m_loaded = true;
}

void Unload() {
  paSteam::GetTableForLoading() = paSteamApi{};
  if (g_library) dlclose(g_library);
  g_library = nullptr;
}

void* GetHandle() { return g_library; }

}  // namespace paSteamClientLibrary
