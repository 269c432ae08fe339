#pragma once

#include "engine/core/text/string.h"

// How names that users made are shown when the game censors user-created
// content: the setting (off at start) and the localised placeholder that
// stands in for a censored name (the empty string until the language's texts
// are loaded).
//
// Both belong to the localisation (engine/sound), which sits above the
// decals in the subsystem order, yet decals read them for every name they
// show. So the state lives here, below both: the localisation writes it (its
// Lua "setCensorAllUGC" and the loading of its texts) and the decals read it,
// and neither folder includes the other's direction upwards.
class paUserContentCensoring {
 public:
  static bool IsCensoringAll();
  static void SetCensoringAll(bool censor);

  // The placeholder's text; the empty string until the localisation sets it.
  static const paString& GetPlaceholder();
  static void SetPlaceholder(const paString& placeholder);
};
