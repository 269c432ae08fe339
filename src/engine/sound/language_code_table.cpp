#include "engine/sound/language_code_table.h"

#include <new>

#include "engine/core/fatal_error.h"

constinit paLanguageCodeTableMap paLanguageCodeTable;

namespace {

// Reserves the table at start-up; its destructor is the table's exit handler.
struct LanguageCodeTableLifetime {
  LanguageCodeTableLifetime() { paLanguageCodeTable.ReserveLanguages(); }
  ~LanguageCodeTableLifetime() { paLanguageCodeTable.Shutdown(); }
  LanguageCodeTableLifetime(const LanguageCodeTableLifetime&) = delete;
  LanguageCodeTableLifetime& operator=(const LanguageCodeTableLifetime&) = delete;
};

LanguageCodeTableLifetime s_languageCodeTableLifetime;

}  // namespace

void paLanguageCodeTableMap::ReserveLanguages() {
  if (!Reserve(kReservedEntries)) paFatalStop();
}

void paLanguageCodeTableMap::SetCode(ELanguage language, const paString& code) {
  bool added = false;
  paLanguageCodeEntry* entry = FindOrAdd(static_cast<uint8_t>(language), added);
  if (added) {
    ::new (static_cast<void*>(&entry->m_code)) paString(code);
  } else {
    entry->m_code = code;
  }
}

const paString* paLanguageCodeTableMap::FindCode(uint8_t language) const {
  const paLanguageCodeEntry* entry = Find(language);
  return entry ? &entry->m_code : nullptr;
}

void paLanguageCodeTableMap::Shutdown() {
  ForEach([](paLanguageCodeEntry& entry) { entry.m_code.Reset(); });
  ResetKeys();
  FreeTableAndReset();
}
