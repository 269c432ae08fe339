#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <string>

#include "binding_test_support.h"
#include "engine/core/math/vec2.h"
#include "engine/luabind/lua_class_builder.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/lua_time_argument.h"

// Small bound classes for the adder and reader tests: "Time" (8-byte value
// of microseconds, with "us"), "V2" (8-byte value of two floats, "x" and
// "y", made by newV2(x, y)) and "Tex" (a reference class).
inline constinit paLuaClassRecord g_testTimeRecord;
inline constinit paLuaClassRecord g_testV2Record;
inline constinit paLuaClassRecord g_testTexRecord;

struct TestTex {
  int32_t id = 0;
};

inline void* TestValueGetSelf(lua_State* state, paLuaClassRecord* record, int index, void* copyTo) {
  void* object = paLua::CheckObject(state, record, index);
  if (copyTo) memcpy(copyTo, object, static_cast<size_t>(record->m_size));
  return object;
}

inline int TestValuePush(lua_State* state, paLuaClassRecord* record, void* object) {
  memcpy(paLua::NewValueObject(state, record, record->m_size, 0), object, static_cast<size_t>(record->m_size));
  return 1;
}

inline int TestGetInt64(lua_State* state, void* field) {
  lua_pushnumber(state, static_cast<lua_Number>(*static_cast<int64_t*>(field)));
  return 1;
}

inline int TestNewTime(lua_State* state) {
  const int64_t microseconds = static_cast<int64_t>(luaL_checknumber(state, 1));
  memcpy(paLua::NewValueObject(state, &g_testTimeRecord, 8, 0), &microseconds, 8);
  return 1;
}

inline int TestNewV2(lua_State* state) {
  const paVec2 value{static_cast<float>(luaL_checknumber(state, 1)), static_cast<float>(luaL_checknumber(state, 2))};
  memcpy(paLua::NewValueObject(state, &g_testV2Record, 8, 0), &value, 8);
  return 1;
}

class AdderTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    RegisterValueClass(g_testTimeRecord, "Time", 8);
    paLuaClassBuilder(L, &g_testTimeRecord, nullptr).AddProperty(0, "us", TestGetInt64, nullptr);
    paLua::SetTimeClassRecord(&g_testTimeRecord);
    lua_register(L, "newTime", TestNewTime);

    RegisterValueClass(g_testV2Record, "V2", 8);
    paLuaClassBuilder(L, &g_testV2Record, nullptr).AddFloat(0, "x").AddFloat(4, "y");
    lua_register(L, "newV2", TestNewV2);

    Register(g_testTexRecord, "Tex");
    paLuaClassBuilder(L, &g_testTexRecord, nullptr).AddInt(0, "id");
  }
  void TearDown() override {
    paLua::SetTimeClassRecord(nullptr);
    BindingTest::TearDown();
    g_testTimeRecord.m_properties.Clear();
    g_testV2Record.m_properties.Clear();
    g_testTexRecord.m_properties.Clear();
  }

  void RegisterValueClass(paLuaClassRecord& record, const char* name, int32_t size) {
    record.m_size = size;
    record.m_alignment = 8;
    Register(record, name);
    record.m_getSelf = TestValueGetSelf;
    record.m_push = TestValuePush;
    record.m_kind = kLuaKindValue;
  }
};
