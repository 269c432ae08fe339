#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "adder_test_support.h"
#include "engine/core/math/vec2.h"
#include "engine/core/text/string.h"
#include "engine/core/runtime/time.h"
#include "engine/luabind/lua_argument.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_object_cast.h"

namespace {

void PushValue(lua_State* state, int32_t value) { lua_pushinteger(state, value); }
void PushValue(lua_State* state, int16_t value) { lua_pushinteger(state, value); }
void PushValue(lua_State* state, uint8_t value) { lua_pushinteger(state, value); }
void PushValue(lua_State* state, float value) { lua_pushnumber(state, value); }
void PushValue(lua_State* state, bool value) { lua_pushboolean(state, value); }
void PushValue(lua_State* state, const paString& value) { lua_pushstring(state, value.GetText()); }
void PushValue(lua_State* state, const char* value) {
  if (value) {
    lua_pushstring(state, value);
  } else {
    lua_pushnil(state);
  }
}

// Reads argument 1 and answers (present, value). The output starts as junk
// so that a reader that forgets a default shows.
template <typename Value, void (*Reader)(lua_State*, int, paLuaOptional<Value>&)>
int OptionalProbe(lua_State* state) {
  paLuaOptional<Value> out;
  out.m_present = true;
  if constexpr (std::is_arithmetic_v<Value>) out.m_value = static_cast<Value>(99);
  Reader(state, 1, out);
  lua_pushboolean(state, out.m_present);
  PushValue(state, out.m_value);
  return 2;
}

int PinnedProbe(lua_State* state) {
  paString out;
  paLua::ToPinnedString(state, 1, out);
  lua_pushboolean(state, out.IsPermanent());
  PushValue(state, out.IsNull() ? nullptr : out.GetText());
  return 2;
}

char s_name32[32];

int Name32Probe(lua_State* state) {
  memset(s_name32, 'x', sizeof(s_name32));
  paLua::ToName32(state, 1, s_name32);
  lua_pushstring(state, s_name32);
  return 1;
}

int Float6Probe(lua_State* state) {
  float out[6] = {};
  paLua::ToFloat6Reversed(state, out, 2);
  for (float value : out) lua_pushnumber(state, value);
  return 6;
}

int FunctionProbe(lua_State* state) {
  paLuaStackRef out{state, 99};
  paLua::ToOptionalFunction(state, 1, out);
  lua_pushboolean(state, out.state != nullptr);
  lua_pushinteger(state, out.index);
  return 2;
}

class ArgumentTest : public AdderTest {
 protected:
  void SetUp() override {
    AdderTest::SetUp();
    lua_register(L, "optInt", (OptionalProbe<int32_t, paLua::ToOptionalInt>));
    lua_register(L, "optInt16", (OptionalProbe<int16_t, paLua::ToOptionalInt16>));
    lua_register(L, "optNumber", (OptionalProbe<float, paLua::ToOptionalNumber>));
    lua_register(L, "optBool", (OptionalProbe<bool, paLua::ToOptionalBool>));
    lua_register(L, "optString", (OptionalProbe<paString, paLua::ToOptionalString>));
    lua_register(L, "optCString", (OptionalProbe<const char*, paLua::ToOptionalCString>));
    lua_register(L, "optIndex", (OptionalProbe<int32_t, paLua::ToOptionalIndex>));
    lua_register(L, "optId8", (OptionalProbe<uint8_t, paLua::ToOptionalId8>));
    lua_register(L, "optFunction", FunctionProbe);
    lua_register(L, "pinned", PinnedProbe);
    lua_register(L, "name32", Name32Probe);
    lua_register(L, "float6", Float6Probe);
  }

  // "a b ..." of a call's results.
  std::string Results(const std::string& call) {
    return Eval("(function(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end "
                "return table.concat(t, ' ') end)(" +
                call + ")");
  }
};

TEST_F(ArgumentTest, OptionalReadersTreatNilAndMissingAsAbsent) {
  struct Case {
    const char* call;
    const char* expected;
  };
  const Case cases[] = {
      {"optInt()", "false 0"},
      {"optInt(nil)", "false 0"},
      {"optInt(-5)", "true -5"},
      {"optInt('7')", "true 7"},
      {"optInt16(65537)", "true 1"},
      {"optInt16(40000)", "true -25536"},
      {"optNumber()", "false 0"},
      {"optNumber('2.5')", "true 2.5"},
      {"optBool()", "false false"},
      {"optBool(false)", "true false"},
      {"optBool(0)", "true true"},
      {"optString()", "false "},
      {"optString(12)", "true 12"},
      {"optCString(nil)", "false nil"},
      {"optCString('text')", "true text"},
      {"optIndex()", "false -1"},
      {"optIndex(1)", "true 0"},
      {"optIndex(0)", "true -1"},
      {"optId8()", "false 128"},
      {"optId8(7)", "true 7"},
      {"optId8(384)", "true 128"},
      {"optId8(300)", "true 44"},
      {"optId8(-1)", "true 128"},
      {"optFunction()", "false 0"},
      {"optFunction(nil, print)", "false 0"},
      {"pinned(nil)", "false nil"},
      {"pinned('kept')", "true kept"},
      {"name32('court')", "court"},
      {"float6(0, 1, 2, 3, 4, 5, 6)", "6 5 4 3 2 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Results(c.call), c.expected) << c.call;
  // The rest of a name buffer is zero-filled.
  for (size_t i = 5; i < sizeof(s_name32); ++i) ASSERT_EQ(s_name32[i], 0) << i;
}

TEST_F(ArgumentTest, PresentArgumentsOfTheWrongTypeRaise) {
  struct Case {
    const char* call;
    const char* error;
  };
  const Case cases[] = {
      {"optInt('x')", "number expected, got string"},
      {"optIndex({})", "number expected, got table"},
      {"optId8(true)", "number expected, got boolean"},
      {"optNumber({})", "number expected, got table"},
      {"optString({})", "string expected, got table"},
      {"optFunction(5)", "function expected, got number"},
      {"pinned()", "string expected, got no value"},
      {"pinned(true)", "string expected, got boolean"},
      {"name32(string.rep('n', 32))", "name longer than 31 bytes"},
      {"name32({})", "string expected, got table"},
      {"float6(0, 1, 2, 3, 4, 5)", "number expected, got no value"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Fails(std::string("return ") + c.call, c.error));
  }
}

TEST_F(ArgumentTest, StackPositionsAndObjectsFromTheStack) {
  lua_settop(L, 0);
  lua_pushnumber(L, 1);
  lua_newtable(L);
  paLuaTable table(nullptr, 0);
  paLua::ToOptionalTable(L, -1, table);
  EXPECT_EQ(table.GetState(), L);
  EXPECT_EQ(table.GetIndex(), 2);  // made absolute
  paLua::ToOptionalTable(L, 1, table);
  EXPECT_EQ(table.GetIndex(), 1);  // any type is accepted
  paLua::ToOptionalTable(L, 5, table);
  EXPECT_EQ(table.GetState(), nullptr);
  EXPECT_EQ(table.GetIndex(), 0);

  TestTex texture;
  paLua::PushObject(L, &g_testTexRecord, &texture);
  EXPECT_EQ(paLua::ToObjectTop(L, &g_testTexRecord), &texture);
  EXPECT_EQ(paLua::ToOptionalObject(L, &g_testTexRecord, 3), &texture);
  EXPECT_EQ(paLua::ToOptionalObject(L, &g_testTexRecord, 4), nullptr);

  const paVec2 value{3.0f, 4.0f};
  TestValuePush(L, &g_testV2Record, const_cast<paVec2*>(&value));
  paLuaOptional<paVec2> vector;
  paLua::ToOptionalValue(L, &g_testV2Record, 4, vector);
  EXPECT_TRUE(vector.m_present);
  EXPECT_EQ(vector.m_value.y, 4.0f);
  paLua::ToOptionalValue(L, &g_testV2Record, 5, vector);
  EXPECT_FALSE(vector.m_present);
  EXPECT_EQ(vector.m_value.y, 0.0f);
  lua_settop(L, 0);
}

int FixedLength(lua_State* state) {
  lua_pushnumber(state, 7.9);
  return 1;
}

TEST_F(ArgumentTest, LengthUsesLenOfBoundObjectsElseTheRawLength) {
  AddMethod("Tex", "__len", FixedLength);
  TestTex texture;
  lua_settop(L, 0);
  luaL_dostring(L, "return {1, 2, 3}, 'abcd'");
  paLua::PushObject(L, &g_testTexRecord, &texture);
  paLua::PushObject(L, &g_testTimeRecord, &texture);  // a class without "__len"
  EXPECT_EQ(paLua::Length({L, 1}), 3);
  EXPECT_EQ(paLua::Length({L, 2}), 4);
  EXPECT_EQ(paLua::Length({L, 3}), 7);
  EXPECT_EQ(paLua::Length({L, 4}), static_cast<int32_t>(lua_objlen(L, 4)));
  EXPECT_EQ(lua_gettop(L), 4);
  lua_settop(L, 0);
}

struct Widget {
  int32_t i = 0;
  float f = 0.0f;
  bool b = true;
  std::string text;
  int32_t index = -9;
  paString pinned;
  int64_t micros = 0;

  void SetInt(int32_t value) { i = value; }
  void SetFloat(float value) { f = value; }
  void SetBool(bool value) { b = value; }
  void SetView(const paStringView& value) { text = value.GetText(); }
  void SetString(const paString& value) { text = std::string("s:") + value.GetText(); }
};

constinit paLuaClassRecord s_widgetRecord;

Widget* Self(lua_State* state) { return static_cast<Widget*>(paLua::CheckObject(state, &s_widgetRecord, 1)); }

void CallString(Widget* widget, const paString& value) { widget->text = std::string("c:") + value.GetText(); }
void CallIndexString(Widget* widget, int32_t index, paString* value) {
  widget->index = index;
  widget->pinned = *value;
}
void SetTime(Widget* widget, paTime* time) { widget->micros = time->GetMicroseconds(); }

TEST_F(AdderTest, InvokersPassArgumentTwoToTheSetter) {
  Register(s_widgetRecord, "Widget");
  AddMethod("Widget", "setInt", [](lua_State* s) { return paLua::InvokeIntSetter(s, Self(s), &Widget::SetInt), 0; });
  AddMethod("Widget", "setFloat",
            [](lua_State* s) { return paLua::InvokeFloatSetter(s, Self(s), &Widget::SetFloat), 0; });
  AddMethod("Widget", "setBool", [](lua_State* s) { return paLua::InvokeBoolSetter(s, Self(s), &Widget::SetBool), 0; });
  AddMethod("Widget", "setView",
            [](lua_State* s) { return paLua::InvokeCStringSetter(s, Self(s), &Widget::SetView), 0; });
  AddMethod("Widget", "setString",
            [](lua_State* s) { return paLua::InvokeStringSetter(s, Self(s), &Widget::SetString), 0; });
  AddMethod("Widget", "callString", [](lua_State* s) { return paLua::CallStringSetter(s, Self(s), CallString), 0; });
  AddMethod("Widget", "callIndex",
            [](lua_State* s) { return paLua::CallIndexStringSetter(s, Self(s), CallIndexString), 0; });
  AddMethod("Widget", "setTime", [](lua_State* s) { return paLua::InvokeTimeMethod(s, Self(s), SetTime), 0; });
  Widget widget;
  SetGlobalObject("w", s_widgetRecord, &widget);

  ASSERT_TRUE(Runs("w:setInt(-4); w:setFloat('0.5'); w:setBool(nil); w:setTime(1.5)"));
  EXPECT_EQ(widget.i, -4);
  EXPECT_EQ(widget.f, 0.5f);
  EXPECT_FALSE(widget.b);
  EXPECT_EQ(widget.micros, 1500000);
  ASSERT_TRUE(Runs("w:setTime(newTime(12))"));
  EXPECT_EQ(widget.micros, 12);

  ASSERT_TRUE(Runs("w:setView(12)"));
  EXPECT_EQ(widget.text, "12");
  ASSERT_TRUE(Runs("w:setString('a')"));
  EXPECT_EQ(widget.text, "s:a");
  ASSERT_TRUE(Runs("w:callString('b')"));
  EXPECT_EQ(widget.text, "c:b");

  ASSERT_TRUE(Runs("w:callIndex(1, 'pinned name')"));
  EXPECT_EQ(widget.index, 0);
  EXPECT_TRUE(widget.pinned.IsPermanent());
  EXPECT_STREQ(widget.pinned.GetText(), "pinned name");
  ASSERT_TRUE(Runs("w:callIndex(3, nil)"));
  EXPECT_EQ(widget.index, 2);
  EXPECT_TRUE(widget.pinned.IsNull());

  struct Case {
    const char* call;
    const char* error;
  };
  const Case errors[] = {
      {"w:setInt('x')", "number expected"},       {"w:setFloat()", "number expected, got no value"},
      {"w:setString({})", "string expected"},     {"w:setView()", "string expected, got no value"},
      {"w:callIndex(1)", "string expected, got no value"}, {"w:setTime({})", "Time expected"},
  };
  for (const Case& c : errors) {
    EXPECT_TRUE(Fails(c.call, c.error));
  }
  widget.pinned = paString();
}

TestTex s_createdProperty;
std::string s_createdName;
void* s_createdType = nullptr;

void* CreateProperty(const paStringView& name, void* type) {
  s_createdName = name.GetText();
  s_createdType = type;
  return &s_createdProperty;
}

TEST_F(AdderTest, CreateTypePropertyPassesNameAndTypeAndPushesTheResult) {
  lua_register(L, "createTypeProperty",
               [](lua_State* s) { return paLua::CreateTypeProperty(s, &g_testV2Record, &g_testTexRecord, CreateProperty); });
  SetGlobalObject("created", g_testTexRecord, &s_createdProperty);
  ASSERT_TRUE(Runs("v = newV2(1, 2); p = createTypeProperty('Width', v)"));
  EXPECT_EQ(s_createdName, "Width");
  EXPECT_NE(s_createdType, nullptr);
  EXPECT_EQ(Eval("rawequal(p, created)"), "true");
  EXPECT_TRUE(Fails("createTypeProperty('Width', 1)", "V2 expected"));
}

}  // namespace
