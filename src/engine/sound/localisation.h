#pragma once

#include <cstdint>

#include "engine/core/text/string.h"
#include "engine/sound/language_code_table.h"

// The localisation: the game's language codes and how it censors what users
// made.
//
//   paLocalisation::FillLanguageCodes();               // engine start-up
//   paString code = paLocalisation::GetLanguageCode(language);  // "fr"
//   paLocalisation::SetCensorAllUGC(true);              // Lua "setCensorAllUGC"
//   paLocalisation::SetCensoredPlaceholder(text);       // the texts loaded
//
// Lua: "setCensorAllUGC" (flag, ...) and "getCensorAllUGC" ().
class paLocalisation {
 public:
  // Stores every language's code in paLanguageCodeTable: "en", "fr", "de",
  // "it", "es", "pl", "ru", "pt-BR", "zh-Hans", "zh-Hant", "ja", "ko".
  static void FillLanguageCodes();
  // The code of a language; "en" for a language above 11, or one without a
  // code yet.
  static paString GetLanguageCode(uint8_t language);

  // Whether shared user-created content is shown censored; off at start.
  static bool GetCensorAllUGC();
  static void SetCensorAllUGC(bool censor);

  // The text that stands in for a censored name: the empty string until the
  // language's texts are loaded, then their text of the term "Censored",
  // which the loading stores here.
  static const paString& GetCensoredPlaceholder();
  static void SetCensoredPlaceholder(const paString& placeholder);
};
