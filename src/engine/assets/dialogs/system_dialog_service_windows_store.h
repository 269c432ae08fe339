#pragma once

#include "engine/assets/dialogs/platform_ui_job_queue.h"
#include "engine/assets/dialogs/system_dialog_service.h"

// The back end of the Windows-store platform type: the privilege prompts and
// the on-screen keyboard, each a job in the queue that Update drives.
// Destroying it waits until every job has agreed to cancel.
class CSystemDialogServiceWindowsStore final : public CSystemDialogService {
 public:
  CSystemDialogServiceWindowsStore(const CIGameConstants& constants, CSystemEventManager* systemEvents)
      : m_queue(constants, systemEvents) {}

  void Update(paTime frameTime) override;
  bool HasAsyncJobInProgress() const override { return !m_queue.IsEmpty(); }
  // The user-generated-content privilege (247).
  [[nodiscard]] CTask* ShowUGCRestrictionDialog(const CInputControllerInfo& controller) override;
  [[nodiscard]] CTask* ShowTextEntry(const CInputControllerInfo& controller, paStringView title,
                                     paStringView description, paStringView defaultText, char* result,
                                     uint32_t maxLength, bool password, bool numeric) override;
  // The multiplayer privilege (254); the user manager is not needed.
  [[nodiscard]] CTask* ShowUpgradeAccountDialog(const CInputControllerInfo& controller,
                                                CUserManager& users) override;

  const paPlatformUIJobQueue& GetQueue() const { return m_queue; }

 private:
  paPlatformUIJobQueue m_queue;
};
