#pragma once

// What start-up reads of the named switches: a switch is absent, or present
// with a value text that may be empty. The switch table of the program
// answers through it; tests answer with switches of their own.
class paSwitchLookup {
 public:
  virtual ~paSwitchLookup() = default;
  // The switch's value text, or null when the switch is absent.
  virtual const char* FindArg(const char* name) const = 0;
};
