#pragma once

#include <cstdint>
#include <lua.hpp>

#include "engine/luabind/lua_function_adaptor.h"

namespace paLua {

// The bytes the job system fetches of a small job-input object ("CFrame2",
// "CRegion").
inline constexpr int32_t kJobInputFetchSize = 16;
inline int32_t JobInputFetchSize() { return kJobInputFetchSize; }

// Their "getFetchSize" (self is not read): one function shared by every class
// that registers it.
inline constexpr lua_CFunction FetchSize16 = &Bind<&JobInputFetchSize>;

}  // namespace paLua
