#pragma once

#include "engine/core/text/string.h"

struct lua_State;
class CInputDevice;

// The scripts' set-up of input and their by-name channel queries.
//
// Lua table "NInputControllerFunctions" (plain functions, no self):
//   initMappings(environment)         the channel definitions from the switches
//   initActionProperties(table)       the per-action trigger records
//   initDefaultInputMaps(table)       {mapName = bindings, ...}, one map per pair
//   getUsingSwappedConfirm() / setUsingSwappedConfirm(flag)
//   getDefaultInputMapForDevice(name) the map as a "CInputActionMap", or nil
//
// and on "CInputDevice": getEvent(i), getChannel(name), getChannelRaw(name),
// isDown(name), wasPressed(name), wasReleased(name),
// touchGestureDetected(ETouchGestureType). Names are looked up in the
// definitions of the device's own kind; an unknown name reads 0 / false.

// The named channel of the device: 0 when it is not connected or the name is
// unknown for its kind; otherwise, when it is enabled, the primary channel's
// value if not 0, else the secondary's (when there is one); else 0.
float paInputChannelQuery(const CInputDevice& device, const paString& channelName);

namespace paLua {
// Registers "CInputDevice" with the by-name methods above (once per state),
// before a class derived from it copies its table.
void RegisterControllerFunctionsFirst(lua_State* state);
}  // namespace paLua
