#pragma once

#include <cstdint>
#include <memory>

#include "engine/app/build_types.h"
#include "engine/core/runtime/error_info.h"
#include "engine/core/runtime/time.h"
#include "engine/core/text/string.h"
#include "engine/input/controller_info.h"
#include "engine/luabind/lua_stack.h"

class CIGameConstants;
class CSystemEventManager;
class CSaveDescriptor;
class CTask;
class CUserManager;
class paDataBuffer;

// The platform's own user interface as scripts and engine code ask for it:
// privilege and upgrade prompts, a message box, a store page and the
// on-screen keyboard. The engine makes one service at start-up, with the back
// end of its platform type, and updates it once a frame.
//
//   std::unique_ptr<CSystemDialogService> dialogs =
//       CSystemDialogService::Create(EPlatformType::WindowsStore, constants, &systemEvents);
//   CTask* task = dialogs->ShowUGCRestrictionDialog(pad);   // null: not on this platform
//   ... every frame: dialogs->Update(now); until task->Update(now) answers true ...
//   if (task->GetStatus() == ETaskStatus::Success) ...       // the player may share content
//   delete task;
//
//   int32_t answer = CSystemDialogService::kMessageBoxNo;
//   dialogs->ShowMessageBox({}, "Leave the match?", CSystemDialogService::kButtonsYesNo, answer, true);
//   if (answer == CSystemDialogService::kMessageBoxYes) ...
//
// Every operation a back end does not offer does nothing: no task, false,
// the caller's result left alone. Requests that show platform dialogs run one
// at a time, in the order they were made; the caller owns each task it gets
// and may cancel or delete it at any time. Scripts see the class
// "CSystemDialogService" through the global "getSystemDialogService".
// Main thread only.

// What a message box may say of itself beyond its text; no back end reads it.
struct paMessageBoxOptions {
  uint32_t flags = 0;
};

class CSystemDialogService {
 public:
  // ShowMessageBox's button sets: Yes and No, OK and Cancel, anything else OK.
  static constexpr int32_t kButtonsYesNo = 0;
  static constexpr int32_t kButtonsOkCancel = 1;
  static constexpr int32_t kButtonsOk = 2;
  // ShowMessageBox's results.
  static constexpr int32_t kMessageBoxYes = 0;
  static constexpr int32_t kMessageBoxNo = 1;
  static constexpr int32_t kMessageBoxOk = 2;
  static constexpr int32_t kMessageBoxOther = 3;

  // The back end of the platform type: the windows-store one for
  // WindowsStore, the Steam one for Steam, the default one otherwise. The
  // event manager (may be null) is pumped while the windows-store back end
  // waits for its dialogs at shut-down.
  static std::unique_ptr<CSystemDialogService> Create(EPlatformType platform, const CIGameConstants& constants,
                                                      CSystemEventManager* systemEvents);
  // The service scripts reach: the last one made on the main thread and not
  // yet destroyed, or null.
  static CSystemDialogService* GetCurrent();

  CSystemDialogService();
  CSystemDialogService(const CSystemDialogService&) = delete;
  CSystemDialogService& operator=(const CSystemDialogService&) = delete;

  // The operations in the order of the interface's table.
  virtual ~CSystemDialogService();
  virtual void Update(paTime frameTime);
  // Whether any request is queued, running or ended and not yet removed by
  // an update.
  virtual bool HasAsyncJobInProgress() const;
  // When `show` is set: asks the question and writes the answer into
  // `result` (kMessageBox...). Otherwise, and where there is no message box,
  // `result` keeps what the caller put there.
  virtual void ShowMessageBox(const paMessageBoxOptions& options, paStringView text, int32_t buttons,
                              int32_t& result, bool show);
  [[nodiscard]] virtual CTask* ShowInsufficientSpaceDialog(const CInputControllerInfo& controller,
                                                           const CSaveDescriptor& descriptor,
                                                           const paDataBuffer& data, int64_t requiredBytes,
                                                           bool flag);
  [[nodiscard]] virtual CTask* ShowSystemErrorDialog(const CInputControllerInfo& controller,
                                                     const paErrorInfo& error);
  [[nodiscard]] virtual CTask* ShowEmptyStoreDialog(const CInputControllerInfo& controller);
  [[nodiscard]] virtual CTask* ShowChatRestrictionDialog(const CInputControllerInfo& controller);
  // The player's privilege to use content other players made, resolved with
  // the platform's prompt.
  [[nodiscard]] virtual CTask* ShowUGCRestrictionDialog(const CInputControllerInfo& controller);
  [[nodiscard]] virtual CTask* ShowAgeRestrictionDialog(const CInputControllerInfo& controller);
  // Two requests no caller makes; they keep the table's order.
  virtual void ReservedRequest1();
  virtual void ReservedRequest2();
  // The on-screen keyboard. `result` must hold `maxLength` bytes and a zero;
  // the typed text is written there (cut at a whole character to fit) when
  // the task succeeds. No task for a null buffer or a maximum length of 0.
  [[nodiscard]] virtual CTask* ShowTextEntry(const CInputControllerInfo& controller, paStringView title,
                                             paStringView description, paStringView defaultText, char* result,
                                             uint32_t maxLength, bool password, bool numeric);
  // The player's multiplayer privilege, resolved with the platform's offer
  // to upgrade the account.
  [[nodiscard]] virtual CTask* ShowUpgradeAccountDialog(const CInputControllerInfo& controller,
                                                        CUserManager& users);
  // A request no caller makes; it keeps the table's order.
  virtual void ReservedRequest3();
  // The store page of a product: the given id, or the title's first store
  // product id when it is empty.
  virtual void ShowStorePage(paStringView productId);
};

paLuaClassRecord* paGetSystemDialogServiceRecord();
template <>
struct paLuaClassOf<CSystemDialogService> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paGetSystemDialogServiceRecord(); }
};
