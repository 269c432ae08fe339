#include "engine/assets/asset_load_monitor.h"

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

bool CAssetLoadMonitor::Add(paAssetLoadSource* source) {
  if (!source || m_count >= kCapacity) return false;
  m_sources[m_count++] = source;
  return true;
}

int32_t CAssetLoadMonitor::GetPendingLoadCount() const {
  int32_t total = 0;
  for (int32_t i = 0; i < m_count; ++i) total += m_sources[i]->GetPendingLoadCount();
  return total;
}

bool CAssetLoadMonitor::HasPendingLoads() const {
  for (int32_t i = 0; i < m_count; ++i) {
    if (m_sources[i]->GetPendingLoadCount() > 0) return true;
  }
  return false;
}

void CAssetLoadMonitor::PrintPendingLoads() const {
  for (int32_t i = 0; i < m_count; ++i) {
    if (m_sources[i]->GetPendingLoadCount() > 0) m_sources[i]->PrintPendingLoads();
  }
}

// ---------------------------------------------------------------------------
// Script face

namespace {

constinit paLuaClassRecord s_monitorRecord;

// Kept for the scripts that mark their loading screens; nothing is timed.
void StartLoadTransition(CAssetLoadMonitor&, const char*) {}
void EndLoadTransition(CAssetLoadMonitor&) {}

void RegisterAssetLoadMonitor(lua_State* state) {
  paLua::ReferenceClass<CAssetLoadMonitor>(state, &s_monitorRecord, "CAssetLoadMonitor")
      .Method<&CAssetLoadMonitor::GetPendingLoadCount>("getPendingLoadCount")
      .Method<&CAssetLoadMonitor::HasPendingLoads>("pendingLoads")
      .Method<&CAssetLoadMonitor::PrintPendingLoads>("printPendingLoads")
      .Method<&StartLoadTransition>("startLoadTransition")
      .Method<&EndLoadTransition>("endLoadTransition")
      .End();
}

paLuaBinder s_monitorBinder(&RegisterAssetLoadMonitor);

}  // namespace

namespace paLua {
paLuaClassRecord* GetAssetLoadMonitorRecord() { return &s_monitorRecord; }
}  // namespace paLua
