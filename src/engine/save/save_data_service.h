#pragma once

// The saved-game service: every request to write, read, list, back up,
// restore or delete saved games becomes a job in a first-in first-out queue
// of 16 slots, and the caller gets a task to poll. One job runs at a time:
// the update starts the front job, updates it once a frame until its status
// is final, copies the end into the caller's task, destroys the job and
// starts the next in the same update.
//
//   paSaveDataService service(users, constants, files);   // begins watching sign-ins
//   paSaveTask* task = service.Queue(job, /*uncancellable*/ true, /*writes*/ true);
//   ...
//   service.Update(now);                                  // once a frame
//   if (task->IsComplete()) { ... task->GetStatus(), task->GetLastError() ...; delete task; }
//   ...
//   service.Shutdown();                                   // waits for the running job
//
// Jobs are made for a user with MakeJobSetup(user) and the makers of
// save_jobs.h; Queue takes the job over. A user signing out cancels every
// job of that user. Scripts reach the service as "CSaveDataService" through
// the global "getSaveDataService".
//
// Two cases have no request behind them and are settled by the service:
// - The queue is full (16 requests): Queue refuses the request, destroys the
//   job and answers a task that is already error with API_CALL_FAILURE. The
//   same happens once the service has shut down, and for a null job.
// - The insufficient-space notice (ShowInsufficientSpaceDialog) shows
//   nothing on this platform. Its request waits its turn like any other and
//   ends as success, {0, 0}, in the update in which it reaches the front (or
//   in the shut-down), without ever being started; the next job starts in
//   that same update.

#include <cstdint>

#include "engine/core/bytes/data_buffer.h"
#include "engine/core/runtime/time.h"
#include "engine/luabind/lua_stack.h"
#include "engine/save/save_job.h"
#include "engine/save/save_queue.h"
#include "engine/save/save_task.h"
#include "engine/save/save_users.h"

class CFileSystem;
class CIGameConstants;
class CSaveDescriptor;
class CSaveListResults;
class CSystemEventManager;

class paSaveDataService {
 public:
  // The shared scratch space of the save, load and restore jobs: 45 MiB.
  static constexpr int32_t kCompressionBufferBytes = 47185920;
  // The pause between the shut-down's passes over the queue.
  static constexpr uint32_t kShutdownPollMilliseconds = 20;

  // Begins watching sign-in changes and allocates the compression buffer
  // (zero-filled) once, for the service's life. Tests may ask for a smaller
  // buffer. The service made on the main thread becomes the one scripts get.
  // `systemEvents`, when given, is the program's system event manager: the
  // shut-down pumps the window messages through it while it waits for a
  // job's thread, so that the window stays responsive.
  paSaveDataService(paSaveUsers& users, const CIGameConstants& constants, CFileSystem& files,
                    int32_t compressionBufferBytes = kCompressionBufferBytes,
                    CSystemEventManager* systemEvents = nullptr);
  paSaveDataService(const paSaveDataService&) = delete;
  paSaveDataService& operator=(const paSaveDataService&) = delete;
  // Shuts down first when Shutdown was not called.
  ~paSaveDataService();

  // The program's service, or null.
  static paSaveDataService* GetCurrent();

  // What a job for `user` is made with: the user's controller info and
  // local id as they are now, and the service's shared parts.
  paSaveJobSetup MakeJobSetup(const CUser& user);

  // The requests. Each queues a job for `user` (its controller info and id
  // read now, the descriptor copied) and answers the caller's new task. The
  // buffers and results passed by reference are used in place while the job
  // runs: the caller keeps them alive and unchanged until the task is final.
  //
  // Writes `data` as the save (uncancellable). With `previous` equal to the
  // data the save succeeds without writing; with `copy` the job keeps a
  // private copy of the data.
  paSaveTask* StartSave(const CUser& user, const CSaveDescriptor& descriptor, const paDataBuffer& data,
                        const paDataBuffer* previous, bool copy);
  // Reads the save into `destination`, at most its size; with `copy` through
  // a private buffer, so the destination changes only on success.
  paSaveTask* Load(const CUser& user, const CSaveDescriptor& descriptor, paDataBuffer& destination, bool copy);
  // Removes the save's folder with everything in it.
  paSaveTask* StartDelete(const CUser& user, const CSaveDescriptor& descriptor);
  // Appends the descriptor's saves to `results`; a save is valid when its
  // file holds at most `sizeLimit` bytes of payload.
  paSaveTask* StartFileList(const CUser& user, const CSaveDescriptor& descriptor, uint32_t sizeLimit,
                            CSaveListResults& results);
  // Writes `data` into the save's back-up folder.
  paSaveTask* StartBackUp(const CUser& user, const CSaveDescriptor& descriptor, const paDataBuffer& data);
  // Writes the back-up back as the main save.
  paSaveTask* StartRestore(const CUser& user, const CSaveDescriptor& descriptor);
  // Removes every save folder of the game (a developer's tool).
  paSaveTask* StartDeleteAll(const CUser& user);

  // Queues the job (taken over) in the next slot and answers the caller's
  // new task, busy. Never starts the job. A refused request (full queue,
  // shut down, null job) answers a task that is already error.
  paSaveTask* Queue(paSaveJob* job, bool uncancellable, bool writes);
  // Queues the insufficient-space notice: a request with no job, settled as
  // success when it reaches the front. The arguments describe the save that
  // did not fit; this platform shows nothing.
  paSaveTask* ShowInsufficientSpaceDialog(const CUser& user, const CSaveDescriptor& descriptor,
                                          const paDataBuffer& data, int64_t requiredBytes);
  // Detaches the task from its request: the job goes on, its end is
  // reported to nobody, and destroying the task later no longer touches it.
  void DisassociateExternalTask(const CTask* task);

  // Once a frame: sign-outs first, then the current job, then the next.
  void Update(paTime now);
  // Stops watching sign-ins, then cancels every waiting job and waits for
  // the running one, polling every 20 ms; frees the compression buffer.
  // Later submissions are refused.
  void Shutdown();

  // Every queued request counts, the running one included.
  bool HasAsyncJobInProgress() const { return !m_queue.IsEmpty(); }
  bool HasNonSilentAsyncJobInProgress() const;
  bool HasSaveInProgress() const;

  const paSaveQueue& GetQueue() const { return m_queue; }
  const paDataBuffer& GetCompressionBuffer() const { return m_compressionBuffer; }
  bool IsShutDown() const { return m_shutDown; }

 private:
  // Cancels, last slot first, every job whose user is no longer signed in
  // or is the user of the change.
  void CancelJobsOfSignedOutUser(const paSaveSignInChange& change);
  // Makes the front job current and starts it; requests without a job met
  // on the way are settled and removed.
  void StartNextJob();
  paSaveTask* Refuse(paSaveJob* job);

  paSaveUsers& m_users;
  paSaveQueue m_queue;
  const CIGameConstants& m_constants;
  CFileSystem& m_files;
  CSystemEventManager* m_systemEvents;
  paDataBuffer m_compressionBuffer;
  bool m_shutDown = false;
};

namespace paLua {

// The record of "CSaveDataService".
paLuaClassRecord* GetSaveDataServiceRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<paSaveDataService> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetSaveDataServiceRecord(); }
};
