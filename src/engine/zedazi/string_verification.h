#pragma once

#include <cstdint>

#include "engine/core/containers/name_hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/containers/vector.h"
#include "engine/core/text/string.h"

// The online check of texts users typed (names of decals, teams, ...).
//
//   paStringVerification verification;
//   if (verification.AddString(name)) ...   // newly queued for the check
//   verification.SetVerdict(name, false);   // the check's answer
//
// A text is known to be fine when its folded FNV-1a hash is on the sorted
// allow-list; otherwise it is asked about once: queued until the check
// answers, then kept with its verdict. Lua "CStringVerification".

// A text and whether the check let it through.
struct paStringVerdict {
  paString m_text;
  bool m_isValid;
};

class paStringVerification {
 public:
  paStringVerification() = default;
  paStringVerification(const paStringVerification&) = delete;
  paStringVerification& operator=(const paStringVerification&) = delete;
  ~paStringVerification() { m_verdicts.Clear(); }

  // Offers a text for the check. True only when it is newly queued; false
  // when its hash is on the allow-list, when it has a verdict (appended to
  // the results once more) or when it is queued already.
  bool AddString(const paStringView& text);

  // Puts a folded FNV-1a hash on the allow-list, which stays sorted.
  void AddAllowedHash(uint32_t hash);
  // Keeps the check's verdict on a text and takes the text off the queue.
  void SetVerdict(const paString& text, bool isValid);

  const paVector<paString>& GetQueue() const { return m_queue; }
  const paVector<paStringVerdict>& GetResults() const { return m_results; }

 private:
  struct VerdictEntry {
    paString m_text;
    bool m_isValid;
  };

  bool IsAllowed(uint32_t hash) const;

  paVector<uint32_t> m_allowedHashes;
  paTypedMap<paNameHashMap, VerdictEntry> m_verdicts;
  paVector<paString> m_queue;
  paVector<paStringVerdict> m_results;
};
