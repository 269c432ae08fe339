#pragma once

#include <cstdint>

#include "engine/core/text/string.h"
#include "engine/input/device_type.h"

class paSwitchLookup;

// The channel definitions: for each device kind, the channel names scripts
// use ("cross", "ljoy-x", "escape", "left") mapped to one channel or a pair.
//
//   if (!paInputDefinitions::Init(switches)) ...         // the heap refused
//   paInputChannelPair pair;
//   if (paInputDefinitions::FindChannels(EDeviceType::Keyboard, name, &pair))
//     down = keyboard.GetChannel(pair.primary) > 0 ||
//            (pair.secondary >= 0 && keyboard.GetChannel(pair.secondary) > 0);
//
// The tables are the four action tables of input_action_tables.h (keyed by
// the stored hash of the interned name); this is their set-up and lookup.
// Main thread only.

// The channels a definition name gives: a primary channel and, for keys with
// a twin (a letter's two cases, a digit and its number-pad key), a second.
struct paInputChannelPair {
  int32_t primary = 0;
  // -1 for none.
  int32_t secondary = -1;
};

class paInputDefinitions {
 public:
  // Builds the four tables afresh: reads the swapped-confirm flag from the
  // switch "usingSwappedConfirm" (present = true, overwriting what was set)
  // and the mouse's handedness from "leftyMouse", then enters the pad, mouse,
  // keyboard and touch names. Any number of calls give the same tables for
  // the same switches. False when the heap refuses a table (that table and
  // those after it are then empty).
  [[nodiscard]] static bool Init(const paSwitchLookup& switches);

  // The channels of `name` in the table of `type`; false (out untouched) for
  // an unknown name or a type with no table. Matches by the name's stored
  // hash, so names are case-sensitive.
  static bool FindChannels(EDeviceType type, const paString& name, paInputChannelPair* out);

  // Swapped confirm: the pad's "accept" is circle (8) and "decline" cross (7).
  // Process-wide; the glyph code reads it too. Init overwrites it from the
  // switch and enters "accept" and "decline" by it.
  static bool GetUsingSwappedConfirm();
  static void SetUsingSwappedConfirm(bool swapped);
};
