#include "engine/assets/dialogs/system_dialog_service.h"

#include <lua.hpp>

#include "engine/assets/dialogs/system_dialog_service_default.h"
#include "engine/assets/dialogs/system_dialog_service_steam.h"
#include "engine/assets/dialogs/system_dialog_service_windows_store.h"
#include "engine/core/runtime/main_thread.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_large_int.h"
#include "engine/save/save_lua_classes.h"
#include "engine/zedazi/user_manager.h"

namespace {

CSystemDialogService* s_current = nullptr;

}  // namespace

std::unique_ptr<CSystemDialogService> CSystemDialogService::Create(EPlatformType platform,
                                                                   const CIGameConstants& constants,
                                                                   CSystemEventManager* systemEvents) {
  switch (platform) {
    case EPlatformType::WindowsStore:
      return std::make_unique<CSystemDialogServiceWindowsStore>(constants, systemEvents);
    case EPlatformType::Steam:
      return std::make_unique<CSystemDialogServiceSteam>(constants);
    default:
      return std::make_unique<CSystemDialogServiceDefault>(constants);
  }
}

CSystemDialogService* CSystemDialogService::GetCurrent() { return s_current; }

CSystemDialogService::CSystemDialogService() {
  if (paIsMainThread()) s_current = this;
}

CSystemDialogService::~CSystemDialogService() {
  if (s_current == this) s_current = nullptr;
}

// What every back end does for an operation it does not offer.
void CSystemDialogService::Update(paTime) {}
bool CSystemDialogService::HasAsyncJobInProgress() const { return false; }
void CSystemDialogService::ShowMessageBox(const paMessageBoxOptions&, paStringView, int32_t, int32_t&, bool) {}
CTask* CSystemDialogService::ShowInsufficientSpaceDialog(const CInputControllerInfo&, const CSaveDescriptor&,
                                                         const paDataBuffer&, int64_t, bool) {
  return nullptr;
}
CTask* CSystemDialogService::ShowSystemErrorDialog(const CInputControllerInfo&, const paErrorInfo&) {
  return nullptr;
}
CTask* CSystemDialogService::ShowEmptyStoreDialog(const CInputControllerInfo&) { return nullptr; }
CTask* CSystemDialogService::ShowChatRestrictionDialog(const CInputControllerInfo&) { return nullptr; }
CTask* CSystemDialogService::ShowUGCRestrictionDialog(const CInputControllerInfo&) { return nullptr; }
CTask* CSystemDialogService::ShowAgeRestrictionDialog(const CInputControllerInfo&) { return nullptr; }
void CSystemDialogService::ReservedRequest1() {}
void CSystemDialogService::ReservedRequest2() {}
CTask* CSystemDialogService::ShowTextEntry(const CInputControllerInfo&, paStringView, paStringView, paStringView,
                                           char*, uint32_t, bool, bool) {
  return nullptr;
}
CTask* CSystemDialogService::ShowUpgradeAccountDialog(const CInputControllerInfo&, CUserManager&) { return nullptr; }
void CSystemDialogService::ReservedRequest3() {}
void CSystemDialogService::ShowStorePage(paStringView) {}

// ---------------------------------------------------------------------------
// Lua reference class "CSystemDialogService"

namespace {

constinit paLuaClassRecord s_serviceRecord;

// Controller infos and errors are value classes, read by copy; the tasks
// cross as "CTask", nil for none.
CTask* ShowSystemErrorDialogFromLua(CSystemDialogService& service, CInputControllerInfo controller,
                                    paErrorInfo error) {
  return service.ShowSystemErrorDialog(controller, error);
}
CTask* ShowEmptyStoreDialogFromLua(CSystemDialogService& service, CInputControllerInfo controller) {
  return service.ShowEmptyStoreDialog(controller);
}
CTask* ShowChatRestrictionDialogFromLua(CSystemDialogService& service, CInputControllerInfo controller) {
  return service.ShowChatRestrictionDialog(controller);
}
CTask* ShowUGCRestrictionDialogFromLua(CSystemDialogService& service, CInputControllerInfo controller) {
  return service.ShowUGCRestrictionDialog(controller);
}
CTask* ShowAgeRestrictionDialogFromLua(CSystemDialogService& service, CInputControllerInfo controller) {
  return service.ShowAgeRestrictionDialog(controller);
}
CTask* ShowInsufficientSpaceDialogFromLua(CSystemDialogService& service, CInputControllerInfo controller,
                                          const CSaveDescriptor& descriptor, const paDataBuffer& data,
                                          paLuaLargeInt requiredBytes, bool flag) {
  return service.ShowInsufficientSpaceDialog(controller, descriptor, data, requiredBytes.m_value, flag);
}
CTask* ShowUpgradeAccountDialogFromLua(CSystemDialogService& service, CInputControllerInfo controller,
                                       CUserManager& users) {
  return service.ShowUpgradeAccountDialog(controller, users);
}
bool HasAsyncJobInProgressFromLua(const CSystemDialogService& service) { return service.HasAsyncJobInProgress(); }

CSystemDialogService* GetSystemDialogService() { return CSystemDialogService::GetCurrent(); }

void RegisterSystemDialogService(lua_State* state) {
  paLua::ReferenceClass<CSystemDialogService>(state, &s_serviceRecord, "CSystemDialogService")
      .Method<&HasAsyncJobInProgressFromLua>("hasAsyncJobInProgress")
      .Method<&ShowSystemErrorDialogFromLua>("showSystemErrorDialog")
      .Method<&ShowEmptyStoreDialogFromLua>("showEmptyStoreDialog")
      .Method<&ShowChatRestrictionDialogFromLua>("showChatRestrictionDialog")
      .Method<&ShowUGCRestrictionDialogFromLua>("showUGCRestrictionDialog")
      .Method<&ShowAgeRestrictionDialogFromLua>("showAgeRestrictionDialog")
      .Method<&ShowInsufficientSpaceDialogFromLua>("showInsufficientSpaceDialog")
      .Method<&ShowUpgradeAccountDialogFromLua>("showUpgradeAccountDialog")
      .NamespaceFunction<&GetSystemDialogService>("getSystemDialogService")
      .End();
}

paLuaBinder s_serviceBinder(&RegisterSystemDialogService);

}  // namespace

paLuaClassRecord* paGetSystemDialogServiceRecord() { return &s_serviceRecord; }
