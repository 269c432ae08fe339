#pragma once

#include "engine/luabind/core/runtime_value_bindings.h"
#include "engine/luabind/lua_large_int.h"
#include "engine/luabind/lua_test_fixture.h"

// A fresh state with the runtime's small values (bindables, ring buffers, bit
// masks, the slow-loading switch) and "LargeInt" registered in the globals.
class RuntimeValuesTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    for (auto registrar : {paLua::RegisterLargeInt, paLua::RegisterBindables, paLua::RegisterRingBuffer,
                           paLua::RegisterBitMasks, paLua::RegisterSlowLoadingChecks}) {
      RunRegistrar(registrar);
    }
  }

  // The engine object behind a global holding an object userdata.
  template <typename T>
  T* GlobalObject(const char* global) {
    lua_getglobal(L, global);
    const paLuaObjectHeader* header = paLua::ToObjectHeader(L, -1);
    lua_pop(L, 1);
    return header ? static_cast<T*>(header->m_object) : nullptr;
  }
};
