#include <lua.hpp>

#include "engine/core/bytes/sha256.h"
#include "engine/luabind/core/core_binding_detail.h"
#include "engine/luabind/core/core_object_bindings.h"
#include "engine/luabind/core/core_object_detail.h"
#include "engine/luabind/lua_class_record.h"

namespace {

constinit paLuaClassRecord s_digestRecord;

const paSha256Digest& CheckDigest(lua_State* state, int index) {
  return *static_cast<const paSha256Digest*>(paLua::CheckObject(state, &s_digestRecord, index));
}

int ToStringFunction(lua_State* state) {
  const paSha256Digest& digest = CheckDigest(state, 1);
  {
    const paString text = digest.ToString();
    paLuaCoreObjectDetail::PushText(state, text);
  }
  return 1;
}

int EqualFunction(lua_State* state) {
  lua_pushboolean(state, CheckDigest(state, 1) == CheckDigest(state, 2));
  return 1;
}

int IsDefaultFunction(lua_State* state) {
  lua_pushboolean(state, CheckDigest(state, 1).IsDefault());
  return 1;
}

paLuaBinder s_digestBinder(&paLua::RegisterHashDigest);

}  // namespace

namespace paLua {

paLuaClassRecord* GetHashDigestRecord() { return &s_digestRecord; }

void PushHashDigest(lua_State* state, const paSha256Digest& digest) {
  paLuaCoreObjectDetail::PushValueCopy(state, &s_digestRecord, &digest);
}

void RegisterHashDigest(lua_State* state) {
  paLuaCoreObjectDetail::BeginValueClass(state, &s_digestRecord, "CHashDigest", sizeof(paSha256Digest),
                                         alignof(paSha256Digest));
  paLuaCoreDetail::SetFunction(state, "__tostring", ToStringFunction);
  paLuaCoreDetail::SetFunction(state, "__eq", EqualFunction);
  paLuaCoreDetail::SetFunction(state, "isDefault", IsDefaultFunction);
  paLuaCoreDetail::EndClass(state, "CHashDigest");
}

}  // namespace paLua
