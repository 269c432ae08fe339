#include "engine/input/keyboard_channel_names.h"

#include <array>

#include "engine/input/input_channels.h"

namespace {

constexpr int32_t kKeyCount = static_cast<int32_t>(EKeyboardChannel::KeyCount);

// The key names, by channel. UTF-8 text.
constexpr std::array<const char*, kKeyCount> kKeyNames = {
    // 0-25 lower-case letters, 26-51 upper-case
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    // 52-67 digits and the keys with a number-pad twin
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "/", "*", "-", "enter", ".", "+",
    // 68-130 Latin-1 letters U+00C0-U+00FF, U+00F7 left out
    "À", "Á", "Â", "Ã", "Ä", "Å", "Æ", "Ç", "È", "É", "Ê", "Ë", "Ì", "Í", "Î", "Ï",
    "Ð", "Ñ", "Ò", "Ó", "Ô", "Õ", "Ö", "×", "Ø", "Ù", "Ú", "Û", "Ü", "Ý", "Þ", "ß",
    "à", "á", "â", "ã", "ä", "å", "æ", "ç", "è", "é", "ê", "ë", "ì", "í", "î", "ï",
    "ð", "ñ", "ò", "ó", "ô", "õ", "ö", "ø", "ù", "ú", "û", "ü", "ý", "þ", "ÿ",
    // 131-146
    "escape", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "backspace", "tab", " ",
    // 147-173 punctuation
    "=", "[", "]", "{", "}", "\\", ":", "\"", "`", "|", "~", ";", "'", "!",
    "@", "#", "$", "%", "^", "_", "&", "(", ")", "<", ">", "?", ",",
    // 174-190 cursor, editing and modifier keys
    "key-left", "key-right", "key-up", "key-down", "home", "end", "pageup", "pagedown", "insert",
    "delete", "lctrl", "rctrl", "lshift", "rshift", "lalt", "ralt", "caps",
    // 191-206 the number pad
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "/", "*", "-", "numpad_enter", ".", "+",
};

// Windows virtual-key code, keyboard channel. Window messages carry the
// generic shift, control and menu codes for either side, so those land on
// the left channels; the number pad's Enter arrives as VK_RETURN.
constexpr paVirtualKeyChannel kVirtualKeyChannels[] = {
    // A-Z to the lower-case letters
    {0x41, 0}, {0x42, 1}, {0x43, 2}, {0x44, 3}, {0x45, 4}, {0x46, 5}, {0x47, 6}, {0x48, 7}, {0x49, 8},
    {0x4A, 9}, {0x4B, 10}, {0x4C, 11}, {0x4D, 12}, {0x4E, 13}, {0x4F, 14}, {0x50, 15}, {0x51, 16}, {0x52, 17},
    {0x53, 18}, {0x54, 19}, {0x55, 20}, {0x56, 21}, {0x57, 22}, {0x58, 23}, {0x59, 24}, {0x5A, 25},
    // 1-9, then 0
    {0x31, 52}, {0x32, 53}, {0x33, 54}, {0x34, 55}, {0x35, 56}, {0x36, 57}, {0x37, 58}, {0x38, 59}, {0x39, 60}, {0x30, 61},
    // F1-F12
    {0x70, 132}, {0x71, 133}, {0x72, 134}, {0x73, 135}, {0x74, 136}, {0x75, 137},
    {0x76, 138}, {0x77, 139}, {0x78, 140}, {0x79, 141}, {0x7A, 142}, {0x7B, 143},
    // number pad 1-9, then 0
    {0x61, 191}, {0x62, 192}, {0x63, 193}, {0x64, 194}, {0x65, 195}, {0x66, 196}, {0x67, 197}, {0x68, 198}, {0x69, 199}, {0x60, 200},
    {0x08, 144},  // VK_BACK
    {0x09, 145},  // VK_TAB
    {0x0D, 65},  // VK_RETURN
    {0x10, 186},  // VK_SHIFT
    {0x11, 184},  // VK_CONTROL
    {0x12, 188},  // VK_MENU
    {0x14, 190},  // VK_CAPITAL
    {0x1B, 131},  // VK_ESCAPE
    {0x20, 146},  // VK_SPACE
    {0x21, 180},  // VK_PRIOR
    {0x22, 181},  // VK_NEXT
    {0x23, 179},  // VK_END
    {0x24, 178},  // VK_HOME
    {0x25, 174},  // VK_LEFT
    {0x26, 176},  // VK_UP
    {0x27, 175},  // VK_RIGHT
    {0x28, 177},  // VK_DOWN
    {0x2D, 182},  // VK_INSERT
    {0x2E, 183},  // VK_DELETE
    {0x6A, 202},  // VK_MULTIPLY
    {0x6B, 206},  // VK_ADD
    {0x6D, 203},  // VK_SUBTRACT
    {0x6E, 205},  // VK_DECIMAL
    {0x6F, 201},  // VK_DIVIDE
    {0xA0, 186},  // VK_LSHIFT
    {0xA1, 187},  // VK_RSHIFT
    {0xA2, 184},  // VK_LCONTROL
    {0xA3, 185},  // VK_RCONTROL
    {0xA4, 188},  // VK_LMENU
    {0xA5, 189},  // VK_RMENU
    {0xBA, 158},  // VK_OEM_1
    {0xBB, 147},  // VK_OEM_PLUS
    {0xBC, 173},  // VK_OEM_COMMA
    {0xBD, 64},  // VK_OEM_MINUS
    {0xBE, 66},  // VK_OEM_PERIOD
    {0xBF, 62},  // VK_OEM_2
    {0xC0, 157},  // VK_OEM_3
    {0xDB, 148},  // VK_OEM_4
    {0xDC, 152},  // VK_OEM_5
    {0xDD, 149},  // VK_OEM_6
    {0xDE, 159},  // VK_OEM_7
    {0xE2, 170},  // VK_OEM_102
};

static_assert(std::size(kVirtualKeyChannels) == 100, "the 100 mapped keys");

}  // namespace

std::span<const paVirtualKeyChannel> paVirtualKeyChannels() { return kVirtualKeyChannels; }

const char* paKeyboardChannelName(int32_t channel) {
  if (channel < 0 || channel >= kKeyCount) return "";
  return kKeyNames[static_cast<size_t>(channel)];
}
