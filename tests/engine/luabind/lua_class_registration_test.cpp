#include "engine/luabind/lua_class_registration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <string>

#include "binding_test_support.h"
#include "engine/core/text/string.h"

// Two classes written on the registration vocabulary, one line per member,
// and the adaptor's argument errors.

namespace {

// ---------------------------------------------------------------------------
// A value class

struct Point {
  float x = 0.0f;
  float y = 0.0f;
  int32_t id = 0;

  Point() = default;
  Point(float px, float py) : x(px), y(py), id(7) {}
  float Length() const { return std::sqrt(x * x + y * y); }
  // Scales in place: a method on a value object changes that object.
  void Scale(float factor) {
    x *= factor;
    y *= factor;
  }
};

constinit paLuaClassRecord s_pointRecord;

}  // namespace

template <>
struct paLuaClassOf<Point> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return &s_pointRecord; }
};

namespace {

Point AddPoints(const Point& a, const Point& b) { return Point(a.x + b.x, a.y + b.y); }
float SumOf(const Point& p) { return p.x + p.y; }
// An optional trailing argument: absent means the middle.
Point Lerp(const Point& a, const Point& b, paLuaOptional<float> t) {
  const float k = t.m_present ? t.m_value : 0.5f;
  return Point(a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k);
}

void RegisterPoint(lua_State* state) {
  paLua::ValueClass<Point>(state, &s_pointRecord, "Point")
      .Constructor<float, float>()
      .Field<&Point::x>("x")
      .Field<&Point::y>("y")
      .FieldReadOnly<&Point::id>("id")
      .Property<&SumOf>("sum")
      .Method<&Point::Length>("length")
      .Method<&Point::Scale>("scale")
      .Function<&Lerp>("lerp")
      .Metamethod<&AddPoints>("__add")
      .Constant("Origin", Point(0.0f, 0.0f))
      .IdentityEq()
      .End();
}

// ---------------------------------------------------------------------------
// A reference class with a base

struct Body {
  float m_mass = 1.0f;
};

struct Ball : Body {
  float m_speed = 0.0f;
  int32_t m_bounces = 0;
  uint8_t m_colour = 0;
  bool m_live = true;
  paString m_name;
  char m_tag[8] = {};
  Point m_spot;
  Ball* m_partner = nullptr;

  // The spin defaults to none.
  void Kick(float force, paLuaOptional<float> spin) {
    m_speed += force;
    if (spin.m_present) m_speed += spin.m_value * 100.0f;
    ++m_bounces;
  }
  const paString& GetName() const { return m_name; }
};

constinit paLuaClassRecord s_bodyRecord;
constinit paLuaClassRecord s_ballRecord;

}  // namespace

template <>
struct paLuaClassOf<Body> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_bodyRecord; }
};
template <>
struct paLuaClassOf<Ball> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_ballRecord; }
};

namespace {

Ball g_ball;
Ball* FindBall(const char* name) { return strcmp(g_ball.m_name.GetText(), name) == 0 ? &g_ball : nullptr; }
float Heavier(Body* body, float extra) { return body->m_mass + extra; }

void RegisterBody(lua_State* state) {
  paLua::ReferenceClass<Body>(state, &s_bodyRecord, "Body")
      .Field<&Body::m_mass>("mass")
      .Method<&Heavier>("heavier")
      .End();
}

void RegisterBall(lua_State* state) {
  paLua::ReferenceClass<Ball>(state, &s_ballRecord, "Ball", &s_bodyRecord)
      .Field<&Ball::m_speed>("speed")
      .FieldReadOnly<&Ball::m_bounces>("bounces")
      .Field<&Ball::m_colour>("colour")
      .Field<&Ball::m_live>("live")
      .Field<&Ball::m_name>("name")
      .Field<&Ball::m_tag>("tag")
      .Field<&Ball::m_spot>("spot")
      .Field<&Ball::m_partner>("partner")
      .Method<&Ball::Kick>("kick")
      .Method<&Ball::GetName>("getName")
      .NamespaceFunction<&FindBall>("findBall")
      .End();
}

class ClassRegistrationTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    RegisterPoint(L);
    RegisterBody(L);
    RegisterBall(L);
    EXPECT_EQ(lua_gettop(L), 1) << "a registration leaves the namespace table alone";
    lua_pop(L, 1);
    g_ball = Ball();
    g_ball.m_name = paString::FromCString("Ball1");
    SetGlobalObject("ball", s_ballRecord, &g_ball);
  }
};

TEST_F(ClassRegistrationTest, ValueClassCopiesAndComputes) {
  EXPECT_EQ(Run(R"(
    local p = Point(3, 4)
    assert(p.x == 3 and p.y == 4 and p.id == 7)
    assert(p:length() == 5 and p.sum == 7)
    local q = p                 -- the same object
    p:scale(2)                  -- in place
    assert(q.x == 6 and q.y == 8)
    local r = p + Point(1, 1)   -- a new value
    assert(r.x == 7 and r.y == 9 and p.x == 6)
    p.x = 1.5
    assert(p.x == 1.5)
    local o = Point.Origin()
    assert(o.x == 0 and o == Point.Origin())  -- one shared value
    assert(p == p and Point(1, 1) ~= Point(1, 1))  -- identity "__eq"
  )"), "");
  EXPECT_NE(Run("local p = Point(1, 2); p.id = 3"), "") << "id is read-only";
}

TEST_F(ClassRegistrationTest, OptionalTrailingArgument) {
  EXPECT_EQ(Run(R"(
    local a, b = Point(0, 0), Point(10, 20)
    local m = Point.lerp(a, b)
    assert(m.x == 5 and m.y == 10)
    local n = Point.lerp(a, b, nil)
    assert(n.x == 5)
    local q = Point.lerp(a, b, 0.25)
    assert(q.x == 2.5 and q.y == 5)
    ball:kick(2)
    ball:kick(1, 0.5)
  )"), "");
  EXPECT_FLOAT_EQ(g_ball.m_speed, 53.0f);
  EXPECT_EQ(g_ball.m_bounces, 2);
}

TEST_F(ClassRegistrationTest, ReferenceClassFieldsByType) {
  Ball partner;
  g_ball.m_partner = &partner;
  EXPECT_EQ(Run(R"(
    assert(ball.bounces == 0 and ball.live == true)
    ball.speed = 12.5
    ball.colour = 258            -- 8 bits kept
    ball.live = nil
    ball.name = "Ace"
    ball.tag = "seven77"
    ball.spot = Point(1, 2)      -- a copy into the field
    assert(ball:getName() == "Ace" and ball.name == "Ace")
    assert(findBall("Ace") == ball and findBall("none") == nil)
    local other = ball.partner
    other.speed = 3
    ball.partner = ball
  )"), "");
  EXPECT_FLOAT_EQ(g_ball.m_speed, 12.5f);
  EXPECT_EQ(g_ball.m_colour, 2);
  EXPECT_FALSE(g_ball.m_live);
  EXPECT_STREQ(g_ball.m_name.GetText(), "Ace");
  EXPECT_STREQ(g_ball.m_tag, "seven77");
  EXPECT_FLOAT_EQ(g_ball.m_spot.y, 2.0f);
  EXPECT_FLOAT_EQ(partner.m_speed, 3.0f);
  EXPECT_EQ(g_ball.m_partner, &g_ball);

  EXPECT_NE(Run("ball.bounces = 1").find("bounces"), std::string::npos);
  EXPECT_NE(Run("ball.tag = 'eight888'").find("name longer than 7 bytes"), std::string::npos);
  EXPECT_NE(Run("ball.spot = ball").find("Point expected"), std::string::npos);
}

TEST_F(ClassRegistrationTest, BaseFieldsAndMethodsReachTheDerivedClass) {
  g_ball.m_mass = 2.0f;
  EXPECT_EQ(Run(R"(
    assert(ball.mass == 2)
    ball.mass = 3
    assert(ball:heavier(1) == 4)
  )"), "");
  EXPECT_FLOAT_EQ(g_ball.m_mass, 3.0f);
  EXPECT_NE(Run("Body.heavier(Point(1, 1), 1)").find("Body expected"), std::string::npos);
}

// The field offsets come from member pointers, bases included.
TEST(ClassRegistrationOffsets, MatchOffsetof) {
  EXPECT_EQ(paLua::detail::FieldOffset<Point>(&Point::y), static_cast<int32_t>(offsetof(Point, y)));
  EXPECT_EQ(paLua::detail::FieldOffset<Ball>(&Ball::m_mass), 0);
  EXPECT_EQ(paLua::detail::FieldOffset<Ball>(&Ball::m_speed), static_cast<int32_t>(sizeof(float)));
  struct Left {
    int64_t a;
  };
  struct Both : Left, Body {
    float c;
  };
  EXPECT_EQ(paLua::detail::FieldOffset<Both>(&Body::m_mass), 8);
  EXPECT_EQ((paLua::detail::BaseOffset<Both, Body>()), 8);
}

// ---------------------------------------------------------------------------
// An owned class

int g_liveCounters = 0;

struct Counter {
  explicit Counter(paLuaOptional<int32_t> start = {}) : m_count(start.m_value) { ++g_liveCounters; }
  ~Counter() { --g_liveCounters; }
  int32_t Next() { return ++m_count; }
  int32_t m_count;
};

constinit paLuaClassRecord s_counterRecord;

}  // namespace

template <>
struct paLuaClassOf<Counter> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_counterRecord; }
};

namespace {

TEST_F(ClassRegistrationTest, OwnedClassIsMadeByCallingAndCollected) {
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  paLua::OwnedClass<Counter>(L, &s_counterRecord, "Counter")
      .Constructor<paLuaOptional<int32_t>>()
      .FieldReadOnly<&Counter::m_count>("count")
      .Method<&Counter::Next>("next")
      .End();
  lua_pop(L, 1);
  EXPECT_EQ(Run(R"(
    local a, b = Counter(), Counter(10)
    assert(a:next() == 1 and b:next() == 11 and b.count == 11)
    assert(a ~= b and a == a)
  )"), "");
  FullGc();
  EXPECT_EQ(g_liveCounters, 0);
}

// An owned class with a destructor whose constructor argument can be
// refused: the refusal comes before the object exists, so collecting never
// destroys storage that was not built.

int g_unbuiltDestroyed = 0;

struct Guarded {
  static constexpr uint32_t kBuilt = 0x600DF00Du;
  explicit Guarded(paLuaIntegerIn<0, 9> value) : m_value(value) {}
  ~Guarded() {
    if (m_magic != kBuilt) ++g_unbuiltDestroyed;
    m_magic = 0;
  }
  uint32_t m_magic = kBuilt;
  int64_t m_value;
};

constinit paLuaClassRecord s_guardedRecord;

}  // namespace

template <>
struct paLuaClassOf<Guarded> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_guardedRecord; }
};

namespace {

TEST_F(ClassRegistrationTest, RefusedConstructorArgumentLeavesNoObject) {
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  paLua::OwnedClass<Guarded>(L, &s_guardedRecord, "Guarded").Constructor<paLuaIntegerIn<0, 9>>().End();
  lua_pop(L, 1);
  EXPECT_TRUE(Fails("Guarded(10)", "expected an integer from 0 to 9"));
  EXPECT_TRUE(Runs("for i = 1, 200 do pcall(Guarded, i % 2 == 0 and 'x' or 3) end"));
  FullGc();
  EXPECT_EQ(g_unbuiltDestroyed, 0);
}

// ---------------------------------------------------------------------------
// The adaptor's argument errors

int32_t Mix(int32_t a, float b, paLuaIntegerIn<0, 10> c, const char* d) {
  return a + static_cast<int32_t>(b) + static_cast<int32_t>(c) + (d ? 1 : 0);
}
int32_t Low8(uint8_t value) { return value; }
int32_t NeedsState(lua_State* state, int32_t value) { return lua_gettop(state) + value; }

TEST_F(ClassRegistrationTest, AdaptorRaisesTheReadersErrors) {
  paLua::Namespace(L, LUA_GLOBALSINDEX)
      .Function<&Mix>("mix")
      .Function<&Low8>("low8")
      .Function<&NeedsState>("needsState");
  EXPECT_EQ(Run("assert(mix(1, 2.5, 3, 'x') == 7)"), "");
  EXPECT_EQ(Run("assert(low8(513) == 1)"), "") << "integers keep their low bits";
  EXPECT_EQ(Run("assert(needsState(5) == 6)"), "") << "the state takes no position";

  struct Case {
    const char* call;
    const char* error;
  };
  const Case cases[] = {
      {"mix('a', 2, 3, 'x')", "bad argument #1 to 'mix' (number expected, got string)"},
      {"mix(1, {}, 3, 'x')", "bad argument #2 to 'mix' (number expected, got table)"},
      {"mix(1, 2, 11, 'x')", "bad argument #3 to 'mix' (expected an integer from 0 to 10)"},
      {"mix(1, 2, 2.5, 'x')", "bad argument #3 to 'mix' (expected an integer from"},
      {"mix(1, 2, 3)", "bad argument #4 to 'mix' (string expected, got no value)"},
      {"mix()", "bad argument #1 to 'mix' (number expected, got no value)"},
      // A method call counts its arguments after self.
      {"ball:kick('hard')", "bad argument #1 to 'kick' (number expected, got string)"},
      {"ball.kick(ball, 1, {})", "bad argument #3 to 'kick' (number expected, got table)"},
      {"ball.kick(Point(1, 2), 1)", "bad argument #1 to 'kick' (Ball expected, got userdata)"},
      {"Point(1, 2).scale(nil, 2)", "bad argument #1 to 'scale' (Point expected, got nil)"},
      {"Point.lerp(Point(1, 1), 3)", "bad argument #2 to 'lerp' (Point expected, got number)"},
      {"Point.lerp(Point(1, 1), Point(2, 2), 'half')", "bad argument #3 to 'lerp' (number expected, got string)"},
  };
  for (const Case& c : cases) {
    const std::string error = Run(c.call);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.call << " -> " << error;
  }
}

}  // namespace
