#pragma once

#include <cstdint>

#include "engine/luabind/flatdata/flat_data.h"

class paBlobManager;
struct lua_State;

namespace paFlatData {

// The data name of the script configuration in the data packs.
inline constexpr const char* kScriptConfigName = "flatluadata";

// Loads the flat data "<name>.blob" and its initialisation block
// "<name>.init.blob" from the data packs, fixes the main block up, frees the
// initialisation block and publishes native.getScriptConfigRoot. Runs once on
// the thread that owns the Lua state, after the bindings, before the scripts
// read the configuration:
//
//   uint8_t* config = paFlatData::Load(state, blobs, paFlatData::kScriptConfigName, &reason);
//   if (!config) ... reason.m_text says which file and why
//   ...
//   paFlatData::Unload(config);     // shut-down, before the Lua state closes
//
// Null, with nothing published and nothing kept, when a file is not in the
// packs, its read fails or a block is refused.
[[nodiscard]] uint8_t* Load(lua_State* state, paBlobManager& blobs, const char* name,
                            paFlatDataReason* reason = nullptr);

// Forgets the published block and frees it; nothing for null.
void Unload(uint8_t* main);

}  // namespace paFlatData
