#include "engine/app/app_version.h"

#include <lua.hpp>

#include <cstring>

#include "engine/assets/blobs/blob_manager.h"
#include "engine/core/runtime/switch_lookup.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "platform/windows/thread.h"

CVersion::CVersion(paBlobManager* blobs) {
  if (!blobs || !blobs->GetIndex().Contains(kFileName)) {
    m_finished = true;
    return;
  }
  blobs->RequestRead(m_request, kFileName, 0, false);
}

bool CVersion::Poll() {
  if (m_finished) return true;
  const int32_t state = m_request.Poll();
  if (state == 0) return false;
  m_finished = true;
  paDataBuffer& bytes = m_request.GetPart1();
  if (state == 1 && !m_request.HasFailed()) {
    SetText(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetSize()));
  }
  bytes.Clear();
  m_request.GetPart2().Free();
  return true;
}

void CVersion::WaitForRead() {
  while (!Poll()) platform::Sleep(0);
}

void CVersion::ApplyOverride(const paSwitchLookup& switches) {
  const char* text = switches.FindArg(kOverrideSwitch);
  if (text) SetText(text, strlen(text));
}

void CVersion::SetText(const char* bytes, size_t length) {
  size_t copied = 0;
  if (bytes) {
    const size_t limit = length < static_cast<size_t>(kMaxTextLength) ? length : kMaxTextLength;
    while (copied < limit && bytes[copied] != '\0') ++copied;
    memcpy(m_text, bytes, copied);
  }
  memset(m_text + copied, 0, sizeof(m_text) - copied);
}

int32_t CVersion::GetPublicVersionLength() const {
  const int32_t length = static_cast<int32_t>(strlen(m_text));
  const char* blank = strchr(m_text, ' ');
  if (!blank || blank == m_text) return length;
  return static_cast<int32_t>(blank - m_text);
}

paString CVersion::GetPublicVersion() const {
  return paString::FromText(m_text, static_cast<size_t>(GetPublicVersionLength()));
}

// ---------------------------------------------------------------------------
// Script face

namespace {

constinit paLuaClassRecord s_versionRecord;

void SetIntegerConstant(lua_State* state, int table, const char* name, int32_t value) {
  lua_pushinteger(state, value);
  paLua::detail::SetRawValue(state, table, name);
}

// The record belongs to the engine: its Lua value never owns it. The version
// numbers are plain integers on the class table.
void RegisterVersion(lua_State* state) {
  auto registration = paLua::ReferenceClass<CVersion>(state, &s_versionRecord, "CVersion");
  registration.Method<&CVersion::GetPublicVersion>("getPublicVersion");
  const int table = registration.GetTableIndex();
  SetIntegerConstant(state, table, "AppVersionNumber", CVersion::kAppVersionNumber);
  SetIntegerConstant(state, table, "AppVersionNumber2", CVersion::kAppVersionNumber2);
  SetIntegerConstant(state, table, "PublicVersionNumber", CVersion::kPublicVersionNumber);
  SetIntegerConstant(state, table, "PublicVersionNumber2", CVersion::kPublicVersionNumber2);
  registration.End();
}

paLuaBinder s_versionBinder(&RegisterVersion);

}  // namespace

paLuaClassRecord* paLua::GetVersionRecord() { return &s_versionRecord; }
