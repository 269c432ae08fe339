#pragma once

#include <map>
#include <string>

#include "engine/core/runtime/switch_lookup.h"

// Switches a test sets by name; a switch without a value maps to "".
class TestSwitches : public paSwitchLookup {
 public:
  const char* FindArg(const char* name) const override {
    const auto found = values.find(name);
    return found == values.end() ? nullptr : found->second.c_str();
  }
  std::map<std::string, std::string> values;
};
