#pragma once

#include "engine/core/runtime/lua_instance_ref.h"

// An object shared with Lua that counts what its holders make it do. Release
// answers whether the object has no Lua value, as the test chooses.
class paCountingInstance : public paLuaInstanceRef {
 public:
  explicit paCountingInstance(bool hasLuaValue = false) : m_hasLuaValue(hasLuaValue) {}

  void Retain() override { ++retains; }
  bool Release() override {
    ++releases;
    return !m_hasLuaValue;
  }
  // The test owns the object; destruction is only recorded.
  void Destroy() override { ++destroys; }

  int retains = 0;
  int releases = 0;
  int destroys = 0;

 private:
  bool m_hasLuaValue;
};
