#include <gtest/gtest.h>

#include <cstring>
#include <lua.hpp>
#include <vector>

#include "engine/core/math/frame.h"
#include "engine/core/math/geometry/frame2.h"
#include "engine/luabind/core/core_bindings.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/math/lua_frame.h"
#include "engine/luabind/math/lua_frame2.h"
#include "engine/luabind/math/lua_math_records.h"
#include "engine/luabind/math/lua_quat.h"
#include "engine/luabind/math/lua_vec2.h"
#include "engine/luabind/math/lua_vec3.h"
#include "engine/luabind/math/lua_vec4.h"
#include "marshal_test_support.h"

namespace {

class MathValueTypesTest : public MarshalValueTest {
 protected:
  void RegisterBinders() override {
    RunRegistrar(paLua::RegisterVec2);
    RunRegistrar(paLua::RegisterVec3);
    RunRegistrar(paLua::RegisterVec4AndMatrix);
    RunRegistrar(paLua::RegisterQuat);
    RunRegistrar(paLua::RegisterFrame);
    RunRegistrar(paLua::RegisterFrame2);
    RunRegistrar(paLua::RegisterTime);
  }

  // Pushes a native value as its class pushes it, writes it, reads it back
  // and answers the bytes; `read` receives the value read.
  template <typename Value>
  std::vector<uint8_t> RoundTrip(const char* typeName, paLuaClassRecord* record, Value value, Value& read) {
    paMarshalValueFn handler = ValueHandler(typeName);
    EXPECT_NE(handler, nullptr) << typeName;
    std::vector<uint8_t> bytes;
    record->m_push(L, record, &value);
    EXPECT_EQ(WriteTop(handler, bytes), "") << typeName;
    lua_pop(L, 1);
    bool good = false;
    EXPECT_EQ(ReadPush(handler, bytes, &good), "") << typeName;
    EXPECT_TRUE(good) << typeName;
    record->m_getSelf(L, record, -1, &read);
    lua_pop(L, 1);
    return bytes;
  }
};

template <typename Part>
std::vector<uint8_t> BytesOf(const Part& part) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&part);
  return std::vector<uint8_t>(bytes, bytes + sizeof(Part));
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
  return std::vector<uint8_t>(bytes.begin() + static_cast<ptrdiff_t>(from),
                              bytes.begin() + static_cast<ptrdiff_t>(from + count));
}

// The test stream writes a u32 as its four bytes, low first, so the wire
// image of each value shows its order: every lane travels, in the order the
// type's form gives.
TEST_F(MathValueTypesTest, VectorsAndQuaternionsTravelWithEveryLane) {
  const paVec3 vec3{1.5f, -2.0f, 3.25f, 7.0f};
  paVec3 vec3Read;
  EXPECT_EQ(RoundTrip("vec3", paLua::GetVec3Record(), vec3, vec3Read), BytesOf(vec3));
  EXPECT_EQ(memcmp(&vec3Read, &vec3, sizeof(vec3)), 0) << "the fourth lane travels too";

  const paVec4 vec4{-1.0f, 0.5f, 1e30f, -0.0f};
  paVec4 vec4Read;
  EXPECT_EQ(RoundTrip("vec4", paLua::GetVec4Record(), vec4, vec4Read), BytesOf(vec4));
  EXPECT_EQ(memcmp(&vec4Read, &vec4, sizeof(vec4)), 0);

  const paQuat quat{0.5f, -0.5f, 0.5f, -0.5f};
  paQuat quatRead;
  EXPECT_EQ(RoundTrip("quat", paLua::GetQuatRecord(), quat, quatRead), BytesOf(quat));
  EXPECT_EQ(memcmp(&quatRead, &quat, sizeof(quat)), 0);

  const paVec2 vec2{3.0f, -4.5f};
  paVec2 vec2Read;
  EXPECT_EQ(RoundTrip("vec2", paLua::GetVec2Record(), vec2, vec2Read), BytesOf(vec2));
  EXPECT_EQ(memcmp(&vec2Read, &vec2, sizeof(vec2)), 0);
}

TEST_F(MathValueTypesTest, FrameTravelsAsTranslationRotationScale) {
  const paFrame frame{{0.1f, 0.2f, 0.3f, 0.4f}, {1.0f, 2.0f, 3.0f, 4.0f}, {5.0f, 6.0f, 7.0f, 8.0f}};
  paFrame read;
  const std::vector<uint8_t> bytes = RoundTrip("frame", paLua::GetFrameRecord(), frame, read);
  ASSERT_EQ(bytes.size(), 48u);
  EXPECT_EQ(Slice(bytes, 0, 16), BytesOf(frame.t));
  EXPECT_EQ(Slice(bytes, 16, 16), BytesOf(frame.q));
  EXPECT_EQ(Slice(bytes, 32, 16), BytesOf(frame.s));
  EXPECT_EQ(memcmp(&read, &frame, sizeof(frame)), 0);
}

TEST_F(MathValueTypesTest, Frame2TravelsAsItsFourWords) {
  CFrame2 frame;
  frame.m_translation = {2.0f, -3.0f};
  frame.m_rotation = {0.6f, 0.8f};
  CFrame2 read;
  const std::vector<uint8_t> bytes = RoundTrip("CFrame2", paLua::GetFrame2Record(), frame, read);
  EXPECT_EQ(bytes, BytesOf(frame));
  EXPECT_EQ(memcmp(&read, &frame, sizeof(frame)), 0);
}

TEST_F(MathValueTypesTest, TimeFromSecondsOrTimeValues) {
  paMarshalValueFn handler = ValueHandler("Time");
  ASSERT_NE(handler, nullptr);
  struct Case {
    const char* expression;
    const char* microseconds;
  };
  const Case cases[] = {
      {"1.5", "1500000"},
      {"0", "0"},
      {"-2.0000005", "-2000001"},  // the fraction rounds on its own, half away from zero
      {"Time.FromMicroseconds(123456789)", "123456789"},
      {"Time.FromMicroseconds(-7)", "-7"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(WriteExpression(handler, c.expression, bytes), "") << c.expression;
    bool good = false;
    ASSERT_EQ(ReadGlobal(handler, bytes, "t", &good), "") << c.expression;
    EXPECT_TRUE(good) << c.expression;
    EXPECT_EQ(Eval("getmetatable(t) == Time"), "true") << c.expression;
    EXPECT_EQ(Eval("Time.ToMicroseconds(t)"), c.microseconds) << c.expression;
  }
}

TEST_F(MathValueTypesTest, WrongValuesAreTypeErrorsNamingTheClass) {
  struct Case {
    const char* typeName;
    const char* expression;
  };
  const Case cases[] = {
      {"Time", "'abc'"}, {"Time", "'1.5'"}, {"Time", "{}"},        {"Time", "nil"},
      {"vec3", "vec2(1, 2)"}, {"vec2", "7"}, {"frame", "CFrame2(vec2(0, 0), vec2(0, 1))"}, {"quat", "'x'"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    const std::string error = WriteExpression(ValueHandler(c.typeName), c.expression, bytes);
    EXPECT_NE(error.find(std::string(c.typeName) + " expected"), std::string::npos)
        << c.typeName << " from " << c.expression << ": " << error;
  }
}

TEST(MathValueTypeRegistrations, EachClassHasItsValueHandler) {
  for (const char* name : {"quat", "vec3", "vec4", "frame", "CFrame2", "Time", "vec2"}) {
    paSerialisableFamily family{};
    const paSerialisableCallbacks* callbacks = paSerialisableRegistry::FindType(name, &family);
    ASSERT_NE(callbacks, nullptr) << name;
    EXPECT_EQ(family, paSerialisableFamily::Value) << name;
    EXPECT_NE(callbacks->m_marshalValue, nullptr) << name;
  }
}

}  // namespace
