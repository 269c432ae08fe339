#pragma once

#include <cstdint>

// The service map's Lua face: one getter per service in the class table of
// "CGameEngine", each a closure over the service as it was when the map was
// built. Start-up builds the map and the getters in one step, once every
// service exists:
//
//   paServiceMapRoots roots{host, tilde, &switches};     // registered first, no getters
//   if (!paBuildServiceMap(state, map, roots, memoryFiles)) ...  // a getter answers nil for a
//                                                                 // service whose class is unbound
//   -- Lua: engine:getFrameTimer(), engine:getFileSystem(), ...
//
// Each row's service is read from the map (start-up Sets what it has made
// under the row's key) and pushed as a reference of the row's Lua class,
// found among the bound classes by name; a null service pushes nil. The
// "file" row takes the file system given to the build. Every row's key ends
// up in the map, null when start-up did not make the service; only the
// network HUD's row is left out (no key, no getter) when there is no HUD.

struct lua_State;
class CFileSystem;
class paServiceMap;

// One row of the getter table.
struct paServiceGetter {
  const char* key;       // the service map's key
  const char* getter;    // the method of "CGameEngine"
  const char* luaClass;  // the class the service is pushed as; null: opaque
  // The row exists only when its service does.
  bool onlyWhenPresent;
};

// The rows in their build order.
inline constexpr int32_t kServiceGetterCount = 96;
const paServiceGetter* paGetServiceGetters();

// The services registered before the getters, without getters of their own.
struct paServiceMapRoots {
  void* lua = nullptr;          // the script host
  void* tilde = nullptr;        // the remote Lua debugger link; null without "tilde"
  void* environment = nullptr;  // the switch table
};

// Registers the roots, then for each row in order stores its getter in the
// "CGameEngine" class table (a raw set) and its entry in the map. Leaves the
// Lua stack as it was. False when "CGameEngine" is not bound (no getter is
// made; the map is still filled) or when some present service's class is
// not bound (its getter answers nil).
[[nodiscard]] bool paBuildServiceMap(lua_State* state, paServiceMap& map, const paServiceMapRoots& roots,
                                     CFileSystem* fileSystem);

// The getters' closure body: answers its first upvalue, whatever the
// arguments.
int paReturnUpvalue(lua_State* state);
