#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/bytes/data_buffer.h"
#include "engine/core/io/file_system.h"
#include "engine/core/text/string.h"
#include "engine/core/runtime/task.h"

class paThread;
namespace platform {
struct Event;
}

// One queued read, write or deletion of a whole file. The worker writes the
// result and then sets `done`, after which it never touches the request
// again; the task's owner sets `released` once no task refers to it. The main
// thread frees requests that are both.
struct paAsyncFileRequest {
  char path[260] = {};
  // Reads: the caller's buffer. Only the task touches it, on the owner's
  // thread, once the worker is done, so a cancelled read never writes into a
  // buffer its caller may already have freed.
  paDataBuffer* readTarget = nullptr;
  // Reads: the worker reads into this buffer of the request's own.
  paDataBuffer readData;
  // Writes: the bytes to write, owned by the request.
  paDataBuffer writeData;
  CErrorInfo result;
  std::atomic<bool> done{false};
  std::atomic<bool> released{false};
  bool isDelete = false;
  bool isRead = false;
  // The file system is gone: whoever lets go of the request frees it.
  bool orphaned = false;
};

// The task of one request. It finishes in Update, on the owner's thread, once
// the worker is done: success when the request succeeded, else error with the
// request's error; a read hands its bytes to the caller's buffer then.
// Deleting the task lets go of the request as Cancel does.
class CAsyncFileTask : public CTask {
 public:
  // Busy, holding the request.
  explicit CAsyncFileTask(paAsyncFileRequest* request) : m_request(request), m_status(ETaskStatus::Busy) {}
  // Finished in error at once, holding no request.
  explicit CAsyncFileTask(const CErrorInfo& failure) : m_lastError(failure), m_status(ETaskStatus::Error) {}
  ~CAsyncFileTask() override;

  bool Update(paTime now) override;
  ETaskStatus GetStatus() const override { return m_status; }
  CErrorInfo GetLastError() const override { return m_lastError; }
  // Lets go of a held request, which then ends cancelled; true in every case.
  bool Cancel() override;

 private:
  paAsyncFileRequest* m_request = nullptr;
  CErrorInfo m_lastError;
  ETaskStatus m_status;
};

// Reads, writes and deletes whole files through one file system on its own
// thread, "AsyncFileSystem", so that the main thread never waits for the
// disk. Requests are queued from the main thread and performed in order; the
// caller polls the task it gets back and deletes it. The main thread calls
// ReclaimRequests once a frame.
//
// At most kMaxLiveRequests requests are alive at once (queued, in work, or
// finished and not yet reclaimed); one more is refused with a task that has
// already failed (API_CALL_FAILURE).
//
// Errors: a missing file, a failed open, rename or deletion SAVE_NO_FILE; a
// write that does not fit the free space, a short write or a failed flush
// SAVE_DISK_FULL; a short read SAVE_FILE_CORRUPT; cancellation CANCELLED.
//
// A write goes to a file beside the target, named with kTemporarySuffix,
// which is flushed and then renamed over the target; a failed write deletes
// that file and leaves the target as it was.
class CAsyncFileSystem {
 public:
  static constexpr int32_t kMaxLiveRequests = 64;
  static constexpr const char* kTemporarySuffix = ".tmp";
  static constexpr uint32_t kStopPollMs = 5;

  // Starts the worker over `fileSystem`, which must outlive this object.
  explicit CAsyncFileSystem(CFileSystem* fileSystem);
  // Shuts down, frees the released requests and leaves the others to their
  // tasks, which may outlive this object.
  ~CAsyncFileSystem();
  CAsyncFileSystem(const CAsyncFileSystem&) = delete;
  CAsyncFileSystem& operator=(const CAsyncFileSystem&) = delete;

  // Reads the whole file into `target` (which may be null to test a read).
  // The target changes only in the task's Update: it takes the bytes on
  // success, is emptied on a short read and is left alone otherwise.
  [[nodiscard]] CTask* ReadAsync(const char* path, paDataBuffer* target);
  [[nodiscard]] CTask* ReadAsync(const paString& path, paDataBuffer* target) { return ReadAsync(path.GetText(), target); }
  [[nodiscard]] CTask* DeleteAsync(const char* path);
  [[nodiscard]] CTask* DeleteAsync(const paString& path) { return DeleteAsync(path.GetText()); }
  // Takes over the data, leaving the caller's buffer empty; bytes the buffer
  // only borrows are copied first. A refused request leaves the buffer alone.
  [[nodiscard]] CTask* WriteAsync(const char* path, paDataBuffer& data);
  [[nodiscard]] CTask* WriteAsync(const paString& path, paDataBuffer& data) { return WriteAsync(path.GetText(), data); }

  // Frees every request that is both done and released, from the last live
  // request to the first, moving the last entry into each freed place.
  void ReclaimRequests();

  // Lets the worker finish the requests already queued, then stops it: the
  // running flag is cleared, the event set every kStopPollMs until the
  // thread reports finished, and the thread joined. Later requests are
  // refused. Done by the destructor when not called before.
  void Shutdown();

  int32_t GetLiveCount() const { return m_liveCount; }
  // False once a shut-down has begun.
  bool IsRunning() const { return m_running.load(std::memory_order_acquire); }
  CFileSystem* GetFileSystem() const { return m_fileSystem; }

 private:
  struct Queue;

  CTask* Enqueue(const char* path, bool isRead, bool isDelete, paDataBuffer* target, paDataBuffer* data);
  void Publish(paAsyncFileRequest* request);
  bool TakeNext(paAsyncFileRequest*& request);

  static void ThreadMain(void* self);
  void Run();
  void Perform(paAsyncFileRequest* request);
  void PerformRead(paAsyncFileRequest* request);
  void PerformWrite(paAsyncFileRequest* request);

  CFileSystem* m_fileSystem;
  paThread* m_thread = nullptr;
  platform::Event* m_event = nullptr;
  Queue* m_queue = nullptr;
  int32_t m_liveCount = 0;
  paAsyncFileRequest* m_live[kMaxLiveRequests] = {};
  std::atomic<bool> m_running{true};
};
