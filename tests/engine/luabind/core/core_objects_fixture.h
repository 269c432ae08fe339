#pragma once

#include "core_bindings_fixture.h"
#include "engine/luabind/core/core_object_bindings.h"
#include "engine/luabind/lua_large_int.h"

// CoreBindingsTest with the object bindings (and "LargeInt", which error
// codes cross as) registered in the globals.
class CoreObjectsTest : public CoreBindingsTest {
 protected:
  void RegisterBinders() override {
    CoreBindingsTest::RegisterBinders();
    for (auto registrar : {paLua::RegisterLargeInt, paLua::RegisterDataBuffers, paLua::RegisterUuid,
                           paLua::RegisterUuidGenerator, paLua::RegisterErrorInfo, paLua::RegisterTasks,
                           paLua::RegisterHashDigest, paLua::RegisterScope}) {
      RunRegistrar(registrar);
    }
  }
};
