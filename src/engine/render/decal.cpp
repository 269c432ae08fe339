#include "engine/render/decal.h"

#include <climits>
#include <cstring>
#include <lua.hpp>

#include "engine/core/text/fixed_string.h"
#include "engine/core/text/utf8.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/render/decal_lua.h"
#include "engine/render/user_content_censoring.h"

namespace {

// The longest a UTF-8 character runs past a cut: three continuation bytes.
constexpr int32_t kMaxContinuationBytes = 3;

// The first character of a text: its bytes when well-formed, else U+FFFD
// (a lone or broken lead byte copied as it is would make the censored text
// malformed). Answers the bytes written to `out`, 0 for an empty text.
int32_t FirstCharacter(const char* text, char out[4]) {
  const char* cursor = text;
  bool malformed = false;
  const uint32_t codePoint = paUtf8::DecodeScalar(cursor, &malformed);
  if (codePoint == 0) return 0;
  if (malformed) return paUtf8::Encode(paUtf8::kReplacement, out);
  const int32_t bytes = static_cast<int32_t>(cursor - text);
  memcpy(out, text, static_cast<size_t>(bytes));
  return bytes;
}

}  // namespace

std::string_view CDecal::GetStoredName() const {
  int32_t length = static_cast<int32_t>(strnlen(m_name, kMaxNameLength));
  if (length == kMaxNameLength) {
    // No zero among the first 63 bytes: the name is cut there, and a
    // character that the cut would split is left out whole.
    for (int32_t back = 0; back < kMaxContinuationBytes && length > 0 && paUtf8::IsContinuation(m_name[length]);
         ++back) {
      --length;
    }
  }
  return std::string_view(m_name, static_cast<size_t>(length));
}

void CDecal::SetStoredName(const char* text) {
  memset(m_name, 0, sizeof(m_name));
  paUtf8::CopyChars(m_name, kNameBytes, text ? text : "", INT32_MAX);
}

const char* CDecal::GetDataCopyError(const CDecal& source) const {
  if (!source.m_data || !m_data) return "decal has no data block";
  const int32_t payload = source.m_data->m_payloadSize;
  if (payload < 0) return "decal data has a negative payload size";
  if (m_data->m_payloadSize < payload) return "decal data block too small for the copied payload";
  return nullptr;
}

bool CDecal::CopyData(const CDecal& source) {
  if (GetDataCopyError(source)) return false;
  // The blocks may be one and the same.
  memmove(m_data, source.m_data, sizeof(paDecalDataHeader) + static_cast<size_t>(source.m_data->m_payloadSize));
  return true;
}

bool CDecal::Set(const CDecal& source, bool withData) {
  if (withData && GetDataCopyError(source)) return false;
  m_id = source.m_id;
  memmove(m_name, source.m_name, sizeof(m_name));
  m_sharing = source.m_sharing;
  m_flags = source.m_flags;
  m_tags = source.m_tags;
  if (withData) (void)CopyData(source);
  return true;
}

int32_t CDecal::FormatCensored(char* out, int32_t size) const {
  // The stored name, bounded and zero-terminated, so that decoding its first
  // character cannot run past the buffer.
  char name[kNameBytes];
  const std::string_view stored = GetStoredName();
  memcpy(name, stored.data(), stored.size());
  name[stored.size()] = 0;

  char first[4];
  const int32_t firstBytes = FirstCharacter(name, first);
  // A zero first byte ends the formatted text: an empty name stays empty.
  if (firstBytes == 0 || size <= 0) {
    if (size > 0) out[0] = 0;
    return 0;
  }
  paFixedString text;
  text.Format("%.*s-%s", static_cast<int>(firstBytes), first, paUserContentCensoring::GetPlaceholder().GetText());
  return paUtf8::CopyChars(out, size, text.GetText(), INT32_MAX);
}

paString CDecal::GetDisplayName() const {
  if (!IsShared() || !paUserContentCensoring::IsCensoringAll()) {
    const std::string_view stored = GetStoredName();
    return paString::FromText(stored.data(), stored.size());
  }
  char text[kFixedStringCapacity + 1];
  const int32_t bytes = FormatCensored(text, sizeof(text));
  return paString::FromText(text, static_cast<size_t>(bytes));
}

void CDecal::Censor() {
  char text[kNameBytes];
  // Cut to the name buffer between whole characters, so a long placeholder
  // never writes past the name or leaves it without its zero.
  FormatCensored(text, kNameBytes);
  memset(m_name, 0, sizeof(m_name));
  memcpy(m_name, text, strlen(text));
}

// ---------------------------------------------------------------------------
// Lua "CDecal"

namespace {

constinit paLuaClassRecord s_decalRecord;

// decal:set(other [, withData])
void LuaSet(lua_State* state, CDecal& decal, CDecal& other, bool withData) {
  if (withData) {
    if (const char* error = decal.GetDataCopyError(other)) luaL_error(state, "set: %s", error);
  }
  (void)decal.Set(other, withData);
}

// decal:copyData(other)
void LuaCopyData(lua_State* state, CDecal& decal, CDecal& other) {
  if (const char* error = decal.GetDataCopyError(other)) luaL_error(state, "copyData: %s", error);
  (void)decal.CopyData(other);
}

void RegisterDecal(lua_State* state) {
  paLua::ReferenceClass<CDecal>(state, &s_decalRecord, "CDecal")
      .Method<&LuaSet>("set")
      .Method<&LuaCopyData>("copyData")
      .Method<&CDecal::Censor>("censor")
      .Property<&CDecal::GetDisplayName>("name")
      .Constant("MaxNameLength", CDecal::kMaxNameLength)
      .Constant("MaxCustomNameLength", CDecal::kMaxCustomNameLength)
      .End();
}

paLuaBinder s_decalBinder(&RegisterDecal);

}  // namespace

namespace paLua {

paLuaClassRecord* GetDecalRecord() { return &s_decalRecord; }
void RegisterDecalFirst(lua_State* state) { s_decalBinder.RunFirst(state); }

}  // namespace paLua
