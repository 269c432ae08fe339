#include "engine/zedazi/string_verification.h"

#include <lua.hpp>

#include "engine/core/text/name_hash.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_stack.h"
#include "engine/zedazi/string_verification_lua.h"

namespace {

// The index of the first hash not below `hash`.
int32_t LowerBound(const paVector<uint32_t>& hashes, uint32_t hash) {
  int32_t low = 0;
  int32_t high = hashes.GetCount();
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (hashes[middle] < hash) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace

bool paStringVerification::IsAllowed(uint32_t hash) const {
  const int32_t index = LowerBound(m_allowedHashes, hash);
  return index < m_allowedHashes.GetCount() && m_allowedHashes[index] == hash;
}

bool paStringVerification::AddString(const paStringView& text) {
  if (IsAllowed(paFnvHashStringLower(text.GetText()))) return false;
  const paString interned = text.ToString();
  if (const VerdictEntry* verdict = m_verdicts.Find(interned)) {
    (void)m_results.PushBack(paStringVerdict{interned, verdict->m_isValid});
    return false;
  }
  for (const paString& queued : m_queue) {
    if (queued == interned) return false;
  }
  return m_queue.PushBack(interned);
}

void paStringVerification::AddAllowedHash(uint32_t hash) {
  const int32_t index = LowerBound(m_allowedHashes, hash);
  if (index < m_allowedHashes.GetCount() && m_allowedHashes[index] == hash) return;
  if (!m_allowedHashes.InsertValueAt(hash, index)) paFatalStop();
}

void paStringVerification::SetVerdict(const paString& text, bool isValid) {
  if (text.IsNull()) return;
  bool added = false;
  VerdictEntry* entry = m_verdicts.FindOrAdd(text, added);
  entry->m_isValid = isValid;
  // The check has answered: the text leaves the queue.
  paVector<paString> waiting;
  for (const paString& queued : m_queue) {
    if (!(queued == text)) waiting.PushBackOrStop(queued);
  }
  m_queue.Assign(waiting);
}

// ---------------------------------------------------------------------------
// Lua "CStringVerification"

namespace {

constinit paLuaClassRecord s_verificationRecord;

void RegisterStringVerification(lua_State* state) {
  paLua::ReferenceClass<paStringVerification>(state, &s_verificationRecord, "CStringVerification").End();
}

paLuaBinder s_verificationBinder(&RegisterStringVerification);

}  // namespace

namespace paLua {

paLuaClassRecord* GetStringVerificationRecord() { return &s_verificationRecord; }

}  // namespace paLua
