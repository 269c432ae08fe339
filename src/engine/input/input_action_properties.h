#pragma once

#include <cstdint>

struct lua_State;

// How each game action triggers: one record per action id, filled from a
// script table and then only read (by the input objects and the rebinding
// code, which keep pointers to the records).
//
//   // initActionProperties({[0] = {trigger = 1, deadzone = 0.3}, ...})
//   paInputActionProperties::ReadTable(state, 1);
//   const paInputActionProperties::Record* serve = paInputActionProperties::Get(id);
//   if (serve && serve->defined) ...
//
// Main thread only; the records live for the whole process.
class paInputActionProperties {
 public:
  static constexpr int32_t kActionCount = 512;
  static constexpr float kDefaultDeadzone = 0.1f;

  // The enumeration fields hold the values of their script enums (trigger
  // type, stick pattern, touch gesture, fling gesture), 0 being "none".
  struct Record {
    int32_t trigger;
    int32_t stickPattern;
    int32_t touchGesture;
    int32_t flingGesture;
    float timeout;  // seconds
    float deadzone;
    // Set by every read of the record from a script; the zeroed table has
    // none defined.
    bool defined;
    // Kept for the scripts; no input code reads them.
    bool userRebindable;
    bool hidden;
  };

  // Reads the table at `index`, {[actionId] = {field = value, ...}}, walking
  // it as pairs() would (a "__pairs" metamethod is honoured). Each entry
  // replaces its action's whole record: fields it leaves out take their
  // defaults (0, deadzone 0.1, flags false), not earlier values. Lua errors,
  // raised before the entry is stored (entries read before it stay): an id
  // that is not an integer (or enum value) within 0-511, an entry that is not
  // a table, a "timeout" or "deadzone" that is not a number, an enumeration
  // field that is not its enum's value, entry name or an integer within its
  // entries.
  static void ReadTable(lua_State* state, int index);

  // The same as a script function of one argument, the table.
  static int ReadTableFunction(lua_State* state);

  // The record of an action id; null outside 0-511.
  static const Record* Get(int32_t actionId);

  // Every record zeroed and undefined again, as at start.
  static void Clear();
};
