#include "engine/input/input_listener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/platform/system_event_manager.h"
#include "engine/assets/platform/window_message_pump.h"
#include "engine/luabind/lua_test_fixture.h"
#include "platform/windows/window_messages.h"

namespace {

void Ignore(uint64_t, uint32_t, void*, paMemorySerialiser&) {}

void Post(uint32_t message, uint64_t wParam = 0) { ASSERT_TRUE(platform::PostMessage(nullptr, message, wParam, 0)); }

std::string PopAll(paInputListener& listener) {
  std::string text;
  while (const char* unit = listener.PopCharacterUtf8()) text += unit;
  return text;
}

class InputListenerTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::DiscardQueuedMessages(); }
  void TearDown() override { platform::DiscardQueuedMessages(); }
  CSystemEventManager m_handlers;
};

// Each case: messages through the real pump, with the listener enabled or
// disabled between them, then what it hands out.
TEST_F(InputListenerTest, CharactersArriveOnlyWhileEnabledAndFocused) {
  enum Kind { Char, SetFocus, KillFocus, Enable, Disable };
  struct Step {
    Kind kind;
    uint64_t unit = 0;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* expected;
  };
  const Case cases[] = {
      {"before enable", {{Char, 'a'}, {Enable}, {Char, 'b'}}, "b"},
      {"after disable", {{Enable}, {Char, 'a'}, {Disable}, {Char, 'b'}}, "a"},
      {"without focus", {{Enable}, {Char, 'a'}, {KillFocus}, {Char, 'b'}, {SetFocus}, {Char, 'c'}}, "ac"},
      {"focus loss while disabled", {{Disable}, {KillFocus}, {Enable}, {Char, 'a'}}, "a"},
      {"order kept", {{Enable}, {Char, 'x'}, {Char, 'y'}, {Char, 'z'}}, "xyz"},
      {"two and three bytes", {{Enable}, {Char, 0xE9}, {Char, 0x20AC}}, "\xC3\xA9\xE2\x82\xAC"},
      {"only the low 16 bits", {{Enable}, {Char, 0x10041}}, "A"},
  };
  for (const Case& c : cases) {
    paInputListener listener(&m_handlers);
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case Char: Post(platform::kWmChar, step.unit); break;
        case SetFocus: Post(platform::kWmSetFocus); break;
        case KillFocus: Post(platform::kWmKillFocus); break;
        case Enable: paWindowMessagePump(m_handlers); listener.Enable(); break;
        case Disable: paWindowMessagePump(m_handlers); listener.Disable(); break;
      }
    }
    paWindowMessagePump(m_handlers);
    EXPECT_EQ(PopAll(listener), c.expected) << c.name;
  }
}

TEST_F(InputListenerTest, EmptyQueuePopsNothingAndSurrogateHalvesPopApart) {
  paInputListener listener(&m_handlers);
  EXPECT_EQ(listener.PopCharacter(), 0);
  EXPECT_EQ(listener.PopCharacterUtf8(), nullptr);

  listener.Enable();
  Post(platform::kWmChar, 0xD83D);  // U+1F600 as its two halves
  Post(platform::kWmChar, 0xDE00);
  Post(platform::kWmChar, 'q');
  paWindowMessagePump(m_handlers);
  ASSERT_EQ(listener.GetQueuedCount(), 3);
  EXPECT_STREQ(listener.PopCharacterUtf8(), "\xEF\xBF\xBD");
  EXPECT_STREQ(listener.PopCharacterUtf8(), "\xEF\xBF\xBD");
  EXPECT_EQ(listener.PopCharacter(), 'q');
  EXPECT_EQ(listener.PopCharacterUtf8(), nullptr);
}

TEST_F(InputListenerTest, AFullQueueDropsTheNewestUnit) {
  paInputListener listener(&m_handlers);
  listener.Enable();
  std::string typed;
  for (int32_t i = 0; i < paInputListener::kQueueCapacity + 2; ++i) {
    const char unit = static_cast<char>('0' + i % 64);
    Post(platform::kWmChar, static_cast<uint8_t>(unit));
    if (i < paInputListener::kQueueCapacity) typed += unit;
  }
  paWindowMessagePump(m_handlers);
  EXPECT_EQ(listener.GetQueuedCount(), paInputListener::kQueueCapacity);
  EXPECT_EQ(PopAll(listener), typed);
}

TEST_F(InputListenerTest, ADestroyedListenerFreesItsEntryForTheNext) {
  ASSERT_EQ(m_handlers.RegisterHandler(&Ignore, nullptr), 0);
  auto first = std::make_unique<paInputListener>(&m_handlers);
  paInputListener second(&m_handlers);
  EXPECT_EQ(first->GetSlot(), 1);
  EXPECT_EQ(second.GetSlot(), 2);
  first.reset();
  EXPECT_EQ(m_handlers.GetSlot(1).callback, nullptr);
  EXPECT_EQ(m_handlers.GetSlot(1).category, 0u);
  paInputListener third(&m_handlers);
  EXPECT_EQ(third.GetSlot(), 1);
}

class CharacterStreamLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    SetGlobalObject("events", *paLua::GetSystemEventManagerRecord(), &m_handlers);
  }
  void SetUp() override {
    platform::DiscardQueuedMessages();
    LuaTest::SetUp();
  }
  void TearDown() override {
    platform::DiscardQueuedMessages();
    LuaTest::TearDown();
  }
  CSystemEventManager m_handlers;
};

TEST_F(CharacterStreamLuaTest, StreamsTypedTextFromBegin) {
  ASSERT_TRUE(Runs("stream = CInputCharacterStreamKeyboardPC.new(events)"));
  EXPECT_NE(m_handlers.GetSlot(0).callback, nullptr);
  Post(platform::kWmChar, 'a');
  paWindowMessagePump(m_handlers);
  EXPECT_EQ(Eval("stream:getNextCharacter()"), "nil") << "a new stream starts disabled";

  ASSERT_TRUE(Runs("stream:begin()"));
  Post(platform::kWmChar, 'h');
  Post(platform::kWmChar, 0xE9);
  paWindowMessagePump(m_handlers);
  EXPECT_TRUE(Returns("return stream:getNextCharacter(), stream:getNextCharacter(), stream:getNextCharacter()",
                      {"h", "\xC3\xA9", nullptr}));

  ASSERT_TRUE(Runs("stream:disable()"));
  Post(platform::kWmChar, 'x');
  paWindowMessagePump(m_handlers);
  EXPECT_EQ(Eval("stream:getNextCharacter()"), "nil");

  // Collection frees the handler entry.
  ASSERT_TRUE(Runs("stream = nil collectgarbage() collectgarbage()"));
  EXPECT_EQ(m_handlers.GetSlot(0).callback, nullptr);
}

TEST_F(CharacterStreamLuaTest, NewOnAFullHandlerTableIsALuaError) {
  for (int32_t i = 0; i < CSystemEventManager::kSlotCount; ++i) (void)m_handlers.RegisterHandler(&Ignore, nullptr);
  EXPECT_TRUE(Fails("CInputCharacterStreamKeyboardPC.new(events)", "no free system event handler"));
  EXPECT_TRUE(Fails("CInputCharacterStreamKeyboardPC.new(nil)", "CSystemEventManager"));
  m_handlers.UnregisterHandler(5);
  ASSERT_TRUE(Runs("stream = CInputCharacterStreamKeyboardPC.new(events)"));
  EXPECT_NE(m_handlers.GetSlot(5).callback, nullptr);
  ASSERT_TRUE(Runs("stream = nil collectgarbage() collectgarbage()"));
}

}  // namespace
