#include <cstdint>
#include <lua.hpp>
#include <span>

#include "engine/input/input_channels.h"
#include "engine/input/keyboard_channel_names.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_namespace_table.h"
#include "engine/luabind/types/enum_binder.h"

// The script enums of the input channels, the key names ("KeyboardChannel")
// and "MAX_POINTERS". Binders only: the numbering is input_channels.h's.

namespace {

struct EnumName {
  int32_t value;
  const char* name;
};

#define PAD_CHANNEL(name) EnumName{static_cast<int32_t>(EGamepadChannel::name), #name}
#define KEY_CHANNEL(name) EnumName{static_cast<int32_t>(EKeyboardChannel::name), #name}

// Main names first: a later name of a value already registered is an alias.
constexpr EnumName kGamepadChannelNames[] = {
    PAD_CHANNEL(LeftThumb_X), PAD_CHANNEL(LeftThumb_Y), PAD_CHANNEL(LeftThumb_XY), PAD_CHANNEL(RightThumb_X),
    PAD_CHANNEL(RightThumb_Y), PAD_CHANNEL(RightThumb_XY), PAD_CHANNEL(FaceLeft), PAD_CHANNEL(Square),
    PAD_CHANNEL(X), PAD_CHANNEL(FaceDown), PAD_CHANNEL(Cross), PAD_CHANNEL(A),
    PAD_CHANNEL(Accept), PAD_CHANNEL(FaceRight), PAD_CHANNEL(Circle), PAD_CHANNEL(B),
    PAD_CHANNEL(Decline), PAD_CHANNEL(FaceUp), PAD_CHANNEL(Triangle), PAD_CHANNEL(Y),
    PAD_CHANNEL(L1), PAD_CHANNEL(LeftShoulder), PAD_CHANNEL(ZAxis_0), PAD_CHANNEL(R1),
    PAD_CHANNEL(RightShoulder), PAD_CHANNEL(ZAxis_1), PAD_CHANNEL(L2), PAD_CHANNEL(LeftTrigger),
    PAD_CHANNEL(R2), PAD_CHANNEL(RightTrigger), PAD_CHANNEL(L3), PAD_CHANNEL(LeftThumb),
    PAD_CHANNEL(R3), PAD_CHANNEL(RightThumb), PAD_CHANNEL(Select), PAD_CHANNEL(Back),
    PAD_CHANNEL(Start), PAD_CHANNEL(DpadUp), PAD_CHANNEL(DpadRight), PAD_CHANNEL(DpadDown),
    PAD_CHANNEL(DpadLeft), PAD_CHANNEL(AccSensor_X_Right), PAD_CHANNEL(AccSensor_Y_Right), PAD_CHANNEL(AccSensor_Z_Right),
    PAD_CHANNEL(GyroRotation_X_Right), PAD_CHANNEL(GyroRotation_Y_Right), PAD_CHANNEL(GyroRotation_Z_Right), PAD_CHANNEL(GyroRotation_W_Right),
    PAD_CHANNEL(AccSensor_X_Left), PAD_CHANNEL(AccSensor_Y_Left), PAD_CHANNEL(AccSensor_Z_Left), PAD_CHANNEL(GyroRotation_X_Left),
    PAD_CHANNEL(GyroRotation_Y_Left), PAD_CHANNEL(GyroRotation_Z_Left), PAD_CHANNEL(GyroRotation_W_Left),
};

constexpr EnumName kKeyboardChannelNames[] = {
    KEY_CHANNEL(Key_a), KEY_CHANNEL(Key_b), KEY_CHANNEL(Key_c), KEY_CHANNEL(Key_d),
    KEY_CHANNEL(Key_e), KEY_CHANNEL(Key_f), KEY_CHANNEL(Key_g), KEY_CHANNEL(Key_h),
    KEY_CHANNEL(Key_i), KEY_CHANNEL(Key_j), KEY_CHANNEL(Key_k), KEY_CHANNEL(Key_l),
    KEY_CHANNEL(Key_m), KEY_CHANNEL(Key_n), KEY_CHANNEL(Key_o), KEY_CHANNEL(Key_p),
    KEY_CHANNEL(Key_q), KEY_CHANNEL(Key_r), KEY_CHANNEL(Key_s), KEY_CHANNEL(Key_t),
    KEY_CHANNEL(Key_u), KEY_CHANNEL(Key_v), KEY_CHANNEL(Key_w), KEY_CHANNEL(Key_x),
    KEY_CHANNEL(Key_y), KEY_CHANNEL(Key_z), KEY_CHANNEL(Key_A), KEY_CHANNEL(Key_B),
    KEY_CHANNEL(Key_C), KEY_CHANNEL(Key_D), KEY_CHANNEL(Key_E), KEY_CHANNEL(Key_F),
    KEY_CHANNEL(Key_G), KEY_CHANNEL(Key_H), KEY_CHANNEL(Key_I), KEY_CHANNEL(Key_J),
    KEY_CHANNEL(Key_K), KEY_CHANNEL(Key_L), KEY_CHANNEL(Key_M), KEY_CHANNEL(Key_N),
    KEY_CHANNEL(Key_O), KEY_CHANNEL(Key_P), KEY_CHANNEL(Key_Q), KEY_CHANNEL(Key_R),
    KEY_CHANNEL(Key_S), KEY_CHANNEL(Key_T), KEY_CHANNEL(Key_U), KEY_CHANNEL(Key_V),
    KEY_CHANNEL(Key_W), KEY_CHANNEL(Key_X), KEY_CHANNEL(Key_Y), KEY_CHANNEL(Key_Z),
    KEY_CHANNEL(Key_1), KEY_CHANNEL(Key_2), KEY_CHANNEL(Key_3), KEY_CHANNEL(Key_4),
    KEY_CHANNEL(Key_5), KEY_CHANNEL(Key_6), KEY_CHANNEL(Key_7), KEY_CHANNEL(Key_8),
    KEY_CHANNEL(Key_9), KEY_CHANNEL(Key_0), KEY_CHANNEL(Key_Slash), KEY_CHANNEL(Key_Asterix),
    KEY_CHANNEL(Key_Minus), KEY_CHANNEL(Key_Enter), KEY_CHANNEL(Key_Period), KEY_CHANNEL(Key_Plus),
    KEY_CHANNEL(Key_Additional_C0), KEY_CHANNEL(Key_Additional_C1), KEY_CHANNEL(Key_Additional_C2), KEY_CHANNEL(Key_Additional_C3),
    KEY_CHANNEL(Key_Additional_C4), KEY_CHANNEL(Key_Additional_C5), KEY_CHANNEL(Key_Additional_C6), KEY_CHANNEL(Key_Additional_C7),
    KEY_CHANNEL(Key_Additional_C8), KEY_CHANNEL(Key_Additional_C9), KEY_CHANNEL(Key_Additional_CA), KEY_CHANNEL(Key_Additional_CB),
    KEY_CHANNEL(Key_Additional_CC), KEY_CHANNEL(Key_Additional_CD), KEY_CHANNEL(Key_Additional_CE), KEY_CHANNEL(Key_Additional_CF),
    KEY_CHANNEL(Key_Additional_D0), KEY_CHANNEL(Key_Additional_D1), KEY_CHANNEL(Key_Additional_D2), KEY_CHANNEL(Key_Additional_D3),
    KEY_CHANNEL(Key_Additional_D4), KEY_CHANNEL(Key_Additional_D5), KEY_CHANNEL(Key_Additional_D6), KEY_CHANNEL(Key_Additional_D7),
    KEY_CHANNEL(Key_Additional_D8), KEY_CHANNEL(Key_Additional_D9), KEY_CHANNEL(Key_Additional_DA), KEY_CHANNEL(Key_Additional_DB),
    KEY_CHANNEL(Key_Additional_DC), KEY_CHANNEL(Key_Additional_DD), KEY_CHANNEL(Key_Additional_DE), KEY_CHANNEL(Key_Additional_DF),
    KEY_CHANNEL(Key_Additional_E0), KEY_CHANNEL(Key_Additional_E1), KEY_CHANNEL(Key_Additional_E2), KEY_CHANNEL(Key_Additional_E3),
    KEY_CHANNEL(Key_Additional_E4), KEY_CHANNEL(Key_Additional_E5), KEY_CHANNEL(Key_Additional_E6), KEY_CHANNEL(Key_Additional_E7),
    KEY_CHANNEL(Key_Additional_E8), KEY_CHANNEL(Key_Additional_E9), KEY_CHANNEL(Key_Additional_EA), KEY_CHANNEL(Key_Additional_EB),
    KEY_CHANNEL(Key_Additional_EC), KEY_CHANNEL(Key_Additional_ED), KEY_CHANNEL(Key_Additional_EE), KEY_CHANNEL(Key_Additional_EF),
    KEY_CHANNEL(Key_Additional_F0), KEY_CHANNEL(Key_Additional_F1), KEY_CHANNEL(Key_Additional_F2), KEY_CHANNEL(Key_Additional_F3),
    KEY_CHANNEL(Key_Additional_F4), KEY_CHANNEL(Key_Additional_F5), KEY_CHANNEL(Key_Additional_F6), KEY_CHANNEL(Key_Additional_F8),
    KEY_CHANNEL(Key_Additional_F9), KEY_CHANNEL(Key_Additional_FA), KEY_CHANNEL(Key_Additional_FB), KEY_CHANNEL(Key_Additional_FC),
    KEY_CHANNEL(Key_Additional_FD), KEY_CHANNEL(Key_Additional_FE), KEY_CHANNEL(Key_Additional_FF), KEY_CHANNEL(Key_Escape),
    KEY_CHANNEL(Key_F1), KEY_CHANNEL(Key_F2), KEY_CHANNEL(Key_F3), KEY_CHANNEL(Key_F4),
    KEY_CHANNEL(Key_F5), KEY_CHANNEL(Key_F6), KEY_CHANNEL(Key_F7), KEY_CHANNEL(Key_F8),
    KEY_CHANNEL(Key_F9), KEY_CHANNEL(Key_F10), KEY_CHANNEL(Key_F11), KEY_CHANNEL(Key_F12),
    KEY_CHANNEL(Key_Backspace), KEY_CHANNEL(Key_Tab), KEY_CHANNEL(Key_Space), KEY_CHANNEL(Key_Equals),
    KEY_CHANNEL(Key_LeftSquareBracket), KEY_CHANNEL(Key_RightSquareBracket), KEY_CHANNEL(Key_LeftCurlyBracket), KEY_CHANNEL(Key_RightCurlyBracket),
    KEY_CHANNEL(Key_Backslash), KEY_CHANNEL(Key_Colon), KEY_CHANNEL(Key_Quotation), KEY_CHANNEL(Key_Backtick),
    KEY_CHANNEL(Key_VerticalBar), KEY_CHANNEL(Key_Tilde), KEY_CHANNEL(Key_Semicolon), KEY_CHANNEL(Key_Apostrophe),
    KEY_CHANNEL(Key_Exclaimation), KEY_CHANNEL(Key_At), KEY_CHANNEL(Key_Hash), KEY_CHANNEL(Key_Dollars),
    KEY_CHANNEL(Key_Percentage), KEY_CHANNEL(Key_UpArrow), KEY_CHANNEL(Key_Underscore), KEY_CHANNEL(Key_Ampersand),
    KEY_CHANNEL(Key_LeftBracket), KEY_CHANNEL(Key_RightBracket), KEY_CHANNEL(Key_LessThan), KEY_CHANNEL(Key_GreaterThan),
    KEY_CHANNEL(Key_QuestionMark), KEY_CHANNEL(Key_Comma), KEY_CHANNEL(Key_Left), KEY_CHANNEL(Key_Right),
    KEY_CHANNEL(Key_Up), KEY_CHANNEL(Key_Down), KEY_CHANNEL(Key_Home), KEY_CHANNEL(Key_End),
    KEY_CHANNEL(Key_PageUp), KEY_CHANNEL(Key_PageDown), KEY_CHANNEL(Key_Insert), KEY_CHANNEL(Key_Delete),
    KEY_CHANNEL(Key_LCTRL), KEY_CHANNEL(Key_RCTRL), KEY_CHANNEL(Key_LShift), KEY_CHANNEL(Key_RShift),
    KEY_CHANNEL(Key_LALT), KEY_CHANNEL(Key_RALT), KEY_CHANNEL(Key_Caps), KEY_CHANNEL(Key_Numpad_1),
    KEY_CHANNEL(Key_Numpad_2), KEY_CHANNEL(Key_Numpad_3), KEY_CHANNEL(Key_Numpad_4), KEY_CHANNEL(Key_Numpad_5),
    KEY_CHANNEL(Key_Numpad_6), KEY_CHANNEL(Key_Numpad_7), KEY_CHANNEL(Key_Numpad_8), KEY_CHANNEL(Key_Numpad_9),
    KEY_CHANNEL(Key_Numpad_0), KEY_CHANNEL(Key_Numpad_Slash), KEY_CHANNEL(Key_Numpad_Asterisk), KEY_CHANNEL(Key_Numpad_Minus),
    KEY_CHANNEL(Key_Numpad_Enter), KEY_CHANNEL(Key_Numpad_Period), KEY_CHANNEL(Key_Numpad_Plus), KEY_CHANNEL(LeftThumb_X_Proxy),
    KEY_CHANNEL(LeftThumb_Y_Proxy), KEY_CHANNEL(RightThumb_X_Proxy), KEY_CHANNEL(RightThumb_Y_Proxy), KEY_CHANNEL(LeftThumb_XY_Proxy),
    KEY_CHANNEL(RightThumb_XY_Proxy),
    KEY_CHANNEL(KeyCount), KEY_CHANNEL(MoveProxyCount),
};

#undef PAD_CHANNEL
#undef KEY_CHANNEL

// Adds each value once under its first name; a further name of a value is
// stored as another key of the same value object, so aliases compare equal,
// print as the main name, and leave "Count" and iteration to the unique
// values.
void AddNames(paEnumBinder& binder, std::span<const EnumName> names) {
  lua_State* state = binder.GetState();
  const int table = binder.GetTableIndex();
  for (const EnumName& entry : names) {
    lua_rawgeti(state, table, entry.value);
    const bool known = !lua_isnil(state, -1);
    if (known) {
      lua_pushstring(state, entry.name);
      lua_insert(state, -2);
      lua_rawset(state, table);
    } else {
      lua_pop(state, 1);
      binder.Add(entry.value, entry.name);
    }
  }
}

constinit paLuaClassRecord s_gamepadChannelRecord;
constinit paLuaClassRecord s_keyboardChannelRecord;
constinit paLuaClassRecord s_gamepadConfigurationRecord;

// Any integer: one past the 32-bit range names no key, like any other
// channel outside the keys.
const char* ToAscii(int64_t channel) {
  return channel < 0 || channel > INT32_MAX ? "" : paKeyboardChannelName(static_cast<int32_t>(channel));
}

void RegisterInputEnums(lua_State* state) {
  paEnumBinder gamepadChannels = paLua::EnumClass(state, &s_gamepadChannelRecord, "EGamepadChannel");
  AddNames(gamepadChannels, kGamepadChannelNames);
  gamepadChannels.End(EGamepadChannel::Count);

  paEnumBinder keyboardChannels = paLua::EnumClass(state, &s_keyboardChannelRecord, "EKeyboardChannel");
  AddNames(keyboardChannels, kKeyboardChannelNames);
  keyboardChannels.End(EKeyboardChannel::Count);

  paLua::EnumClass(state, &s_gamepadConfigurationRecord, "EGamepadConfiguration")
      .Add(EGamepadConfiguration::Invalid, "Invalid")
      .Add(EGamepadConfiguration::Full, "Full")
      .Add(EGamepadConfiguration::Handheld, "Handheld")
      .Add(EGamepadConfiguration::Dual, "Dual")
      .Add(EGamepadConfiguration::Left, "Left")
      .Add(EGamepadConfiguration::Right, "Right")
      .End(6);

  paLua::PushNamespaceTable(state, "KeyboardChannel");
  paLua::Namespace(state).Function<&ToAscii>("toAscii");
  lua_pop(state, 1);

  lua_pushinteger(state, kMaxPointers);
  lua_setfield(state, -2, "MAX_POINTERS");
}

paLuaBinder s_inputEnumsBinder(&RegisterInputEnums);

}  // namespace

paLuaClassRecord* paGetGamepadChannelRecord() { return &s_gamepadChannelRecord; }
