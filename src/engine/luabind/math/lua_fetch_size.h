#pragma once

struct lua_State;

namespace paLua {

// The "getFetchSize" of the small job-input classes ("CFrame2", "CRegion"):
// the job system fetches 16 bytes of such an object. One closure shared by
// every class that registers it.
int FetchSize16(lua_State* state);

}  // namespace paLua
