#include <gtest/gtest.h>

#include <cstdint>
#include <lua.hpp>
#include <string>
#include <vector>

#include "engine/luabind/core/bindable.h"
#include "runtime_values_fixture.h"

namespace {

class BindableTest : public RuntimeValuesTest {
 protected:
  void RegisterBinders() override {
    RuntimeValuesTest::RegisterBinders();
    // note(text): appends to the test's event list, so that the order of Lua
    // and native observers shows in one place.
    lua_pushlightuserdata(L, &m_events);
    lua_pushcclosure(
        L,
        [](lua_State* state) -> int {
          auto* events = static_cast<std::vector<std::string>*>(lua_touserdata(state, lua_upvalueindex(1)));
          events->emplace_back(luaL_checkstring(state, 1));
          return 0;
        },
        1);
    lua_setglobal(L, "note");
  }

  std::vector<std::string> m_events;
};

// Each chunk makes `b`, binds an observer counting its calls and the last
// value it saw, then changes the value; the text is "calls:last".
constexpr const char* kCounting =
    "local calls, last = 0, nil "
    "local function count(v) calls = calls + 1 last = v end ";

TEST_F(BindableTest, SetNotifiesOnlyWhenTheValueChanges) {
  const std::string prefix = kCounting;
  const std::string suffix = " return calls .. ':' .. tostring(last)";
  struct Case {
    const char* body;
    const char* expected;
  };
  const Case cases[] = {
      {"local b = BindableInt(5) b:bind(count) b:set(5)", "0:nil"},
      {"local b = BindableInt(5) b:bind(count) b:set(6) b:set(6)", "1:6"},
      {"local b = BindableInt(5) b:bind(count) b:set(5.5)", "0:nil"},  // the integer read keeps 5
      {"local b = BindableString('a') b:bind(count) b:set('a')", "0:nil"},
      {"local b = BindableString('a') b:bind(count) b:set('b') b:set('b')", "1:b"},
      {"local b = BindableString('1') b:bind(count) b:set(1)", "0:nil"},  // a number is its text
      // A number that rounds to the stored float is the same value.
      {"local b = BindableFloat(0.1) b:bind(count) b:set(0.1 + 1e-12)", "0:nil"},
      {"local b = BindableFloat(0.1) b:bind(count) b:set(0.2)", "1:0.20000000298023"},
      {"local b = BindableBool(true) b:bind(count) b:set(1)", "0:nil"},  // by truth
      {"local b = BindableBool(true) b:bind(count) b:set(nil)", "1:false"},
      {"local b = BindableBool(false) b:bind(count) b:set(false) b:set(0)", "1:true"},
      // doCallbacks notifies whether or not the value changed.
      {"local b = BindableInt(5) b:bind(count) b:doCallbacks()", "1:5"},
      {"local b = BindableInt(5) b:bind(count) b:bind(count) b:set(7)", "2:7"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(prefix + c.body + suffix), c.expected) << c.body;
}

TEST_F(BindableTest, ValuesReadAndCreateStartFromZero) {
  ExpectTexts({
      {"BindableInt(3):get()", "3"},
      {"BindableInt(3).value", "3"},
      {"BindableInt(3):modify()", "3"},
      {"BindableString('x').value", "x"},
      {"BindableFloat(0.5):get()", "0.5"},
      {"BindableBool(0).value", "true"},
      {"BindableBool(nil).value", "false"},
      {"BindableInt.create(9).value", "9"},
      {"BindableString.create('y'):get()", "y"},
      {"BindableString.create(''):get()", ""},
      {"BindableFloat.create(0.25).value", "0.25"},
      {"BindableBool.create(true).value", "true"},
      {"BindableTable(nil):get()", "nil"},
      {"local t = {} return BindableTable(t).value == t", "true"},
      {"BindableInt(1) == BindableInt(1)", "false"},
      {"local b = BindableInt(1) return b == b", "true"},
  });
}

TEST_F(BindableTest, ModifiedTableIsNotifiedByDoCallbacks) {
  EXPECT_TRUE(Returns("local t = {n = 1} local b = BindableTable(t) local seen, calls = nil, 0 "
                      "b:bind(function(v) seen = v calls = calls + 1 end) "
                      "local m = b:modify() m.n = 2 "
                      "local before = calls "
                      "b:doCallbacks() "
                      "return before, calls, seen == t, seen.n, b:get() == t",
                      {0, 1, true, 2, true}));
}

TEST_F(BindableTest, BindingIdsAreSharedByEveryKind) {
  paBindingIds::ResetForTesting();
  EXPECT_TRUE(Returns("local a, b = BindableInt(0), BindableTable({}) "
                      "return a:bind(print), b:bind(print), BindableString(''):bind(print)",
                      {100, 101, 102}));
  // The counter goes on across states: ids are never reused.
  Restart();
  EXPECT_TRUE(Returns("return BindableBool(true):bind(print)", {103}));
}

TEST_F(BindableTest, UnbindRemovesOnlyThatObserver) {
  EXPECT_TRUE(Returns("local log = {} local b = BindableInt(0) "
                      "local first = b:bind(function(v) log[#log + 1] = 'a' .. v end) "
                      "local second = b:bind(function(v) log[#log + 1] = 'b' .. v end) "
                      "b:unbindLua(12345) b:unbindLua(-1) b:set(1) "
                      "b:unbindLua(first) b:set(2) "
                      "b:unbindLua(first) b:unbindLua(second) b:set(3) "
                      "return table.concat(log, ',')",
                      {"a1,b1,b2"}));
}

TEST_F(BindableTest, BindingANonFunctionFailsWhenNotified) {
  ASSERT_TRUE(Runs("b = BindableInt(0) id = b:bind(42)"));
  EXPECT_TRUE(Fails("b:set(1)", "function expected"));
  EXPECT_TRUE(Fails("b:doCallbacks()", "function expected"));
  // The value was stored before the observers ran; unbinding cures it.
  EXPECT_TRUE(Returns("b:unbindLua(id) b:set(2) return b.value", {2}));
  // Binding nothing holds no function either.
  EXPECT_TRUE(Fails("local c = BindableInt(0) c:bind() c:set(1)", "function expected"));
}

TEST_F(BindableTest, ObserverErrorsPropagateAndLeaveTheStackBalanced) {
  ASSERT_TRUE(Runs("b = BindableInt(0) b:bind(function(v) if v == 13 then error('unlucky ' .. v) end end)"));
  const int top = lua_gettop(L);
  EXPECT_TRUE(Fails("b:set(13)", "unlucky 13"));
  EXPECT_EQ(lua_gettop(L), top);
  EXPECT_TRUE(Returns("local ok, message = pcall(b.set, b, 14) return ok, b.value", {true, 14}));
  paBindable<int32_t>* native = GlobalObject<paBindable<int32_t>>("b");
  ASSERT_NE(native, nullptr);
  native->Set(15);  // on the main state, outside any script
  EXPECT_EQ(lua_gettop(L), top);
}

void NoteNative(void* user, paBindable<int32_t>* bindable) {
  static_cast<std::vector<std::string>*>(user)->push_back("native" + std::to_string(bindable->Get()));
}

TEST_F(BindableTest, NativeObserversRunFirst) {
  ASSERT_TRUE(Runs("b = BindableInt(0) b:bind(function(v) note('lua' .. v) end)"));
  paBindable<int32_t>* bindable = GlobalObject<paBindable<int32_t>>("b");
  ASSERT_NE(bindable, nullptr);
  ASSERT_TRUE(bindable->AddNativeObserver(&NoteNative, &m_events));
  ASSERT_TRUE(Runs("b:set(1) b:set(1) b:doCallbacks()"));
  bindable->Set(2);
  bindable->RemoveNativeObserver(&NoteNative, &m_events);
  ASSERT_TRUE(Runs("b:set(3)"));
  EXPECT_EQ(m_events, (std::vector<std::string>{"native1", "lua1", "native1", "lua1", "native2", "lua2", "lua3"}));
}

// Observers that change the observers or the value while a notification
// runs: every observer sees the value its own notification pushed, unbound
// ones are skipped, new ones wait for the next notification.
TEST_F(BindableTest, ObserversMayChangeTheBindableDuringANotification) {
  ASSERT_TRUE(Runs("b = BindableInt(0) ids = {} "
                   "ids.a = b:bind(function(v) note('a' .. v) "
                   "  if v == 1 then b:unbindLua(ids.b) for i = 1, 40 do b:bind(function() end) end "
                   "    ids.late = b:bind(function(w) note('late' .. w) end) end "
                   "  if v == 2 then b:set(3) end end) "
                   "ids.b = b:bind(function(v) note('b' .. v) end) "
                   "ids.c = b:bind(function(v) note('c' .. v) end)"));
  ASSERT_TRUE(Runs("b:set(1)"));
  EXPECT_EQ(m_events, (std::vector<std::string>{"a1", "c1"}));
  m_events.clear();
  // The nested set runs its own notification first, then the outer one goes
  // on with its own value.
  ASSERT_TRUE(Runs("b:set(2)"));
  EXPECT_EQ(m_events, (std::vector<std::string>{"a2", "a3", "c3", "late3", "c2", "late2"}));
  EXPECT_EQ(Eval("b.value"), "3");
}

void GrowNativeObservers(void* user, paBindable<int32_t>* bindable) {
  auto* calls = static_cast<int32_t*>(user);
  ++*calls;
  // Growing the vector under the walk: the walk copies each entry before its
  // call and reads the count again.
  for (int32_t i = 0; i < 8; ++i) ASSERT_TRUE(bindable->AddNativeObserver(&NoteNative, nullptr));
  bindable->RemoveNativeObserver(&GrowNativeObservers, user);
  for (int32_t i = 0; i < 8; ++i) bindable->RemoveNativeObserver(&NoteNative, nullptr);
}

TEST_F(BindableTest, NativeObserversMayChangeTheListDuringANotification) {
  paBindable<int32_t> bindable(0);
  int32_t calls = 0;
  ASSERT_TRUE(bindable.AddNativeObserver(&GrowNativeObservers, &calls));
  bindable.Set(1);
  bindable.Set(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(bindable.GetNativeObserverCount(), 0);
}

TEST_F(BindableTest, CollectionReleasesTheObservers) {
  ASSERT_TRUE(Runs("watch = setmetatable({}, {__mode = 'k'}) "
                   "do local b = BindableTable({}) local f = function() end watch[f] = true b:bind(f) b:bind(f) end"));
  FullGc();
  FullGc();
  EXPECT_EQ(Eval("next(watch) == nil"), "true");
}

TEST_F(BindableTest, WrongArgumentsRaise) {
  ExpectErrors({
      {"BindableInt('x')", "number expected"},
      {"BindableFloat()", "number expected"},
      {"BindableString({})", "string expected"},
      {"BindableInt.create('x')", "number expected"},
      {"BindableInt(1):set('x')", "number expected"},
      {"BindableInt.set(BindableFloat(1), 2)", "BindableInt"},
      {"BindableTable.get(BindableBool(true))", "BindableTable"},
      {"BindableInt(1):unbindLua('x')", "number expected"},
  });
  EXPECT_EQ(Eval("BindableTable({}).set"), "nil");
}

}  // namespace
