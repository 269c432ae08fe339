#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/runtime/task.h"
#include "engine/luabind/lua_stack.h"
#include "engine/ui/ui_widget_text_input.h"

class CGameEngine;
class CSystemEventManager;

// The on-screen keyboard: a task that asks the player for a line of text
// through a text-input widget, runs until the player confirms or cancels,
// and says after every busy update whether the frame's key should sound as
// accepted or refused.
//
//   -- in a script
//   local keyboard = CUIKeyboard.new(engine, events, dialogs, "", "", "name", 16)
//   keyboard.forceUpper = true
//   keyboard:kick(controller)                      -- busy
//   -- each frame:
//   if keyboard:update(now) then
//     if keyboard:getStatus() == ETaskStatus.success then use(keyboard:getResult()) end
//     keyboard:dispose()                           -- frees the task's record
//   end
//   local sound = keyboard:getUserFeedback()       -- playSuccessSound, playFailureSound
//
// The object is the script's (collected by Lua); its record (engine,
// widget, status, last error) is allocated apart and freed by "dispose" or
// by the collection, whichever comes first, together with the widget. Once
// disposed, the task answers error and finished to engine callers, and
// every script use of it is a Lua error. Main thread only.

// Whether the last busy update's key should sound as accepted or refused.
struct CUIKeyboardFeedback {
  bool playSuccessSound = false;
  bool playFailureSound = false;
};

class CUIKeyboard final : public CTask {
 public:
  // `handlers` feeds the widget's character listener (null: no typed input,
  // for native callers without a window). The starting text keeps its whole,
  // valid UTF-8 characters; the cursor goes after them.
  CUIKeyboard(CGameEngine* engine, CSystemEventManager* handlers, std::string_view startingText, int32_t maxLength);
  ~CUIKeyboard() override;
  CUIKeyboard(const CUIKeyboard&) = delete;
  CUIKeyboard& operator=(const CUIKeyboard&) = delete;

  // Busy only: passes the options to the widget, updates it and turns the
  // outcome of its keys into feedback and, when the entry ended, success or
  // cancelled. True once finished; a disposed task is finished.
  bool Update(paTime now) override;
  // Error once disposed.
  ETaskStatus GetStatus() const override;
  CErrorInfo GetLastError() const override;
  // Cancelled with the cancellation error; false once disposed.
  bool Cancel() override;

  // The task starts: status busy.
  void Kick();
  // The widget's current text; empty once disposed.
  std::string_view GetResult() const;
  // Frees the record and its widget; a second call does nothing.
  void Dispose();
  bool IsDisposed() const { return m_record == nullptr; }
  // Null once disposed.
  paUIWidgetTextInput* GetTextWidget() const;
  CUIKeyboardFeedback& GetUserFeedback() { return m_feedback; }

  // The entry options, passed to the widget on every busy update.
  bool m_allowEmpty = true;
  bool m_isPassword = false;
  bool m_isNumeric = false;
  bool m_useFullInputSet = false;
  bool m_forceUpper = false;

 private:
  struct Record {
    CGameEngine* engine = nullptr;
    std::unique_ptr<paUIWidgetTextInput> widget;
    ETaskStatus status = ETaskStatus::Idle;
    CErrorInfo lastError;
  };

  std::unique_ptr<Record> m_record;
  CUIKeyboardFeedback m_feedback;
};

paLuaClassRecord* paGetUIKeyboardRecord();
paLuaClassRecord* paGetUIKeyboardFeedbackRecord();
template <>
struct paLuaClassOf<CUIKeyboard> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paGetUIKeyboardRecord(); }
};
template <>
struct paLuaClassOf<CUIKeyboardFeedback> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paGetUIKeyboardFeedbackRecord(); }
};
