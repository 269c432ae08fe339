#pragma once

#include <cstdint>

#include "engine/input/input_map.h"
#include "engine/luabind/lua_stack.h"

struct lua_State;

// The scripts' view of an input map, for reading and rebinding controls:
//
//   "CInputActionMap"                 a map's bindings; getInputsForKey(EInputType)
//   "CInputActionMapInputs"           one action's binding; property "inputs", clear()
//   "CActionInputsArray"              its two slots (1-based): count, get/at, iter,
//                                     asTable, set(i, list)
//   "CInputActionMapInputChannels"    one slot; property "channels"
//   "CActionInputChannels"            the slot's channel list (room 1): count, get/at,
//                                     iter, asTable, add, set, insertAt, clear
//   "CInputActionMapInputChannelInfo" one channel word: channel, direction, rawChannelInfo
//
// Every object is a reference into the map itself, so writes through it
// change the map. Maps never move while the program runs, so the references
// stay valid. Indexes outside the lists are Lua errors; "add" and
// "insertAt" on a full list answer false and change nothing.

// The channel information word: bits 0-30 the channel, bit 31 the negative
// direction.
namespace paInputChannelInfo {
constexpr int32_t Channel(uint32_t word) { return static_cast<int32_t>(word & kInputChannelNumberMask); }
constexpr int32_t Direction(uint32_t word) { return (word & kInputChannelInverted) ? -1 : 1; }
// A direction below 0 sets bit 31.
constexpr uint32_t Make(int32_t channel, int32_t direction) {
  return (static_cast<uint32_t>(channel) & kInputChannelNumberMask) | (direction < 0 ? kInputChannelInverted : 0u);
}
}  // namespace paInputChannelInfo

namespace paLua {
// Registers the six classes (once per state) before a binder that hands
// maps out; called with the namespace table on the stack top.
void RegisterInputActionMapFirst(lua_State* state);
// The record of "CInputActionMap" (a reference to a paInputMap).
paLuaClassRecord* GetInputActionMapRecord();
// Pushes the map as a "CInputActionMap" reference; nil for null.
void PushInputActionMap(lua_State* state, paInputMap* map);
}  // namespace paLua

// Maps cross function signatures (paLua::Bind) as "CInputActionMap"
// references.
template <>
struct paLuaClassOf<paInputMap> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetInputActionMapRecord(); }
};
