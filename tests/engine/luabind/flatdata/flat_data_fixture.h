#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <lua.hpp>
#include <string>
#include <vector>

#include "engine/luabind/flatdata/flat_data.h"
#include "engine/luabind/lua_test_fixture.h"
#include "engine/luabind/math/lua_quat.h"
#include "engine/luabind/math/lua_range.h"
#include "engine/luabind/math/lua_vec2.h"
#include "engine/luabind/math/lua_vec3.h"
#include "engine/luabind/math/lua_vec4.h"
#include "engine/luabind/types/enum_binder.h"
#include "tools/flatdata/flat_data_writer.h"

// A Lua state with the maths classes, CFlatLuaTable and the enum EHand
// (Left 0, Right 1), whose pairs, ipairs and unpack honour "__pairs",
// "__ipairs" and "__unpack" as the scripts' own replacements do (LuaJIT
// without its 5.2 extensions calls none of them).
class FlatDataTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunRegistrar(paLua::RegisterVec2);
    RunRegistrar(paLua::RegisterVec3);
    RunRegistrar(paLua::RegisterVec4AndMatrix);
    RunRegistrar(paLua::RegisterQuat);
    RunRegistrar(paLua::RegisterRanges);
    RunRegistrar(paFlatData::RegisterFlatLuaTable);
    RunRegistrar([](lua_State* state) {
      static constinit paLuaClassRecord s_handRecord;
      paLua::EnumClass(state, &s_handRecord, "EHand").Add(0, "Left").Add(1, "Right").End(2);
    });
    ASSERT_TRUE(Runs(R"(
      local function meta(t, name)
        local mt = getmetatable(t)
        return type(mt) == 'table' and rawget(mt, name) or nil
      end
      local rawPairs, rawIpairs, rawUnpack = pairs, ipairs, unpack
      pairs = function(t) local f = meta(t, '__pairs') if f then return f(t) end return rawPairs(t) end
      ipairs = function(t) local f = meta(t, '__ipairs') if f then return f(t) end return rawIpairs(t) end
      unpack = function(t, i, j)
        local f = meta(t, '__unpack') if f then return f(t, i, j) end return rawUnpack(t, i, j)
      end
      root = function(name) return native.getScriptConfigRoot(name) end
      -- "k=v;" for every pair pairs() gives, in order.
      walk = function(t) local s = '' for k, v in pairs(t) do s = s .. tostring(k) .. '=' .. tostring(v) .. ';' end return s end
    )"));
  }
  void TearDown() override {
    paFlatData::Shutdown();
    LuaTest::TearDown();
  }

  // A float as Lua source text that reads back as exactly that float.
  static std::string FloatText(float x) {
    char text[32];
    snprintf(text, sizeof(text), "%.9g", static_cast<double>(x));
    return text;
  }

  uint32_t HandCategory() { return static_cast<uint32_t>(Evaluate("EHand._enumCatIndex").Integer(0)); }

  // Writes both blocks, fixes them up and publishes the root: "" on
  // success, else the reason.
  std::string Load(paFlatDataWriter& data, const paFlatInitWriter& init = {}) {
    m_main = data.Write();
    if (m_main.empty()) return "writer: " + data.Error();
    m_init = init.Write();
    return FixUpAndPublish();
  }
  std::string FixUpAndPublish() {
    paFlatDataReason reason;
    if (!paFlatData::FixUp(L, m_main.data(), m_main.size(), m_init.data(), m_init.size(), &reason)) {
      return reason.m_text;
    }
    paFlatData::Publish(L, m_main.data());
    return "";
  }
  uint32_t MainWord(uint32_t offset) const { return paFlatData::ReadWord(m_main.data() + offset); }

  std::vector<uint8_t> m_main;
  std::vector<uint8_t> m_init;
};
