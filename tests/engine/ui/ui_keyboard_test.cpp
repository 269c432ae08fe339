#include "engine/ui/ui_keyboard.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "engine/app/game_engine_object.h"
#include "engine/assets/platform/system_event_manager.h"
#include "engine/assets/platform/window_message_pump.h"
#include "engine/luabind/lua_test_fixture.h"
#include "engine/ui/ui_widget_text_input.h"
#include "platform/windows/window_messages.h"

namespace {

const char* StatusName(ETaskStatus status) {
  switch (status) {
    case ETaskStatus::Busy: return "busy";
    case ETaskStatus::Success: return "success";
    case ETaskStatus::Cancelled: return "cancelled";
    default: return "idle";
  }
}

// checkWidget(w): a Lua error unless w is a live "UIWidgetTextInput".
int CheckWidget(lua_State* state) {
  (void)paLuaStack<paUIWidgetTextInput&>::Get(state, 1);
  return 0;
}

void Type(const std::u16string& units) {
  for (char16_t unit : units) ASSERT_TRUE(platform::PostMessage(nullptr, platform::kWmChar, unit, 0));
}

// Starting texts: only whole, valid characters are kept, and the cursor
// counts characters, not bytes.
TEST(UIWidgetTextInputTest, StartingTextKeepsWholeValidCharacters) {
  struct Case {
    const char* name;
    std::string text;
    std::string kept;
    int32_t characters;
  };
  const Case cases[] = {
      {"ascii", "abc", "abc", 3},
      {"two of three are two bytes", "\xC3\xA9\xC3\xB1x", "\xC3\xA9\xC3\xB1x", 3},
      {"three and four bytes", "\xE2\x82\xAC\xF0\x9F\x98\x80", "\xE2\x82\xAC\xF0\x9F\x98\x80", 2},
      {"cut in the middle of the last", "ab\xE2\x82", "ab", 2},
      {"stray continuation", "a\x80z", "a", 1},
      {"overlong form", "a\xC0\xAFz", "a", 1},
      {"encoded surrogate", "a\xED\xA0\x80", "a", 1},
      {"past the last code point", "a\xF4\x90\x80\x80", "a", 1},
      {"empty", "", "", 0},
  };
  for (const Case& c : cases) {
    paUIWidgetTextInput input(nullptr, nullptr);
    input.SetText(c.text);
    EXPECT_EQ(input.GetText(), c.kept) << c.name;
    EXPECT_EQ(input.GetCharacterCount(), c.characters) << c.name;
    EXPECT_EQ(input.GetCursor(), c.characters) << c.name;
  }
}

class UIKeyboardTest : public LuaTest {
 protected:
  void SetUp() override {
    platform::DiscardQueuedMessages();
    LuaTest::SetUp();
  }
  void TearDown() override {
    LuaTest::TearDown();
    platform::DiscardQueuedMessages();
  }
  void RegisterBinders() override {
    RunAllBinders();
    SetGlobalObject("engine", *paLua::GetGameEngineRecord(), &m_engine);
    SetGlobalObject("events", *paLua::GetSystemEventManagerRecord(), &m_events);
    lua_register(L, "checkWidget", &CheckWidget);
  }

  // Makes the global keyboard "kb" with this starting text and maximum.
  void Make(const std::string& startingText, int32_t maxLength) {
    lua_pushlstring(L, startingText.data(), startingText.size());
    lua_setglobal(L, "startingText");
    ASSERT_TRUE(Runs("kb = CUIKeyboard.new(engine, events, nil, 'title', 'prompt', startingText, " +
                     std::to_string(maxLength) + ")"));
  }

  CUIKeyboard& Keyboard() {
    lua_getglobal(L, "kb");
    CUIKeyboard& keyboard = paLuaStack<CUIKeyboard&>::Get(L, -1);
    lua_pop(L, 1);
    return keyboard;
  }

  bool HandlerRegistered() const { return m_events.GetSlot(0).callback != nullptr; }

  CGameEngine m_engine;
  CSystemEventManager m_events;
};

TEST_F(UIKeyboardTest, NewIsIdleWithItsCursorAfterTheStartingText) {
  Make("\xC3\xA9\xC3\xB1z", 10);
  ASSERT_NE(Keyboard().GetTextWidget(), nullptr);
  EXPECT_EQ(Keyboard().GetTextWidget()->GetCursor(), 3);
  EXPECT_EQ(Keyboard().GetTextWidget()->GetMaxLength(), 10);
  EXPECT_TRUE(HandlerRegistered()) << "the widget listens for typed characters";
  ExpectTexts({
      {"kb:getResult()", "\xC3\xA9\xC3\xB1z"},
      {"kb:getStatus() == ETaskStatus.idle", "true"},
      {"kb.allowEmpty", "true"},
      {"kb.isPassword or kb.isNumeric or kb.useFullInputSet or kb.forceUpper", "false"},
      {"kb:getUserFeedback().playSuccessSound or kb:getUserFeedback().playFailureSound", "false"},
      {"type(kb.textWidget)", "userdata"},
  });

  // Keys typed before the kick wait: an idle update changes nothing.
  Type(u"q");
  paWindowMessagePump(m_events);
  ExpectTexts({
      {"kb:update(Time(0))", "false"},
      {"kb:getStatus() == ETaskStatus.idle", "true"},
      {"kb:getResult()", "\xC3\xA9\xC3\xB1z"},
  });
  ASSERT_TRUE(Runs("kb:kick(CInputControllerInfo.Create(nil, 1, EDeviceType.Pad))"));
  EXPECT_EQ(Eval("kb:getStatus() == ETaskStatus.busy"), "true");
}

// Each case: options set from Lua, a starting text and maximum, the units
// typed in one frame, then the text, the status and the two sounds.
TEST_F(UIKeyboardTest, TypedKeysEditConfirmOrCancelAndSetTheFeedback) {
  struct Case {
    const char* name;
    const char* options;
    std::string start;
    int32_t maxLength;
    std::u16string typed;
    std::string text;
    ETaskStatus status;
    bool success, failure;
  };
  const Case cases[] = {
      {"letter typed", "", "ab", 8, u"c", "abc", ETaskStatus::Busy, true, false},
      {"letter refused when numeric", "kb.isNumeric = true", "1", 8, u"a", "1", ETaskStatus::Busy, false, true},
      {"digit taken when numeric", "kb.isNumeric = true", "1", 8, u"7", "17", ETaskStatus::Busy, true, false},
      {"upper case forced", "kb.forceUpper = true", "", 8, u"q", "Q", ETaskStatus::Busy, true, false},
      {"refused at the maximum", "", "abc", 3, u"d", "abc", ETaskStatus::Busy, false, true},
      {"backspace", "", "a\xC3\xA9", 8, u"\b", "a", ETaskStatus::Busy, true, false},
      {"backspace on nothing", "", "", 8, u"\b", "", ETaskStatus::Busy, false, true},
      {"a surrogate pair is one character", "", "", 1, u"\U0001F600", "\xF0\x9F\x98\x80", ETaskStatus::Busy, true,
       false},
      {"enter confirms", "", "ok", 8, u"\r", "ok", ETaskStatus::Success, true, false},
      {"keys then enter in one frame", "", "", 8, u"hi\r", "hi", ETaskStatus::Success, true, false},
      {"enter on empty when allowed", "", "", 8, u"\r", "", ETaskStatus::Success, true, false},
      {"enter on empty refused", "kb.allowEmpty = false", "", 8, u"\r", "", ETaskStatus::Busy, false, true},
      {"escape cancels", "", "ab", 8, u"\x1B", "ab", ETaskStatus::Cancelled, true, false},
      {"a refused key after a taken one speaks last", "kb.isNumeric = true", "", 8, u"1x", "1", ETaskStatus::Busy,
       false, true},
      {"tab is not handled", "", "", 8, u"\t", "", ETaskStatus::Busy, false, false},
      {"no key", "", "a", 8, u"", "a", ETaskStatus::Busy, false, false},
  };
  for (const Case& c : cases) {
    Make(c.start, c.maxLength);
    ASSERT_TRUE(Runs(c.options)) << c.name;
    ASSERT_TRUE(Runs("kb:kick(CInputControllerInfo.Create())")) << c.name;
    Type(c.typed);
    paWindowMessagePump(m_events);
    const bool finished = c.status == ETaskStatus::Success || c.status == ETaskStatus::Cancelled;
    EXPECT_EQ(Eval("kb:update(Time(0))"), finished ? "true" : "false") << c.name;
    EXPECT_EQ(Eval("kb:getResult()"), c.text) << c.name;
    EXPECT_EQ(Eval(std::string("kb:getStatus() == ETaskStatus.") + StatusName(c.status)), "true") << c.name;
    EXPECT_TRUE(Returns("local f = kb:getUserFeedback() return f.playSuccessSound, f.playFailureSound",
                        {c.success, c.failure}))
        << c.name;
    if (c.status == ETaskStatus::Cancelled) {
      EXPECT_EQ(Eval("kb:getLastError().errorCode"), "1") << c.name;
    }
    ASSERT_TRUE(Runs("kb:dispose() kb = nil collectgarbage()")) << c.name;
  }
}

TEST_F(UIKeyboardTest, CancelEndsABusyTaskWithTheCancelledError) {
  Make("abc", 8);
  ASSERT_TRUE(Runs("kb:kick(CInputControllerInfo.Create())"));
  ExpectTexts({
      {"kb:cancel()", "true"},
      {"kb:getStatus() == ETaskStatus.cancelled", "true"},
      {"kb:getLastError().errorCode", "1"},
      {"kb:isComplete()", "true"},
      {"kb:update(Time(0))", "true"},
      // Scripts may drive it through the base class's functions too.
      {"CTask.getStatus(kb) == ETaskStatus.cancelled", "true"},
  });
  // The feedback flags are rewritten only by busy updates.
  Keyboard().GetUserFeedback().playFailureSound = true;
  ASSERT_TRUE(Runs("kb:update(Time(0))"));
  EXPECT_TRUE(Keyboard().GetUserFeedback().playFailureSound);
}

TEST_F(UIKeyboardTest, ADisposedTaskRefusesScriptsAndAnswersFinishedToTheEngine) {
  Make("abc", 8);
  ASSERT_TRUE(Runs("kb:kick(CInputControllerInfo.Create())"
                   " widget = kb.textWidget feedback = kb:getUserFeedback()"));
  ASSERT_TRUE(Runs("checkWidget(widget)"));
  ASSERT_TRUE(Runs("kb:dispose()"));
  EXPECT_FALSE(HandlerRegistered()) << "the widget and its listener went with the record";
  ExpectErrors({
      {"kb:update(Time(0))", "disposed"},
      {"kb:getStatus()", "disposed"},
      {"kb:getLastError()", "disposed"},
      {"kb:cancel()", "disposed"},
      {"kb:isComplete()", "disposed"},
      {"kb:getResult()", "disposed"},
      {"kb:kick(CInputControllerInfo.Create())", "disposed"},
      {"return kb.textWidget", "disposed"},
      {"kb:getUserFeedback()", "disposed"},
      // The widget reference kept from before is cleared, not left dangling.
      {"checkWidget(widget)", "UIWidgetTextInput"},
  });
  ASSERT_TRUE(Runs("kb:dispose()")) << "a second dispose does nothing";
  // The feedback reference keeps the task's object, options and flags alive.
  EXPECT_TRUE(Returns("kb.forceUpper = true return kb.forceUpper, feedback.playSuccessSound", {true, false}));

  CUIKeyboard& keyboard = Keyboard();
  EXPECT_TRUE(keyboard.Update(paTime{}));
  EXPECT_EQ(keyboard.GetStatus(), ETaskStatus::Error);
  EXPECT_TRUE(keyboard.GetLastError().IsError());
  EXPECT_FALSE(keyboard.Cancel());
  EXPECT_EQ(keyboard.GetResult(), "");

  // Collection after dispose frees the object once (the sanitizer build
  // checks the "once").
  ASSERT_TRUE(Runs("kb = nil widget = nil feedback = nil collectgarbage() collectgarbage()"));
}

TEST_F(UIKeyboardTest, CollectionWithoutDisposeFreesTheRecordAndTheWidgetReferenceKeepsItAlive) {
  Make("abc", 8);
  ASSERT_TRUE(Runs("widget = kb.textWidget kb = nil collectgarbage() collectgarbage()"));
  EXPECT_TRUE(HandlerRegistered()) << "the widget reference holds its task";
  ASSERT_TRUE(Runs("widget = nil collectgarbage() collectgarbage()"));
  EXPECT_FALSE(HandlerRegistered());
}

TEST_F(UIKeyboardTest, NewChecksItsArguments) {
  ExpectErrors({
      {"CUIKeyboard.new(nil, events, nil, '', '', '', 4)", "CGameEngine"},
      {"CUIKeyboard.new(engine, nil, nil, '', '', '', 4)", "CSystemEventManager"},
      {"CUIKeyboard.new(engine, events, nil, {}, '', '', 4)", "string expected"},
      {"CUIKeyboard.new(engine, events, nil, '', '', nil, 4)", "string expected"},
      {"CUIKeyboard.new(engine, events, nil, '', '', '', 'four')", "number expected"},
      {"CUIKeyboard.new(engine, events, nil, '', '', '', 2^40)", "#7"},
  });
  // A full handler table is the script's mistake, not a stop.
  std::vector<int32_t> taken;
  while (true) {
    bool free = false;
    for (int32_t slot = 0; slot < CSystemEventManager::kSlotCount; ++slot) free |= m_events.GetSlot(slot).callback == nullptr;
    if (!free) break;
    taken.push_back(m_events.RegisterHandler([](uint64_t, uint32_t, void*, paMemorySerialiser&) {}, nullptr));
  }
  EXPECT_TRUE(Fails("CUIKeyboard.new(engine, events, nil, '', '', '', 4)", "no free system event handler"));
  for (int32_t slot : taken) m_events.UnregisterHandler(slot);
}

}  // namespace
