#include "engine/ui/ui_keyboard.h"

#include <lua.hpp>
#include <new>

#include "engine/app/game_engine_object.h"
#include "engine/assets/platform/system_event_manager.h"
#include "engine/input/controller_info.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_object_lifetime.h"

CUIKeyboard::CUIKeyboard(CGameEngine* engine, CSystemEventManager* handlers, std::string_view startingText,
                         int32_t maxLength)
    : m_record(std::make_unique<Record>()) {
  m_record->engine = engine;
  m_record->widget = std::make_unique<paUIWidgetTextInput>(engine, handlers);
  m_record->widget->SetText(startingText);
  m_record->widget->SetMaxLength(maxLength);
}

CUIKeyboard::~CUIKeyboard() = default;

bool CUIKeyboard::Update(paTime now) {
  if (!m_record) return true;
  if (m_record->status == ETaskStatus::Busy) {
    paUIWidgetTextInput& widget = *m_record->widget;
    widget.SetAllowEmpty(m_allowEmpty);
    widget.SetIsPassword(m_isPassword);
    widget.SetIsNumeric(m_isNumeric);
    widget.SetUseFullInputSet(m_useFullInputSet);
    widget.SetForceUpper(m_forceUpper);
    widget.Update(now);
    const paUIWidgetTextInput::Outcome& keys = widget.GetOutcome();
    m_feedback.playSuccessSound = keys.handled && keys.accepted;
    m_feedback.playFailureSound = keys.handled && !keys.accepted;
    if (keys.confirmed) {
      m_record->status = ETaskStatus::Success;
    } else if (keys.cancelled) {
      m_record->status = ETaskStatus::Cancelled;
      m_record->lastError = CErrorInfo::FromErrorCode(EErrorCode::CANCELLED);
    }
  }
  return paIsTaskFinished(m_record->status);
}

ETaskStatus CUIKeyboard::GetStatus() const { return m_record ? m_record->status : ETaskStatus::Error; }

CErrorInfo CUIKeyboard::GetLastError() const {
  return m_record ? m_record->lastError : CErrorInfo::FromErrorCode(EErrorCode::API_CALL_FAILURE);
}

bool CUIKeyboard::Cancel() {
  if (!m_record) return false;
  m_record->lastError = CErrorInfo::FromErrorCode(EErrorCode::CANCELLED);
  m_record->status = ETaskStatus::Cancelled;
  return true;
}

void CUIKeyboard::Kick() {
  if (m_record) m_record->status = ETaskStatus::Busy;
}

std::string_view CUIKeyboard::GetResult() const {
  return m_record ? std::string_view(m_record->widget->GetText()) : std::string_view();
}

void CUIKeyboard::Dispose() { m_record.reset(); }

paUIWidgetTextInput* CUIKeyboard::GetTextWidget() const { return m_record ? m_record->widget.get() : nullptr; }

// ---------------------------------------------------------------------------
// Lua classes "CUIKeyboard" (derived from "CTask", made and owned by
// scripts) and "CUIKeyboardFeedback" (a reference into its task).
//
// The task's own methods, and the "CTask" ones it replaces, refuse a
// disposed task with a Lua error rather than reach the freed record. The
// widget is handed out as a member reference, so it keeps its task's Lua
// object alive; "dispose" clears that reference before freeing the widget.

namespace {

constinit paLuaClassRecord s_keyboardRecord;
constinit paLuaClassRecord s_feedbackRecord;

CUIKeyboard& CheckLive(lua_State* state, CUIKeyboard& keyboard) {
  if (keyboard.IsDisposed()) luaL_error(state, "the CUIKeyboard has been disposed of");
  return keyboard;
}

// CUIKeyboard.new(engine, systemEventManager, systemDialogService, text,
// text, startingText, maxLength). The dialog service and the first two
// texts are read and not used on this platform; the dialog service lives
// above the widgets, so any value is taken there.
int NewKeyboard(lua_State* state) {
  CGameEngine& engine = paLuaStack<CGameEngine&>::Get(state, 1);
  CSystemEventManager& handlers = paLuaStack<CSystemEventManager&>::Get(state, 2);
  luaL_checkany(state, 3);
  (void)luaL_checkstring(state, 4);
  (void)luaL_checkstring(state, 5);
  size_t length = 0;
  const char* startingText = luaL_checklstring(state, 6, &length);
  const int32_t maxLength = paLua::CheckIntegerIn(state, 7, INT32_MIN, INT32_MAX);
  // A full handler table is the script's mistake here: a Lua error, not the
  // listener's fatal stop.
  bool hasFreeSlot = false;
  for (int32_t slot = 0; slot < CSystemEventManager::kSlotCount && !hasFreeSlot; ++slot) {
    hasFreeSlot = handlers.GetSlot(slot).callback == nullptr;
  }
  if (!hasFreeSlot) return luaL_error(state, "no free system event handler for the keyboard's text input");
  void* storage = paLua::NewOwnedObject(state, &s_keyboardRecord, static_cast<int>(sizeof(CUIKeyboard)), 0);
  ::new (storage) CUIKeyboard(&engine, &handlers, std::string_view(startingText, length), maxLength);
  return 1;
}

bool Update(lua_State* state, CUIKeyboard& keyboard, paTime now) { return CheckLive(state, keyboard).Update(now); }
bool IsComplete(lua_State* state, CUIKeyboard& keyboard) { return CheckLive(state, keyboard).IsComplete(); }
bool Cancel(lua_State* state, CUIKeyboard& keyboard) { return CheckLive(state, keyboard).Cancel(); }
ETaskStatus GetStatus(lua_State* state, CUIKeyboard& keyboard) { return CheckLive(state, keyboard).GetStatus(); }
CErrorInfo GetLastError(lua_State* state, CUIKeyboard& keyboard) { return CheckLive(state, keyboard).GetLastError(); }

// kick(controller): the controller is checked and not used.
void Kick(lua_State* state, CUIKeyboard& keyboard, CInputControllerInfo /*controller*/) {
  CheckLive(state, keyboard).Kick();
}

std::string_view GetResult(lua_State* state, CUIKeyboard& keyboard) { return CheckLive(state, keyboard).GetResult(); }

int GetUserFeedback(lua_State* state) {
  CUIKeyboard& keyboard = CheckLive(state, paLuaStack<CUIKeyboard&>::Get(state, 1));
  return paLua::PushMemberReference(state, 1, &s_feedbackRecord, &keyboard.GetUserFeedback());
}

int GetTextWidget(lua_State* state) {
  CUIKeyboard& keyboard = CheckLive(state, paLuaStack<CUIKeyboard&>::Get(state, 1));
  return paLua::PushMemberReference(state, 1, paGetUIWidgetTextInputRecord(), keyboard.GetTextWidget());
}

// Frees the record once; the object itself stays the script's until
// collected.
int Dispose(lua_State* state) {
  paLua::CheckNotMemberReference(state, 1);
  CUIKeyboard& keyboard = paLuaStack<CUIKeyboard&>::Get(state, 1);
  if (paUIWidgetTextInput* widget = keyboard.GetTextWidget()) {
    paLua::MarkObjectDead(state, paGetUIWidgetTextInputRecord(), widget);
  }
  keyboard.Dispose();
  return 0;
}

void RegisterKeyboard(lua_State* state) {
  paLua::RegisterTasksFirst(state);
  paLua::ReferenceClass<CUIKeyboardFeedback>(state, &s_feedbackRecord, "CUIKeyboardFeedback")
      .Field<&CUIKeyboardFeedback::playSuccessSound>("playSuccessSound")
      .Field<&CUIKeyboardFeedback::playFailureSound>("playFailureSound")
      .End();
  paLua::OwnedClass<CUIKeyboard>(state, &s_keyboardRecord, "CUIKeyboard", paLua::GetTaskRecord())
      .Function("new", &NewKeyboard)
      .Method<&Update>("update")
      .Method<&IsComplete>("isComplete")
      .Method<&Cancel>("cancel")
      .Method<&GetStatus>("getStatus")
      .Method<&GetLastError>("getLastError")
      .Method<&Kick>("kick")
      .Method<&GetResult>("getResult")
      .Method("getUserFeedback", &GetUserFeedback)
      .Method("dispose", &Dispose)
      .Property("textWidget", &GetTextWidget, nullptr)
      .Field<&CUIKeyboard::m_isPassword>("isPassword")
      .Field<&CUIKeyboard::m_isNumeric>("isNumeric")
      .Field<&CUIKeyboard::m_allowEmpty>("allowEmpty")
      .Field<&CUIKeyboard::m_useFullInputSet>("useFullInputSet")
      .Field<&CUIKeyboard::m_forceUpper>("forceUpper")
      .End();
}

paLuaBinder s_keyboardBinder(&RegisterKeyboard);

}  // namespace

paLuaClassRecord* paGetUIKeyboardRecord() { return &s_keyboardRecord; }
paLuaClassRecord* paGetUIKeyboardFeedbackRecord() { return &s_feedbackRecord; }
