#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/runtime/time.h"
#include "engine/input/input_listener.h"
#include "engine/luabind/lua_stack.h"

class CGameEngine;
class CSystemEventManager;

// A line of text typed by the player: what the on-screen keyboard task edits.
// It reads the window's typed characters through a listener of its own and
// applies them once a frame:
//
//   paUIWidgetTextInput input(&engine, &events);   // listener registered, on
//   input.SetText("caf\xC3\xA9");                  // cursor after the 4th character
//   input.SetMaxLength(12);
//   paWindowMessagePump(events);                   // WM_CHAR 's', then '\r'
//   input.Update(now);
//   const paUIWidgetTextInput::Outcome& keys = input.GetOutcome();   // handled, confirmed
//
// The key rules: a printable character goes in at the cursor (digits only
// when numeric; a-z upper-cased when forcing upper case; refused once the
// text holds the maximum number of characters); Backspace removes the
// character before the cursor; Enter confirms (refused on an empty text
// unless empty is allowed); Escape cancels. Other control characters are not
// handled. A key is accepted when it changed the text or ended the entry.
//
// This is the least form of the widget menus' text input: it has no widget
// base, draws nothing and takes no pad accept or decline. The password and
// full-input-set options are kept for the drawing and the input method,
// which do not exist yet. Main thread only.
class paUIWidgetTextInput {
 public:
  // What the keys of the last Update did. When several keys arrive in one
  // frame, `handled` says any was and `accepted` speaks for the last handled
  // one; the first key that confirms or cancels ends the frame's keys.
  struct Outcome {
    bool handled = false;
    bool accepted = false;
    bool confirmed = false;
    bool cancelled = false;
  };

  static constexpr uint16_t kBackspace = 0x08;
  static constexpr uint16_t kEnter = 0x0D;
  static constexpr uint16_t kEscape = 0x1B;

  paUIWidgetTextInput(CGameEngine* engine, CSystemEventManager* handlers);
  paUIWidgetTextInput(const paUIWidgetTextInput&) = delete;
  paUIWidgetTextInput& operator=(const paUIWidgetTextInput&) = delete;

  // Keeps the whole, valid UTF-8 characters from the start of `text` and
  // drops the rest from the first broken one; the cursor goes after the last
  // character kept.
  void SetText(std::string_view text);
  const std::string& GetText() const { return m_text; }
  int32_t GetCharacterCount() const { return m_characterCount; }
  // In characters, 0 to the character count.
  int32_t GetCursor() const { return m_cursor; }

  // The most characters typing may bring the text to. A text set longer is
  // kept, but takes no more characters.
  void SetMaxLength(int32_t characters) { m_maxLength = characters; }
  int32_t GetMaxLength() const { return m_maxLength; }

  void SetAllowEmpty(bool allow) { m_allowEmpty = allow; }
  void SetIsPassword(bool password) { m_isPassword = password; }
  void SetIsNumeric(bool numeric) { m_isNumeric = numeric; }
  void SetUseFullInputSet(bool full) { m_useFullInputSet = full; }
  void SetForceUpper(bool upper) { m_forceUpper = upper; }
  bool GetAllowEmpty() const { return m_allowEmpty; }
  bool GetIsPassword() const { return m_isPassword; }
  bool GetIsNumeric() const { return m_isNumeric; }
  bool GetUseFullInputSet() const { return m_useFullInputSet; }
  bool GetForceUpper() const { return m_forceUpper; }

  // Applies the characters typed since the last update and records their
  // outcome.
  void Update(paTime now);
  const Outcome& GetOutcome() const { return m_outcome; }

  CGameEngine* GetEngine() const { return m_engine; }

 private:
  // One typed character (a code point); answers whether it was accepted.
  bool ApplyCharacter(uint32_t code);
  bool Insert(uint32_t code);
  bool RemoveBeforeCursor();
  // The byte offset of the character at `characterIndex` (0 to count).
  size_t ByteOffsetOf(int32_t characterIndex) const;

  CGameEngine* m_engine;
  paInputListener m_listener;
  std::string m_text;
  int32_t m_characterCount = 0;
  int32_t m_cursor = 0;
  int32_t m_maxLength = 0;
  // The first half of a surrogate pair waiting for its second.
  uint16_t m_pendingHighSurrogate = 0;
  bool m_allowEmpty = true;
  bool m_isPassword = false;
  bool m_isNumeric = false;
  bool m_useFullInputSet = false;
  bool m_forceUpper = false;
  Outcome m_outcome;
};

// Lua class "UIWidgetTextInput": a reference with no members of its own,
// handed out by the keyboard task that owns the widget.
paLuaClassRecord* paGetUIWidgetTextInputRecord();
template <>
struct paLuaClassOf<paUIWidgetTextInput> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paGetUIWidgetTextInputRecord(); }
};
