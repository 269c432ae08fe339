// A Steam client library that lacks the logged-on query and what the program
// looks up after it, so the loader gets through eleven names before it finds
// one missing.

#include "platform/steam/steam_api_flat.h"

#define INCOMPLETE_EXPORT extern "C" __attribute__((visibility("default")))

INCOMPLETE_EXPORT int32_t SteamAPI_InitFlat(char*) { return kSteamInitOk; }
INCOMPLETE_EXPORT void SteamAPI_Shutdown() {}
INCOMPLETE_EXPORT void SteamAPI_RunCallbacks() {}
INCOMPLETE_EXPORT void SteamAPI_RegisterCallback(void*, int32_t) {}
INCOMPLETE_EXPORT void SteamAPI_UnregisterCallback(void*) {}
INCOMPLETE_EXPORT void SteamAPI_RegisterCallResult(void*, uint64_t) {}
INCOMPLETE_EXPORT void SteamAPI_UnregisterCallResult(void*, uint64_t) {}
INCOMPLETE_EXPORT SteamUserHandle SteamAPI_GetHSteamUser() { return 0; }
INCOMPLETE_EXPORT void* SteamInternal_ContextInit(SteamContextRecord*) { return nullptr; }
INCOMPLETE_EXPORT void* SteamInternal_CreateInterface(const char*) { return nullptr; }
INCOMPLETE_EXPORT void* SteamInternal_FindOrCreateUserInterface(SteamUserHandle, const char*) { return nullptr; }
