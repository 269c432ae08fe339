#pragma once

#include "engine/input/input_channels.h"

struct paLuaClassRecord;

// The family of the active keyboard layout, which picks the key prompts the
// game shows (Lua "KeyBoardDetectPC.detectKeyboardLayout").
//
//   EKeyboardLayout layout = paDetectKeyboardLayout();

// The family of a layout identifier (eight hexadecimal digits, as the system
// names layouts): French for the French layouts, German for the layouts
// with the German-style (QWERTZ) letter rows, English for anything else and
// for null (no identifier could be read).
EKeyboardLayout paKeyboardLayoutFromId(const char* layoutId);

// The family of the calling thread's active keyboard layout.
EKeyboardLayout paDetectKeyboardLayout();

// The record of the Lua enum "EKeyboardLayout".
paLuaClassRecord* paGetKeyboardLayoutRecord();
