#include "engine/ui/ui_animation_constants.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

constinit float s_tileScrollHeight = 10.0f;

}  // namespace

float CUIAnimationConstants::GetTileScrollHeight() { return s_tileScrollHeight; }
void CUIAnimationConstants::SetTileScrollHeight(float height) { s_tileScrollHeight = height; }

// ---- Lua face ---------------------------------------------------------------

namespace {

constinit paLuaClassRecord s_animationConstantsRecord;

// Its arguments are ignored: the value belongs to no object.
int GetTileScrollHeightFunction(lua_State* state) {
  lua_pushnumber(state, static_cast<lua_Number>(CUIAnimationConstants::GetTileScrollHeight()));
  return 1;
}

// The new value is the top of the stack; a string that reads as a number is
// taken, anything else is the bad-argument error and keeps the old value.
int SetTileScrollHeightFunction(lua_State* state) {
  CUIAnimationConstants::SetTileScrollHeight(static_cast<float>(luaL_checknumber(state, -1)));
  return 0;
}

}  // namespace

template <>
struct paLuaClassOf<CUIAnimationConstants> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_animationConstantsRecord; }
};

namespace {

// Scripts create objects with CUIAnimationConstants(), owned by their Lua
// values.
void RegisterAnimationConstants(lua_State* state) {
  paLua::OwnedClass<CUIAnimationConstants>(state, &s_animationConstantsRecord, "CUIAnimationConstants")
      .Property("TILE_SCROLL_HEIGHT", &GetTileScrollHeightFunction, &SetTileScrollHeightFunction)
      .End();
}

paLuaBinder s_animationConstantsBinder(&RegisterAnimationConstants);

}  // namespace
