#pragma once

#include "engine/luabind/core/core_bindings.h"
#include "engine/luabind/lua_test_fixture.h"

// A fresh state with every core binding registered in the globals.
class CoreBindingsTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    for (auto registrar :
         {paLua::RegisterNameHashFunctions, paLua::RegisterTime, paLua::RegisterTimer, paLua::RegisterClock,
          paLua::RegisterUtf8Table, paLua::RegisterStringTableU16, paLua::RegisterStringHash}) {
      RunRegistrar(registrar);
    }
  }
};
