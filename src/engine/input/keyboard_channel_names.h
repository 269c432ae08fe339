#pragma once

#include <cstdint>
#include <span>

// The text name of every keyboard key and the map from Windows virtual-key
// codes to keyboard channels.
//
//   const char* name = paKeyboardChannelName(65);        // "enter"
//   for (const paVirtualKeyChannel& key : paVirtualKeyChannels())
//     map[key.virtualKey] = key.channel;
//
// The keyboard definitions are built from these names, so the texts are
// exact: letters, digits and punctuation are their own character, the Latin-1
// letters are UTF-8, and the number pad shares its names with the main keys
// except "numpad_enter".

// One entry of the virtual-key map.
struct paVirtualKeyChannel {
  uint8_t virtualKey;
  int16_t channel;
};

// The 100 virtual-key pairs, in table order: letters, digits, F1-F12, the
// number pad's digits, then the other keys. Left and right modifier codes
// and the generic ones both appear; no key feeds the upper-case letters.
std::span<const paVirtualKeyChannel> paVirtualKeyChannels();

// The key name of a keyboard channel (Lua "KeyboardChannel.toAscii"); never
// null: "" for the proxy channels, for channels past them and for negatives.
const char* paKeyboardChannelName(int32_t channel);
