#include "engine/assets/platform/system_ui_listener.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/assets/platform/system_event_manager.h"
#include "engine/core/bytes/memory_serialiser.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

void Ignore(uint64_t, uint32_t, void*, paMemorySerialiser&) {}

TEST(SystemUIListenerTest, AnswersFalseAndFreesItsSlotWhenDestroyed) {
  CSystemEventManager events;
  int before = 0;
  ASSERT_EQ(events.RegisterHandler(&Ignore, &before), 0);
  const int32_t slot = events.RegisterHandler(&Ignore, nullptr);
  ASSERT_EQ(events.RegisterHandler(&Ignore, nullptr), 2);

  std::optional<CSystemUIListener> listener;
  listener.emplace(events, slot);
  EXPECT_FALSE(listener->IsUIShowing());
  EXPECT_FALSE(listener->IsInteractiveUIShowing());
  listener.reset();
  EXPECT_EQ(events.GetSlot(slot).category, 0u);
  EXPECT_EQ(events.GetSlot(slot).callback, nullptr);
  EXPECT_EQ(events.GetSlot(0).userData, &before) << "the neighbours stay";
  EXPECT_NE(events.GetSlot(2).callback, nullptr);

  // One made without a slot leaves the table alone.
  { CSystemUIListener unattached(events); }
  EXPECT_NE(events.GetSlot(0).callback, nullptr);
  EXPECT_NE(events.GetSlot(2).callback, nullptr);
}

class SystemEventScriptTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    SetGlobalObject("events", *paLua::GetSystemEventManagerRecord(), &m_events);
    SetGlobalObject("events2", *paLua::GetSystemEventManagerRecord(), &m_events);
    SetGlobalObject("listener", *paLua::GetSystemUIListenerRecord(), &m_listener);
  }

  CSystemEventManager m_events;
  CSystemUIListener m_listener{m_events};
};

TEST_F(SystemEventScriptTest, ListenerAnswersFalseAndTheManagerIsOnlyHeld) {
  EXPECT_TRUE(Returns("return listener:isUIShowing(), listener:isInteractiveUIShowing()", {false, false}));
  EXPECT_TRUE(Fails("listener.isUIShowing(events)", "CSystemUIListener expected"));
  EXPECT_TRUE(Returns("return events == events2, events == listener, events.isUIShowing", {true, false, nullptr}));
  EXPECT_TRUE(Fails("CSystemEventManager()", "attempt to call"));
}

}  // namespace
