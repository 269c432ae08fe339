// The decal's offer of its name to the string verification. Declared with
// the decal (engine/render/decal.h), defined here: the verification sits
// above the decals in the subsystem order, so the decal names it only by a
// forward declaration, and the method "addStringsToBeVerified" joins the
// "CDecal" class table from this folder's binder.
#include <lua.hpp>

#include "engine/core/text/fixed_string.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_function_adaptor.h"
#include "engine/render/decal.h"
#include "engine/render/decal_lua.h"
#include "engine/zedazi/string_verification.h"
#include "engine/zedazi/string_verification_lua.h"

paString CDecal::AddStringToBeVerified(paStringVerification& verification) const {
  const std::string_view stored = GetStoredName();
  const paString name = paString::FromText(stored.data(), stored.size());
  paFixedString text;
  if (verification.AddString(name)) text.AppendFormat("\"%s\"\n", name.GetText());
  return text.ToString();
}

namespace {

void RegisterDecalVerification(lua_State* state) {
  // decal:addStringsToBeVerified(verification) -> text
  paLua::RegisterDecalFirst(state);
  paLua::PushClassTable(paLua::GetDecalRecord(), state);
  if (lua_istable(state, -1)) {
    paLua::SetRawFunction(state, lua_gettop(state), "addStringsToBeVerified",
                          &paLua::Bind<&CDecal::AddStringToBeVerified>);
  }
  lua_pop(state, 1);
}

paLuaBinder s_decalVerificationBinder(&RegisterDecalVerification);

}  // namespace
