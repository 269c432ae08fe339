#pragma once

#include <cstdint>

#include "engine/core/containers/hash_map.h"
#include "engine/core/containers/int_hash.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/text/string.h"

// The game's languages. Lua enum "ELanguage"; Count marks a free slot of the
// language-code table.
enum class ELanguage : uint8_t {
  English = 0,
  French = 1,
  German = 2,
  Italian = 3,
  Spanish = 4,
  Polish = 5,
  Russian = 6,
  BrazilianPortuguese = 7,
  SimplifiedChinese = 8,
  TraditionalChinese = 9,
  Japanese = 10,
  Korean = 11,
  Count = 12,
};

inline constexpr int32_t kLanguageCount = static_cast<int32_t>(ELanguage::Count);

// Keys of the language-code table: one byte, placed by the integer hash of
// its value (unlike the byte dictionaries, whose key is its own hash).
struct paLanguageKeyTraits {
  using Key = uint8_t;
  static uint32_t Hash(uint8_t key) { return paHashInt(key); }
  static bool Equal(uint8_t a, uint8_t b) { return a == b; }
};

struct paLanguageCodeEntry {
  uint8_t m_language;
  paString m_code;
};
static_assert(sizeof(paLanguageCodeEntry) == 16, "16-byte slots");

// A language's code text ("en", "pt-BR", ...) by language. The 16 slots lie
// inside the object and the table never grows: laid out at load time, it
// reserves 12 entries at start-up (a thirteenth is the fatal stop) and drops
// every code at exit.
class paLanguageCodeTableMap
    : public paTypedMap<paHashMap<paLanguageKeyTraits, paInlineHashTable<16 * sizeof(paLanguageCodeEntry)>>,
                        paLanguageCodeEntry> {
  using Base = paTypedMap<paHashMap<paLanguageKeyTraits, paInlineHashTable<16 * sizeof(paLanguageCodeEntry)>>,
                          paLanguageCodeEntry>;

 public:
  static constexpr uint8_t kEmptyLanguage = static_cast<uint8_t>(ELanguage::Count);
  static constexpr int32_t kReservedEntries = kLanguageCount;

  constexpr paLanguageCodeTableMap() : Base(kEmptyLanguage, Base::kFixed) {}
  paLanguageCodeTableMap(const paLanguageCodeTableMap&) = delete;
  paLanguageCodeTableMap& operator=(const paLanguageCodeTableMap&) = delete;

  // The start-up reservation: 16 slots, every key free, room for 12.
  void ReserveLanguages();
  // Stores the code of a language (find-or-insert; a stored code is
  // replaced).
  void SetCode(ELanguage language, const paString& code);
  // The code stored for a language, or null.
  const paString* FindCode(uint8_t language) const;
  // The exit-time teardown: every code released (its handle null), every
  // used slot freed, then capacity, maxCount and count 0.
  void Shutdown();
};

extern paLanguageCodeTableMap paLanguageCodeTable;
