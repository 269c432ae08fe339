#pragma once

#include "engine/core/math/geometry/frame2.h"

struct lua_State;
struct paLuaClassRecord;

// The Lua value class "CFrame2": a ground-plane frame carried by copy.
namespace paLua {

paLuaClassRecord* GetFrame2Record();
// A copy of the CFrame2 at `index`; the Lua type error naming "CFrame2"
// otherwise.
CFrame2 CheckFrame2(lua_State* state, int index);
void PushFrame2(lua_State* state, const CFrame2& value);

// Registers "CFrame2" in the namespace table on the stack top.
void RegisterFrame2(lua_State* state);

}  // namespace paLua
