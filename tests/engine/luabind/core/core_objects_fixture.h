#pragma once

#include "core_bindings_fixture.h"
#include "engine/luabind/core/core_object_bindings.h"
#include "engine/luabind/lua_large_int.h"

// CoreBindingsTest with the object bindings (and "LargeInt", which error
// codes cross as) registered in the globals.
class CoreObjectsTest : public CoreBindingsTest {
 protected:
  void SetUp() override {
    CoreBindingsTest::SetUp();
    for (auto registrar : {paLua::RegisterLargeInt, paLua::RegisterDataBuffers, paLua::RegisterUuid,
                           paLua::RegisterUuidGenerator, paLua::RegisterErrorInfo, paLua::RegisterTasks,
                           paLua::RegisterHashDigest, paLua::RegisterScope}) {
      RunRegistrar(registrar);
    }
  }

  // Tables of cases: each chunk's result text, or a part of its error.
  void ExpectCases(std::initializer_list<std::pair<const char*, const char*>> cases) {
    for (const auto& [chunk, expected] : cases) EXPECT_EQ(Eval(chunk), expected) << chunk;
  }
  void ExpectErrors(std::initializer_list<std::pair<const char*, const char*>> cases) {
    for (const auto& [chunk, message] : cases) EXPECT_TRUE(Mentions(Run(chunk), message)) << chunk;
  }
};
