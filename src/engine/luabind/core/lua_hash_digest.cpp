#include <lua.hpp>

#include "engine/core/bytes/sha256.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

constinit paLuaClassRecord s_digestRecord;

bool Equal(const paSha256Digest& a, const paSha256Digest& b) { return a == b; }

paLuaBinder s_digestBinder(&paLua::RegisterHashDigest);

}  // namespace

namespace paLua {

paLuaClassRecord* GetHashDigestRecord() { return &s_digestRecord; }

void PushHashDigest(lua_State* state, const paSha256Digest& digest) { paLuaStack<paSha256Digest>::Push(state, digest); }

// Pushed by engine code only: no constructor.
void RegisterHashDigest(lua_State* state) {
  ValueClass<paSha256Digest>(state, &s_digestRecord, "CHashDigest")
      .Metamethod<&paSha256Digest::ToString>("__tostring")
      .Metamethod<&Equal>("__eq")
      .Method<&paSha256Digest::IsDefault>("isDefault")
      .End();
}

}  // namespace paLua
