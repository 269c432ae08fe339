#include "engine/app/build_types.h"

#include <lua.hpp>

#include "engine/app/region_build_type.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_function_adaptor.h"
#include "engine/luabind/types/enum_binder.h"

namespace {

EZedaziType g_zedaziType = EZedaziType::None;
EPlatformType g_platformType = EPlatformType::None;
ERegionBuildType g_regionBuildType = ERegionBuildType::Worldwide;

}  // namespace

EZedaziType paGetZedaziType() { return g_zedaziType; }
void paSetZedaziType(EZedaziType type) { g_zedaziType = type; }
EPlatformType paGetPlatformType() { return g_platformType; }
void paSetPlatformType(EPlatformType type) { g_platformType = type; }
ERegionBuildType paGetRegionBuildType() { return g_regionBuildType; }
void paSetRegionBuildType(ERegionBuildType type) { g_regionBuildType = type; }

void paResetBuildTypes() {
  g_zedaziType = EZedaziType::None;
  g_platformType = EPlatformType::None;
  g_regionBuildType = ERegionBuildType::Worldwide;
}

// ---------------------------------------------------------------------------
// Script face: the three enums, and one table of functions for each that
// answers the current value.

namespace {

constinit paLuaClassRecord s_zedaziTypeRecord;
constinit paLuaClassRecord s_platformTypeRecord;
constinit paLuaClassRecord s_regionBuildTypeRecord;

// Each function answers the current value as the enum's value object. They
// stay hand-written: the engine keeps these enums in one byte, while an enum
// value object holds four, so the value is widened before the push.
template <typename E>
int PushCurrent(lua_State* state, paLuaClassRecord* record, E value) {
  int32_t wide = static_cast<int32_t>(value);
  return paLua::EnumPush(state, record, &wide);
}
int LuaZedaziType(lua_State* state) { return PushCurrent(state, &s_zedaziTypeRecord, paGetZedaziType()); }
int LuaPlatformType(lua_State* state) { return PushCurrent(state, &s_platformTypeRecord, paGetPlatformType()); }
int LuaRegionBuildType(lua_State* state) {
  return PushCurrent(state, &s_regionBuildTypeRecord, paGetRegionBuildType());
}

// The table `name` of the namespace at `space`, made when absent, left on
// the stack top.
void OpenTable(lua_State* state, int space, const char* name) {
  lua_getfield(state, space, name);
  if (lua_istable(state, -1)) return;
  lua_pop(state, 1);
  lua_newtable(state);
  lua_pushvalue(state, -1);
  lua_setfield(state, space, name);
}

void SetFunction(lua_State* state, const char* name, lua_CFunction function) {
  lua_pushcfunction(state, function);
  lua_setfield(state, -2, name);
}

void RegisterBuildTypes(lua_State* state) {
  const int space = lua_gettop(state);
  paLua::EnumClass(state, &s_zedaziTypeRecord, "EZedaziType", sizeof(EZedaziType))
      .Add(EZedaziType::Lan, "lan")
      .Add(EZedaziType::None, "none")
      .Add(EZedaziType::PlayFab, "playFab")
      .Add(EZedaziType::Steam, "steam")
      .Add(EZedaziType::WindowsStore, "windowsStore")
      .Add(EZedaziType::Console, "console")
      .End(static_cast<int32_t>(EZedaziType::Count));
  paLua::EnumClass(state, &s_platformTypeRecord, "EPlatformType", sizeof(EPlatformType))
      .Add(EPlatformType::None, "none")
      .Add(EPlatformType::Steam, "steam")
      .Add(EPlatformType::Tessaly, "tessaly")
      .Add(EPlatformType::WindowsStore, "windowsStore")
      .Add(EPlatformType::Console, "console")
      .End(static_cast<int32_t>(EPlatformType::Count));
  paLua::EnumClass(state, &s_regionBuildTypeRecord, "ERegionBuildType", sizeof(ERegionBuildType))
      .Add(ERegionBuildType::Worldwide, "Worldwide")
      .Add(ERegionBuildType::WorldwideNoJapan, "WorldwideNoJapan")
      .Add(ERegionBuildType::WorldwideNoJK, "WorldwideNoJK")
      .Add(ERegionBuildType::Americas, "Americas")
      .Add(ERegionBuildType::China, "China")
      .Add(ERegionBuildType::Japan, "Japan")
      .Add(ERegionBuildType::SEAsiaAndKorea, "SEAsiaAndKorea")
      .Add(ERegionBuildType::Korean, "Korean")
      .Add(ERegionBuildType::EnglishOnly, "EnglishOnly")
      .End(static_cast<int32_t>(ERegionBuildType::Count));

  OpenTable(state, space, "ZedaziType");
  SetFunction(state, "zedaziType", LuaZedaziType);
  lua_pop(state, 1);
  OpenTable(state, space, "PlatformType");
  SetFunction(state, "platformType", LuaPlatformType);
  lua_pop(state, 1);
  OpenTable(state, space, "RegionBuildType");
  SetFunction(state, "type", LuaRegionBuildType);
  SetFunction(state, "hackStomp", paLua::Bind<&paRegionBuildType::HackStomp>);
  lua_pop(state, 1);
}

paLuaBinder s_buildTypesBinder(&RegisterBuildTypes);

}  // namespace
