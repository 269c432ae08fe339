#include "engine/save/save_data_service.h"

#include <lua.hpp>

#include "engine/assets/platform/game_constants.h"
#include "engine/assets/platform/window_message_pump.h"
#include "engine/core/runtime/main_thread.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_large_int.h"
#include "engine/save/save_jobs.h"
#include "engine/save/save_list_results.h"
#include "engine/save/save_lua_classes.h"
#include "platform/windows/thread.h"

namespace {

// The service scripts reach: the one made on the main thread.
paSaveDataService* s_current = nullptr;

}  // namespace

paSaveDataService::paSaveDataService(paSaveUsers& users, const CIGameConstants& constants, CFileSystem& files,
                                     int32_t compressionBufferBytes, CSystemEventManager* systemEvents)
    : m_users(users),
      m_constants(constants),
      m_files(files),
      m_systemEvents(systemEvents),
      m_compressionBuffer(compressionBufferBytes) {
  m_users.BeginWatching();
  if (paIsMainThread()) s_current = this;
}

paSaveDataService::~paSaveDataService() {
  Shutdown();
  if (s_current == this) s_current = nullptr;
}

paSaveDataService* paSaveDataService::GetCurrent() { return s_current; }

paSaveJobSetup paSaveDataService::MakeJobSetup(const CUser& user) {
  paSaveJobSetup setup;
  setup.user = &user;
  setup.users = &m_users;
  m_users.GetControllerInfo(user, setup.controllerInfo);
  setup.userId = m_users.GetLocalId(user);
  setup.constants = &m_constants;
  setup.productName = m_constants.GetProductName();
  setup.files = &m_files;
  setup.compressionBuffer = &m_compressionBuffer;
  return setup;
}

paSaveTask* paSaveDataService::StartSave(const CUser& user, const CSaveDescriptor& descriptor,
                                         const paDataBuffer& data, const paDataBuffer* previous, bool copy) {
  return Queue(paMakeSaveWriteJob(MakeJobSetup(user), descriptor, data, previous, copy), true, true);
}

paSaveTask* paSaveDataService::Load(const CUser& user, const CSaveDescriptor& descriptor, paDataBuffer& destination,
                                    bool copy) {
  return Queue(paMakeSaveReadJob(MakeJobSetup(user), descriptor, destination, copy), false, false);
}

paSaveTask* paSaveDataService::StartDelete(const CUser& user, const CSaveDescriptor& descriptor) {
  return Queue(paMakeSaveDeleteJob(MakeJobSetup(user), descriptor), false, true);
}

paSaveTask* paSaveDataService::StartFileList(const CUser& user, const CSaveDescriptor& descriptor,
                                             uint32_t sizeLimit, CSaveListResults& results) {
  return Queue(paMakeSaveListJob(MakeJobSetup(user), descriptor, sizeLimit, results), false, false);
}

paSaveTask* paSaveDataService::StartBackUp(const CUser& user, const CSaveDescriptor& descriptor,
                                           const paDataBuffer& data) {
  return Queue(paMakeSaveBackupJob(MakeJobSetup(user), descriptor, data), false, false);
}

paSaveTask* paSaveDataService::StartRestore(const CUser& user, const CSaveDescriptor& descriptor) {
  return Queue(paMakeSaveRestoreJob(MakeJobSetup(user), descriptor), false, false);
}

paSaveTask* paSaveDataService::StartDeleteAll(const CUser& user) {
  return Queue(paMakeSaveDeleteAllJob(MakeJobSetup(user)), false, false);
}

paSaveTask* paSaveDataService::Refuse(paSaveJob* job) {
  delete job;
  return new paSaveTask(nullptr, ETaskStatus::Error, paErrorInfo::FromErrorCode(EErrorCode::API_CALL_FAILURE));
}

paSaveTask* paSaveDataService::Queue(paSaveJob* job, bool uncancellable, bool writes) {
  // After the shut-down the compression buffer is gone and nothing would run
  // the job; a full queue has no slot to write.
  if (!job || m_shutDown) return Refuse(job);
  paSaveQueueSlot* slot = m_queue.Append();
  if (!slot) return Refuse(job);
  auto* task = new paSaveTask(&m_queue);
  slot->task = task;
  slot->job = job;
  slot->uncancellable = uncancellable ? 1 : 0;
  slot->writes = writes ? 1 : 0;
  return task;
}

paSaveTask* paSaveDataService::ShowInsufficientSpaceDialog(const CUser&, const CSaveDescriptor&,
                                                           const paDataBuffer&, int64_t) {
  if (m_shutDown) return Refuse(nullptr);
  paSaveQueueSlot* slot = m_queue.Append();
  if (!slot) return Refuse(nullptr);
  auto* task = new paSaveTask(&m_queue);
  slot->task = task;
  return task;
}

void paSaveDataService::DisassociateExternalTask(const CTask* task) {
  const int32_t index = m_queue.FindTask(task);
  if (index >= 0) m_queue.DetachTask(index);
}

bool paSaveDataService::HasNonSilentAsyncJobInProgress() const {
  for (int32_t i = 0; i < m_queue.GetCount(); ++i) {
    if (!m_queue.At(i).silent) return true;
  }
  return false;
}

bool paSaveDataService::HasSaveInProgress() const {
  for (int32_t i = 0; i < m_queue.GetCount(); ++i) {
    if (m_queue.At(i).writes) return true;
  }
  return false;
}

void paSaveDataService::Update(paTime now) {
  if (!m_shutDown) {
    paSaveSignInChange change;
    while (m_users.GetNextChange(change)) {
      if ((change.newState & kSaveSignedInBit) == 0) CancelJobsOfSignedOutUser(change);
    }
  }

  if (paSaveJob* job = m_queue.GetCurrentJob()) {
    (void)job->Update(now);
    if (!paIsTaskFinished(job->GetStatus())) return;
    const int32_t index = m_queue.FindJob(job);
    m_queue.ReportToTask(index);
    m_queue.DestroyJobAt(index);
    m_queue.SetCurrentJob(nullptr);
  }
  StartNextJob();
}

void paSaveDataService::StartNextJob() {
  while (!m_queue.GetCurrentJob() && !m_queue.IsEmpty()) {
    paSaveQueueSlot& front = m_queue.At(0);
    if (!front.job) {
      m_queue.SettleWithoutJob(0);
      m_queue.RemoveAt(0);
      continue;
    }
    m_queue.SetCurrentJob(front.job);
    front.job->Start();
  }
}

void paSaveDataService::CancelJobsOfSignedOutUser(const paSaveSignInChange& change) {
  for (int32_t i = m_queue.GetCount() - 1; i >= 0; --i) {
    paSaveJob* job = m_queue.At(i).job;
    if (!job) continue;
    bool cancel = true;
    if (const CUser* user = m_users.FindSignedInUser(job->GetUserIndex())) {
      paSaveControllerInfo info;
      m_users.GetControllerInfo(*user, info);
      cancel = m_users.IsSameController(info, change.controllerInfo);
    }
    if (!cancel) continue;
    // A job whose thread runs is only asked; the update finishes it.
    const bool ended = job->Cancel();
    m_queue.ReportToTask(i);
    if (ended) m_queue.DestroyJobAt(i);
  }
}

void paSaveDataService::Shutdown() {
  if (m_shutDown) return;
  m_shutDown = true;
  m_users.EndWatching();
  while (!m_queue.IsEmpty()) {
    for (int32_t i = m_queue.GetCount() - 1; i >= 0; --i) {
      paSaveJob* job = m_queue.At(i).job;
      if (!job) {
        m_queue.SettleWithoutJob(i);
        m_queue.RemoveAt(i);
        continue;
      }
      (void)job->Update(paTime{});
      if (job->Cancel()) {
        m_queue.ReportToTask(i);
        m_queue.DestroyJobAt(i);
      }
    }
    if (m_queue.IsEmpty()) break;
    platform::Sleep(kShutdownPollMilliseconds);
    // The window stays responsive while a job's thread finishes.
    if (m_systemEvents) paWindowMessagePump(*m_systemEvents);
  }
  m_compressionBuffer.Clear();
  m_queue.Clear();
}

// ---------------------------------------------------------------------------
// Script face

namespace {

constinit paLuaClassRecord s_serviceRecord;

// The notice's task crosses as a "CTask", as every engine task does.
CTask* ShowInsufficientSpaceDialogFromLua(paSaveDataService& service, const CUser& user,
                                          const CSaveDescriptor& descriptor, const paDataBuffer& data,
                                          paLuaLargeInt requiredBytes) {
  return service.ShowInsufficientSpaceDialog(user, descriptor, data, requiredBytes.m_value);
}

paSaveDataService* GetSaveDataService() { return paSaveDataService::GetCurrent(); }

// The job behind a new task keeps the script's value at `index` (a buffer it
// uses in place, the results it fills) alive until the job is destroyed.
void HoldForJob(lua_State* state, const paSaveDataService& service, const CTask* task, int index) {
  const int32_t slot = service.GetQueue().FindTask(task);
  if (slot < 0 || !service.GetQueue().At(slot).job) return;
  lua_pushvalue(state, index);
  service.GetQueue().At(slot).job->HoldScriptValue(paLuaRef(luaL_ref(state, LUA_REGISTRYINDEX)));
}

// Stack positions of the scripts' arguments (the service is 1).
constexpr int kSaveDataArgument = 4;
constexpr int kLoadDestinationArgument = 4;
constexpr int kBackUpDataArgument = 4;
constexpr int kListResultsArgument = 7;

// save(user, descriptor, data, previous or nil, buffer, copy): the fifth
// buffer is read and not used (nothing would see its copy).
CTask* SaveFromLua(lua_State* state, paSaveDataService& service, const CUser& user, const CSaveDescriptor& descriptor,
                   const paDataBuffer& data, paLuaOptional<const paDataBuffer*> previous, const paDataBuffer&,
                   bool copy) {
  CTask* task = service.StartSave(user, descriptor, data, previous.m_present ? previous.m_value : nullptr, copy);
  if (!copy) HoldForJob(state, service, task, kSaveDataArgument);
  return task;
}

// load(user, descriptor, destination, unused buffer or nil, copy): the
// destination is written at the end even through a private buffer.
CTask* LoadFromLua(lua_State* state, paSaveDataService& service, const CUser& user, const CSaveDescriptor& descriptor,
                   paDataBuffer& destination, paLuaOptional<const paDataBuffer*>, bool copy) {
  CTask* task = service.Load(user, descriptor, destination, copy);
  HoldForJob(state, service, task, kLoadDestinationArgument);
  return task;
}

CTask* DeleteFromLua(paSaveDataService& service, const CUser& user, const CSaveDescriptor& descriptor) {
  return service.StartDelete(user, descriptor);
}

// getFileList(user, descriptor, unused integer, size limit, buffer, results):
// the listing appends to the results on its thread, so the views scripts
// hold of their items are let go first, here on the main thread.
CTask* GetFileListFromLua(lua_State* state, paSaveDataService& service, const CUser& user,
                          const CSaveDescriptor& descriptor, int64_t, uint32_t sizeLimit, const paDataBuffer&,
                          CSaveListResults& results) {
  paLua::ForgetItemViews(state, results);
  CTask* task = service.StartFileList(user, descriptor, sizeLimit, results);
  HoldForJob(state, service, task, kListResultsArgument);
  return task;
}

CTask* BackUpFromLua(lua_State* state, paSaveDataService& service, const CUser& user,
                     const CSaveDescriptor& descriptor, const paDataBuffer& data) {
  CTask* task = service.StartBackUp(user, descriptor, data);
  HoldForJob(state, service, task, kBackUpDataArgument);
  return task;
}

CTask* RestoreFromLua(paSaveDataService& service, const CUser& user, const CSaveDescriptor& descriptor) {
  return service.StartRestore(user, descriptor);
}

CTask* DeleteAllFromLua(paSaveDataService& service, const CUser& user) { return service.StartDeleteAll(user); }

void RegisterSaveDataService(lua_State* state) {
  paLua::ReferenceClass<paSaveDataService>(state, &s_serviceRecord, "CSaveDataService")
      .Method<&SaveFromLua>("save")
      .Method<&LoadFromLua>("load")
      .Method<&DeleteFromLua>("delete")
      .Method<&GetFileListFromLua>("getFileList")
      .Method<&BackUpFromLua>("backUp")
      .Method<&RestoreFromLua>("restoreSaveData")
      .Method<&paSaveDataService::DisassociateExternalTask>("disassociateExternalTask")
      .Method<&ShowInsufficientSpaceDialogFromLua>("showInsufficientSpaceDialog")
      .Method<&paSaveDataService::HasAsyncJobInProgress>("hasAsyncJobInProgress")
      .Method<&paSaveDataService::HasNonSilentAsyncJobInProgress>("hasNonSilentAsyncJobInProgress")
      .Method<&paSaveDataService::HasSaveInProgress>("hasSaveInProgress")
      .Method<&DeleteAllFromLua>("debugDeleteAll")
      .NamespaceFunction<&GetSaveDataService>("getSaveDataService")
      .End();
}

paLuaBinder s_serviceBinder(&RegisterSaveDataService);

}  // namespace

namespace paLua {

paLuaClassRecord* GetSaveDataServiceRecord() { return &s_serviceRecord; }

}  // namespace paLua
