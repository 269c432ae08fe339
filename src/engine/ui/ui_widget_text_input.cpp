#include "engine/ui/ui_widget_text_input.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 character at `at`, or 0 when the bytes
// there are not one (a stray continuation, an overlong form, a surrogate, a
// code point past U+10FFFF, or a character cut short by the end).
size_t ValidCharacterLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const size_t left = text.size() - at;
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  if (left < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (!IsContinuation(byte(i))) return 0;
  }
  return length;
}

void AppendUtf8(uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool IsHighSurrogate(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

paUIWidgetTextInput::paUIWidgetTextInput(CGameEngine* engine, CSystemEventManager* handlers)
    : m_engine(engine), m_listener(handlers) {
  m_listener.Enable();
}

void paUIWidgetTextInput::SetText(std::string_view text) {
  m_text.clear();
  m_characterCount = 0;
  size_t at = 0;
  while (at < text.size()) {
    const size_t length = ValidCharacterLength(text, at);
    if (length == 0) break;
    m_text.append(text.substr(at, length));
    at += length;
    ++m_characterCount;
  }
  m_cursor = m_characterCount;
}

size_t paUIWidgetTextInput::ByteOffsetOf(int32_t characterIndex) const {
  size_t at = 0;
  for (int32_t i = 0; i < characterIndex && at < m_text.size(); ++i) {
    ++at;
    while (at < m_text.size() && IsContinuation(static_cast<unsigned char>(m_text[at]))) ++at;
  }
  return at;
}

bool paUIWidgetTextInput::Insert(uint32_t code) {
  if (m_characterCount >= m_maxLength) return false;
  if (m_isNumeric && !(code >= '0' && code <= '9')) return false;
  if (m_forceUpper && code >= 'a' && code <= 'z') code -= 'a' - 'A';
  std::string encoded;
  AppendUtf8(code, encoded);
  m_text.insert(ByteOffsetOf(m_cursor), encoded);
  ++m_characterCount;
  ++m_cursor;
  return true;
}

bool paUIWidgetTextInput::RemoveBeforeCursor() {
  if (m_cursor == 0) return false;
  const size_t from = ByteOffsetOf(m_cursor - 1);
  m_text.erase(from, ByteOffsetOf(m_cursor) - from);
  --m_characterCount;
  --m_cursor;
  return true;
}

bool paUIWidgetTextInput::ApplyCharacter(uint32_t code) {
  switch (code) {
    case kBackspace:
      return RemoveBeforeCursor();
    case kEnter:
      if (m_characterCount == 0 && !m_allowEmpty) return false;
      m_outcome.confirmed = true;
      return true;
    case kEscape:
      m_outcome.cancelled = true;
      return true;
    default:
      return Insert(code);
  }
}

void paUIWidgetTextInput::Update(paTime /*now*/) {
  m_outcome = Outcome{};
  while (!m_outcome.confirmed && !m_outcome.cancelled) {
    const uint16_t unit = m_listener.PopCharacter();
    if (unit == 0) break;
    uint32_t code = unit;
    if (IsHighSurrogate(unit)) {
      // Its pair follows in the same stream; a second high half replaces it.
      m_pendingHighSurrogate = unit;
      continue;
    }
    if (IsLowSurrogate(unit)) {
      if (m_pendingHighSurrogate == 0) continue;  // a lone half is no character
      code = 0x10000 + ((static_cast<uint32_t>(m_pendingHighSurrogate) - 0xD800) << 10) + (unit - 0xDC00);
    }
    m_pendingHighSurrogate = 0;
    // Control characters other than the three keys are not ours.
    const bool control = code < 0x20 || code == 0x7F;
    if (control && code != kBackspace && code != kEnter && code != kEscape) continue;
    m_outcome.handled = true;
    m_outcome.accepted = ApplyCharacter(code);
  }
}

// ---------------------------------------------------------------------------
// Lua class "UIWidgetTextInput": the keyboard task hands it out by reference
// and clears that reference before it frees the widget.

namespace {

constinit paLuaClassRecord s_textInputRecord;

void RegisterTextInput(lua_State* state) {
  paLua::ReferenceClass<paUIWidgetTextInput>(state, &s_textInputRecord, "UIWidgetTextInput").End();
}

paLuaBinder s_textInputBinder(&RegisterTextInput);

}  // namespace

paLuaClassRecord* paGetUIWidgetTextInputRecord() { return &s_textInputRecord; }
