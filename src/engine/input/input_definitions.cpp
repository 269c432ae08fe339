#include "engine/input/input_definitions.h"

#include <cstdio>
#include <initializer_list>

#include "engine/core/runtime/switch_lookup.h"
#include "engine/core/text/fixed_string.h"
#include "engine/input/input_action_tables.h"
#include "engine/input/input_channels.h"
#include "engine/input/keyboard_channel_names.h"

namespace {

bool s_usingSwappedConfirm = false;

// A definition name with its channels, for the fixed parts of the tables.
struct NamedChannels {
  const char* name;
  int32_t primary;
  int32_t secondary = -1;
};

void Enter(EDeviceType type, const char* name, int32_t primary, int32_t secondary = -1) {
  paAddInputAction(type, paString::FromCString(name), primary, secondary);
}

void EnterAll(EDeviceType type, std::initializer_list<NamedChannels> entries) {
  for (const NamedChannels& entry : entries) Enter(type, entry.name, entry.primary, entry.secondary);
}

// Pad names. The direction words of "ljoy-xleft" and the like select no
// direction: all three names of an axis give the same channel.
void EnterPad(bool swappedConfirm) {
  EnterAll(EDeviceType::Pad, {
                                 {"start", 17},          {"select", 16},         {"cross", 7},
                                 {"circle", 8},          {"square", 6},          {"triangle", 9},
                                 {"l1", 10},             {"r1", 11},             {"l2", 12},
                                 {"r2", 13},             {"l3", 14},             {"r3", 15},
                                 {"ljoy-x", 0},          {"ljoy-xleft", 0},      {"ljoy-xright", 0},
                                 {"ljoy-y", 1},          {"ljoy-yup", 1},        {"ljoy-ydown", 1},
                                 {"rjoy-x", 3},          {"rjoy-xleft", 3},      {"rjoy-xright", 3},
                                 {"rjoy-y", 4},          {"rjoy-yup", 4},        {"rjoy-ydown", 4},
                                 {"ljoy-xy", 2},         {"rjoy-xy", 5},         {"dpad-up", 18},
                                 {"dpad-down", 20},      {"dpad-left", 21},      {"dpad-right", 19},
                                 {"gyroRotX_right", 25}, {"gyroRotY_right", 26}, {"gyroRotZ_right", 27},
                                 {"gyroRotW_right", 28}, {"gyroRotX_left", 32},  {"gyroRotY_left", 33},
                                 {"gyroRotZ_left", 34},  {"gyroRotW_left", 35},  {"accX_right", 22},
                                 {"accY_right", 23},     {"accZ_right", 24},     {"accX_left", 29},
                                 {"accY_left", 30},      {"accZ_left", 31},
                             });
  const int32_t cross = static_cast<int32_t>(EGamepadChannel::Cross);
  const int32_t circle = static_cast<int32_t>(EGamepadChannel::Circle);
  Enter(EDeviceType::Pad, "accept", swappedConfirm ? circle : cross);
  Enter(EDeviceType::Pad, "decline", swappedConfirm ? cross : circle);
}

// Mouse names; a left-handed mouse swaps which name reads which button.
void EnterMouse(bool leftHanded) {
  const int32_t primaryButton = leftHanded ? paMouseChannel::Right : paMouseChannel::Left;
  const int32_t secondaryButton = leftHanded ? paMouseChannel::Left : paMouseChannel::Right;
  EnterAll(EDeviceType::Mouse, {
                                   {"left", primaryButton},
                                   {"right", secondaryButton},
                                   {"middle", paMouseChannel::Middle},
                                   {"button0", primaryButton},
                                   {"xpos", paMouseChannel::X},
                                   {"ypos", paMouseChannel::Y},
                                   {"xpos0", paMouseChannel::X},
                                   {"ypos0", paMouseChannel::Y},
                                   {"scrollwheel", paMouseChannel::Wheel},
                               });
}

// Keyboard names: the key names, then the proxies and the names that are no
// key of their own. A letter is entered in both cases, each reading both
// letter channels; a digit or operator reads its number-pad twin too.
void EnterKeyboard() {
  constexpr int32_t kLetterCount = 26;
  constexpr int32_t kFirstTwinned = static_cast<int32_t>(EKeyboardChannel::Key_1);
  constexpr int32_t kLastTwinned = static_cast<int32_t>(EKeyboardChannel::Key_Plus);
  constexpr int32_t kTwinOffset = static_cast<int32_t>(EKeyboardChannel::Key_Numpad_1) - kFirstTwinned;
  constexpr int32_t kLastSingle = static_cast<int32_t>(EKeyboardChannel::Key_Caps);

  for (int32_t channel = 0; channel < kLetterCount; ++channel) {
    paFixedStringOf<16> name(paKeyboardChannelName(channel));
    name.ToUpper();
    Enter(EDeviceType::Keyboard, name.c_str(), channel, channel + kLetterCount);
    name.ToLower();
    Enter(EDeviceType::Keyboard, name.c_str(), channel, channel + kLetterCount);
  }
  for (int32_t channel = kFirstTwinned; channel <= kLastTwinned; ++channel) {
    Enter(EDeviceType::Keyboard, paKeyboardChannelName(channel), channel, channel + kTwinOffset);
  }
  for (int32_t channel = kLastTwinned + 1; channel <= kLastSingle; ++channel) {
    Enter(EDeviceType::Keyboard, paKeyboardChannelName(channel), channel);
  }
  EnterAll(EDeviceType::Keyboard, {
                                      {"ljoy-x-proxy", 207},
                                      {"ljoy-y-proxy", 208},
                                      {"rjoy-x-proxy", 209},
                                      {"rjoy-y-proxy", 210},
                                      {"ljoy-xy-proxy", 211},
                                      {"rjoy-xy-proxy", 212},
                                      {"shift", 186, 187},
                                      {"control", 184, 185},
                                      {"alt", 188, 189},
                                      {"decline", 131},
                                      {"accept", 65},
                                  });
}

// Touch names: known to the scripts, all on channel 0; no touch device exists
// on this platform.
void EnterTouch() {
  Enter(EDeviceType::Touch, "xpos", 0);
  Enter(EDeviceType::Touch, "ypos", 0);
  for (int32_t pointer = 0; pointer < kMaxPointers; ++pointer) {
    for (const char* stem : {"xpos", "ypos", "button"}) {
      char name[16];
      snprintf(name, sizeof(name), "%s%d", stem, pointer);
      Enter(EDeviceType::Touch, name, 0);
    }
  }
}

}  // namespace

bool paInputDefinitions::Init(const paSwitchLookup& switches) {
  s_usingSwappedConfirm = switches.FindArg("usingSwappedConfirm") != nullptr;
  const bool leftHanded = switches.FindArg("leftyMouse") != nullptr;

  // A refused table leaves no half-built set behind: every table is emptied.
  const auto reset = [](EDeviceType type) {
    if (paResetInputActionTable(type)) return true;
    paClearInputActionTables();
    return false;
  };
  if (!reset(EDeviceType::Pad)) return false;
  EnterPad(s_usingSwappedConfirm);
  if (!reset(EDeviceType::Mouse)) return false;
  EnterMouse(leftHanded);
  if (!reset(EDeviceType::Keyboard)) return false;
  EnterKeyboard();
  if (!reset(EDeviceType::Touch)) return false;
  EnterTouch();
  return true;
}

bool paInputDefinitions::FindChannels(EDeviceType type, const paString& name, paInputChannelPair* out) {
  const int32_t index = static_cast<int32_t>(type);
  if (index < 0 || index >= kDeviceTypeCount) return false;
  const paInputAction* action = paInputActionTables[index].Find(static_cast<int32_t>(name.GetHash()));
  if (!action) return false;
  if (out) *out = {action->m_controlIndex, action->m_secondControlIndex};
  return true;
}

bool paInputDefinitions::GetUsingSwappedConfirm() { return s_usingSwappedConfirm; }

void paInputDefinitions::SetUsingSwappedConfirm(bool swapped) { s_usingSwappedConfirm = swapped; }
