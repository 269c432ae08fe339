#include <lua.hpp>

#include "engine/core/text/name_hash.h"
#include "engine/luabind/core/core_bindings.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_large_int.h"

// Hashes cross as numbers from 0 to 2^32 - 1, never negative (the stack's
// rule for unsigned 32-bit results): scripts compare them with hashes stored
// in data files.

namespace {

// A number argument with a 64-bit integer value, kept to its low 32 bits:
// -1 hashes as 0xFFFFFFFF.
struct LowWord {
  uint32_t m_value;
};

}  // namespace

template <>
struct paLuaStack<LowWord> {
  static LowWord Get(lua_State* state, int index) {
    return {static_cast<uint32_t>(static_cast<uint64_t>(paLua::CheckNumberAsInt64(state, index)))};
  }
};

namespace {

uint32_t HashU32(LowWord value) { return paFnvHashU32(value.m_value); }

paLuaBinder s_nameHashBinder(&paLua::RegisterNameHashFunctions);

}  // namespace

void paLua::RegisterNameHashFunctions(lua_State* state) {
  Namespace(state, LUA_GLOBALSINDEX)
      .Function<&paFnvHashString>("fnvHashString")
      .Function<&paFnvHashStringLower>("fnvHashStringLower")
      .Function<&HashU32>("fnvHashU32");
}
