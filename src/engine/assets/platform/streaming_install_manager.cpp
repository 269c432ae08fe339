#include "engine/assets/platform/streaming_install_manager.h"

#include <lua.hpp>

#include "engine/assets/platform/platform_install_monitor.h"
#include "engine/assets/platform/streaming_install_manager_lua.h"
#include "engine/assets/platform/timed_install.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

CStreamingInstallManager::~CStreamingInstallManager() = default;

void CStreamingInstallManager::Start(const paSwitchLookup& switches) {
  if (m_implementation) m_implementation->Stop();
  m_implementation.reset();
  if (m_onlineType == kWindowsStoreOnlineType) m_implementation = std::make_unique<paPlatformInstallMonitor>();
  if (!m_implementation) m_implementation = std::make_unique<paTimedInstall>();
  m_implementation->Start(switches);
}

void CStreamingInstallManager::Stop() {
  if (m_implementation) m_implementation->Stop();
}

int32_t CStreamingInstallManager::GetPercentComplete() const {
  return m_implementation ? m_implementation->GetPercentComplete() : 100;
}

bool CStreamingInstallManager::IsInstallationComplete() const {
  return m_implementation ? m_implementation->IsInstallationComplete() : true;
}

bool CStreamingInstallManager::Update(paTime timeStep) {
  return m_implementation ? m_implementation->Update(timeStep) : false;
}

// ---------------------------------------------------------------------------
// Script face

namespace {

constinit paLuaClassRecord s_streamingInstallRecord;

void RegisterStreamingInstallManager(lua_State* state) {
  paLua::ReferenceClass<CStreamingInstallManager>(state, &s_streamingInstallRecord, "CStreamingInstallManager")
      .Method<&CStreamingInstallManager::GetPercentComplete>("getPercentComplete")
      .Method<&CStreamingInstallManager::IsInstallationComplete>("isInstallationComplete")
      .End();
}

paLuaBinder s_streamingInstallBinder(&RegisterStreamingInstallManager);

}  // namespace

namespace paLua {

paLuaClassRecord* GetStreamingInstallManagerRecord() { return &s_streamingInstallRecord; }

}  // namespace paLua
