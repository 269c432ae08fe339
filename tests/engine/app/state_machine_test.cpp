#include "engine/app/state_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/game_engine_object.h"
#include "engine/app/lua_engine_state.h"
#include "engine/app/quit_flag.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

std::vector<std::string> g_log;

// A native state that logs every slot with its name.
class LoggingState final : public CState {
 public:
  explicit LoggingState(const char* name) : m_name(name) {}
  ~LoggingState() override { g_log.push_back(m_name + " destroyed"); }
  void Enter(CStateMachine* machine, CGameEngine*, const paTime*, paLuaStackRef, paLuaStackRef) override {
    g_log.push_back(m_name + " enter, current " + (machine->GetCurrentState() == this ? "self" : "other"));
  }
  void Exit(CGameEngine*, bool hasNext, const paTime*) override {
    g_log.push_back(m_name + " exit " + (hasNext ? "true" : "false"));
  }
  void Update(CStateMachine*, CGameEngine*, const paTime*, const paTime*, CUIRenderer*) override {
    g_log.push_back(m_name + " update");
  }
  void Render(CGameEngine*, const paTime*, const paTime*, CUIRenderer*) override { g_log.push_back(m_name + " render"); }
  const char* GetName() const override { return m_name.c_str(); }

 private:
  std::string m_name;
};

using Log = std::vector<std::string>;

TEST(StateMachine, ChangingExitsAndDestroysTheOldStateBeforeEnteringTheNew) {
  g_log.clear();
  CGameEngine engine;
  CStateMachine& machine = engine.GetStateMachine();
  const paTime now(5);
  ASSERT_TRUE(machine.ChangeState(&engine, new LoggingState("X"), &now, {}, {}));
  ASSERT_TRUE(machine.ChangeState(&engine, new LoggingState("Y"), &now, {}, {}));
  machine.Update(&engine, &now, &now, nullptr);
  machine.Render(&engine, &now, &now, nullptr);
  ASSERT_TRUE(machine.ChangeState(&engine, nullptr, &now, {}, {}));
  EXPECT_EQ(machine.GetCurrentState(), nullptr);
  machine.Update(&engine, &now, &now, nullptr);  // an empty machine does nothing
  machine.ClearState(&engine);
  EXPECT_EQ(g_log, (Log{"X enter, current self", "X exit true", "X destroyed", "Y enter, current self", "Y update",
                        "Y render", "Y exit false", "Y destroyed"}));

  g_log.clear();
  ASSERT_TRUE(machine.ChangeState(&engine, new LoggingState("Z"), &now, {}, {}));
  machine.ClearState(&engine);
  EXPECT_EQ(g_log, (Log{"Z enter, current self", "Z exit false", "Z destroyed"}));
}

TEST(StateMachine, AStateHeldByAMachineCannotBeTakenAgain) {
  g_log.clear();
  CGameEngine engine;
  CStateMachine inner("inner");
  auto* held = new LoggingState("H");
  ASSERT_TRUE(engine.GetStateMachine().ChangeState(&engine, held, nullptr, {}, {}));
  EXPECT_FALSE(engine.GetStateMachine().ChangeState(&engine, held, nullptr, {}, {})) << "itself";
  EXPECT_FALSE(inner.ChangeState(&engine, held, nullptr, {}, {})) << "another machine";
  EXPECT_EQ(engine.GetStateMachine().GetCurrentState(), held);
  EXPECT_EQ(g_log, (Log{"H enter, current self"}));
  engine.GetStateMachine().ClearState(&engine);
}

// Lua-backed states, with the engine as the global "engine" and its machine
// as "machine".
class LuaStateTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    paLua::PushObject(L, paLua::GetGameEngineRecord(), &engine);
    lua_setglobal(L, "engine");
    paLua::PushObject(L, paLua::GetStateMachineRecord(), &engine.GetStateMachine());
    lua_setglobal(L, "machine");
    ASSERT_TRUE(Runs(R"(
      log = {}
      function note(text) log[#log + 1] = text end
      State = {}
      State.__index = State
      setmetatable(State, { __index = CLuaState })
      function State.new(name)
        local o = setmetatable({ name = name, __type = name }, State)
        CLuaState.init(o)
        return o
      end
      function State:enter(m, e, time, a, b)
        note(self.name .. " enter " .. tostring(m == machine) .. " " .. tostring(e == engine) .. " " ..
             tostring(Time.ToMicroseconds(time)) .. " " .. tostring(a) .. " " .. tostring(b) .. " " ..
             tostring(machine.currentState == self))
      end
      function State:exit(e, hasNext) note(self.name .. " exit " .. tostring(hasNext)) end
      function State:update(m, e, time, step, renderer)
        note(self.name .. " update " .. step .. " " .. tostring(renderer))
        if self.next then engine:changeState(self.next, 0) ; note("changed") end
      end
      function State:render(e, time, step) note(self.name .. " render " .. step) end
    )"));
  }
  void TearDown() override {
    engine.GetStateMachine().ClearState(&engine);
    LuaTest::TearDown();
  }

  std::string Log() { return Eval("table.concat(log, '; ')"); }

  CGameEngine engine;
};

TEST_F(LuaStateTest, ScriptsChangeStatesWithTheirArgumentsInOrder) {
  ASSERT_TRUE(Runs("x = State.new('X'); engine:changeState(x, 2, 'a', 7)"));
  ASSERT_NE(engine.GetStateMachine().GetCurrentState(), nullptr);
  EXPECT_STREQ(engine.GetStateMachine().GetCurrentState()->GetName(), "X");
  ASSERT_TRUE(Runs("machine:changeState(engine, State.new('Y'))"));
  ASSERT_TRUE(Runs("assert(machine:getCurrentState().name == 'Y')"));
  ASSERT_TRUE(Runs("machine:changeState(engine, nil, 1)"));
  EXPECT_EQ(engine.GetStateMachine().GetCurrentState(), nullptr);
  EXPECT_EQ(Eval("machine.currentState"), "nil");
  EXPECT_EQ(Log(),
            "X enter true true 2000000 a 7 true; X exit true; Y enter true true 0 nil nil true; Y exit false");
  // The table outlives its native state, which no longer casts.
  EXPECT_TRUE(Fails("x:dispose()", "CState"));
}

TEST_F(LuaStateTest, AChangeInsideAnUpdateTakesEffectAtOnce) {
  ASSERT_TRUE(Runs("a = State.new('A'); a.next = State.new('B'); engine:changeState(a)"));
  const paTime frameTime(0);
  const paTime step(20000);
  CStateMachine& machine = engine.GetStateMachine();
  machine.Update(&engine, &frameTime, &step, nullptr);
  machine.Render(&engine, &frameTime, &step, nullptr);
  machine.Update(&engine, &frameTime, &step, nullptr);
  EXPECT_EQ(Log(),
            "A enter true true 0 nil nil true; A update 0.02 nil; A exit true; B enter true true 0 nil nil true; "
            "changed; B render 0.02; B update 0.02 nil");
}

TEST_F(LuaStateTest, MistakesAreLuaErrors) {
  ExpectErrors({
      {"engine:changeState(nil)", "CState"},
      {"engine:changeState({})", "CState"},
      {"CLuaState.init(5)", "table expected"},
  });
  ASSERT_TRUE(Runs("s = State.new('S'); engine:changeState(s)"));
  ExpectErrors({
      {"s:dispose()", "held by a state machine"},
      {"engine:changeState(s)", "already held"},
  });
  ASSERT_TRUE(Runs("free = State.new('F'); free:dispose()"));
  EXPECT_TRUE(Fails("free:dispose()", "CState"));
  EXPECT_EQ(Eval("engine:getPlatform()"), "win32");
}

TEST_F(LuaStateTest, QuitGameSetsTheProcessWideQuitFlag) {
  paClearQuitFlag();
  ASSERT_TRUE(Runs("quitGame()"));
  EXPECT_TRUE(paIsQuitFlagSet());
  paClearQuitFlag();
}

TEST_F(LuaStateTest, AStateTableWithoutATypeHasAnEmptyName) {
  ASSERT_TRUE(Runs("plain = {}; CLuaState.init(plain); engine:changeState(plain)"));
  EXPECT_STREQ(engine.GetStateMachine().GetCurrentState()->GetName(), "");
}

}  // namespace
