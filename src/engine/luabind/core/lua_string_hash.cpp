#include <cstdio>
#include <lua.hpp>

#include "engine/core/text/string.h"
#include "engine/luabind/core/core_bindings.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

constinit paLuaClassRecord s_stringHashRecord;

// The class only gathers its function; it has no objects.
struct StringHashClass {};

// The hash the interned record of the text has or would have, as ten
// decimal digits with leading zeros. Called as CStringHash.getStringHash(text)
// or with a colon, the class table then standing first: the text's position
// follows from the first argument's type.
int GetStringHashFunction(lua_State* state) {
  const int index = lua_istable(state, 1) || lua_isuserdata(state, 1) ? 2 : 1;
  size_t length = 0;
  const char* text = luaL_checklstring(state, index, &length);
  char digits[16];
  snprintf(digits, sizeof(digits), "%010u", paString::HashText(text, length));
  lua_pushstring(state, digits);
  return 1;
}

paLuaBinder s_stringHashBinder(&paLua::RegisterStringHash);

}  // namespace

void paLua::RegisterStringHash(lua_State* state) {
  ReferenceClass<StringHashClass>(state, &s_stringHashRecord, "CStringHash")
      .Function("getStringHash", GetStringHashFunction)
      .End();
}
