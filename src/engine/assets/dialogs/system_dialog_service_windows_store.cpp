#include "engine/assets/dialogs/system_dialog_service_windows_store.h"

#include "engine/assets/dialogs/platform_ui_jobs.h"
#include "platform/gdk/user.h"

void CSystemDialogServiceWindowsStore::Update(paTime) { m_queue.Update(); }

CTask* CSystemDialogServiceWindowsStore::ShowUGCRestrictionDialog(const CInputControllerInfo& controller) {
  return m_queue.Push(new paResolvePrivilegeJob(controller, platform::gdk::kUserPrivilegeUserGeneratedContent));
}

CTask* CSystemDialogServiceWindowsStore::ShowTextEntry(const CInputControllerInfo& controller, paStringView title,
                                                       paStringView description, paStringView defaultText,
                                                       char* result, uint32_t maxLength, bool password,
                                                       bool numeric) {
  // With nowhere to write the text there is nothing to ask.
  if (!result || maxLength == 0) return nullptr;
  return m_queue.Push(
      new paTextEntryJob(controller, title, description, defaultText, result, maxLength, password, numeric));
}

CTask* CSystemDialogServiceWindowsStore::ShowUpgradeAccountDialog(const CInputControllerInfo& controller,
                                                                  CUserManager&) {
  return m_queue.Push(new paResolvePrivilegeJob(controller, platform::gdk::kUserPrivilegeMultiplayer));
}
