#include "engine/core/io/async_file_system.h"

#include <cstring>

#include "engine/core/fatal_error.h"
#include "engine/core/runtime/thread.h"
#include "engine/core/text/utf8.h"
#include "platform/windows/thread.h"
#include "platform/windows/event.h"

namespace {

constexpr uint32_t kQueueCapacity = CAsyncFileSystem::kMaxLiveRequests;
static_assert((kQueueCapacity & (kQueueCapacity - 1)) == 0, "slots are picked by masking");

// Reads and writes go in pieces the file interface can count.
constexpr uint32_t kChunkBytes = 1u << 30;

constexpr int32_t kWorkerStackBytes = 64 * 1024;

void FreeRequest(paAsyncFileRequest* request) { delete request; }

// The owner's side of letting go: the request is released for the reclaim
// step, or freed at once when the file system is already gone.
void LetGo(paAsyncFileRequest* request) {
  if (request->orphaned) {
    FreeRequest(request);
  } else {
    request->released.store(true, std::memory_order_release);
  }
}

void Finish(paAsyncFileRequest* request, EErrorCode code) {
  request->result = CErrorInfo::FromErrorCode(code);
  request->done.store(true, std::memory_order_release);
}

}  // namespace

// Three counters, each on its own cache line, and the slots: requests are
// reserved, published in the order of their reservation, and taken by the one
// worker. The live-request limit keeps the queue from ever holding more than
// its capacity.
struct alignas(128) CAsyncFileSystem::Queue {
  alignas(128) std::atomic<uint32_t> reserved{0};
  alignas(128) std::atomic<uint32_t> published{0};
  alignas(128) std::atomic<uint32_t> taken{0};
  alignas(128) int32_t capacity = static_cast<int32_t>(kQueueCapacity);
  std::atomic<paAsyncFileRequest*> slots[kQueueCapacity] = {};
};

CAsyncFileTask::~CAsyncFileTask() {
  if (m_request) LetGo(m_request);
}

bool CAsyncFileTask::Update(paTime /*now*/) {
  if (m_status != ETaskStatus::Busy) return true;
  if (!m_request) {
    m_lastError = CErrorInfo::FromErrorCode(EErrorCode::CANCELLED);
    m_status = ETaskStatus::Cancelled;
    return true;
  }
  if (!m_request->done.load(std::memory_order_acquire)) return false;
  m_lastError = m_request->result;
  if (m_request->isRead && m_request->readTarget) {
    if (!m_lastError.IsError()) {
      m_request->readTarget->TakeOwnership(m_request->readData);
    } else if (m_lastError.errorCode == paErrorCodeValue(EErrorCode::SAVE_FILE_CORRUPT)) {
      m_request->readTarget->Clear();
    }
  }
  m_status = m_lastError.IsError() ? ETaskStatus::Error : ETaskStatus::Success;
  LetGo(m_request);
  m_request = nullptr;
  return true;
}

bool CAsyncFileTask::Cancel() {
  if (m_request) {
    LetGo(m_request);
    m_request = nullptr;
    m_lastError = CErrorInfo::FromErrorCode(EErrorCode::CANCELLED);
    m_status = ETaskStatus::Cancelled;
  }
  return true;
}

CAsyncFileSystem::CAsyncFileSystem(CFileSystem* fileSystem) : m_fileSystem(fileSystem) {
  m_event = platform::CreateEvent(false, false);
  static_assert(sizeof(Queue) == 1024, "the queue is one 1024-byte block");
  m_queue = new Queue;
  m_thread = new paThread(ThreadMain, "AsyncFileSystem", kWorkerStackBytes, this);
  if (m_thread->Start() < 0) paFatalStop();
}

CAsyncFileSystem::~CAsyncFileSystem() {
  Shutdown();
  // Every queued request has been performed; what is still held by a task
  // becomes the task's to free.
  for (int32_t i = 0; i < m_liveCount; ++i) {
    paAsyncFileRequest* request = m_live[i];
    if (request->released.load(std::memory_order_acquire)) {
      FreeRequest(request);
    } else {
      request->orphaned = true;
    }
    m_live[i] = nullptr;
  }
  m_liveCount = 0;
  delete m_queue;
  platform::CloseEvent(m_event);
}

void CAsyncFileSystem::Shutdown() {
  if (!m_thread) return;
  // The stop handshake: the flag first, then the event every kStopPollMs
  // until the worker reports finished; only then is it joined.
  m_running.store(false, std::memory_order_release);
  while (m_thread->GetState() != paThreadState::Finished) {
    platform::SetEvent(m_event);
    platform::Sleep(kStopPollMs);
  }
  paThread::Delete(m_thread);
  m_thread = nullptr;
}

CTask* CAsyncFileSystem::ReadAsync(const char* path, paDataBuffer* target) {
  return Enqueue(path, true, false, target, nullptr);
}

CTask* CAsyncFileSystem::DeleteAsync(const char* path) { return Enqueue(path, false, true, nullptr, nullptr); }

CTask* CAsyncFileSystem::WriteAsync(const char* path, paDataBuffer& data) {
  return Enqueue(path, false, false, nullptr, &data);
}

CTask* CAsyncFileSystem::Enqueue(const char* path, bool isRead, bool isDelete, paDataBuffer* target,
                                paDataBuffer* data) {
  if (!path) path = "";
  if (!m_thread || m_liveCount >= kMaxLiveRequests) {
    return new CAsyncFileTask(CErrorInfo::FromErrorCode(EErrorCode::API_CALL_FAILURE));
  }
  // A path that does not fit would name another file; a read may look at a
  // cut name, a change may not.
  if (!isRead && strlen(path) >= sizeof(paAsyncFileRequest::path)) {
    return new CAsyncFileTask(CErrorInfo::FromErrorCode(EErrorCode::SAVE_NO_FILE));
  }

  auto* request = new paAsyncFileRequest;
  request->isRead = isRead;
  request->isDelete = isDelete;
  m_live[m_liveCount++] = request;
  auto* task = new CAsyncFileTask(request);
  paUtf8::CopyChars(request->path, sizeof(request->path), path, static_cast<int32_t>(strlen(path)));
  if (isRead) {
    request->readTarget = target;
  } else if (data) {
    if (data->IsOwned()) {
      request->writeData.TakeOwnership(*data);
    } else {
      // Borrowed bytes may go away once the caller thinks the write is over
      // (a cancelled task); the request keeps a copy of its own.
      request->writeData.Assign(data->GetData(), data->GetSize());
      data->Clear();
    }
  }
  Publish(request);
  return task;
}

void CAsyncFileSystem::Publish(paAsyncFileRequest* request) {
  const uint32_t slot = m_queue->reserved.fetch_add(1, std::memory_order_acq_rel);
  m_queue->slots[slot & (kQueueCapacity - 1)].store(request, std::memory_order_release);
  uint32_t expected = slot;
  while (!m_queue->published.compare_exchange_weak(expected, slot + 1, std::memory_order_acq_rel,
                                                   std::memory_order_relaxed)) {
    expected = slot;
  }
  platform::SetEvent(m_event);
}

bool CAsyncFileSystem::TakeNext(paAsyncFileRequest*& request) {
  for (;;) {
    uint32_t taken = m_queue->taken.load(std::memory_order_acquire);
    const uint32_t published = m_queue->published.load(std::memory_order_acquire);
    if (static_cast<int32_t>(published - taken) < 1) return false;
    paAsyncFileRequest* candidate = m_queue->slots[taken & (kQueueCapacity - 1)].load(std::memory_order_acquire);
    if (m_queue->taken.compare_exchange_strong(taken, taken + 1, std::memory_order_acq_rel)) {
      request = candidate;
      return true;
    }
  }
}

void CAsyncFileSystem::ReclaimRequests() {
  for (int32_t i = m_liveCount - 1; i >= 0; --i) {
    paAsyncFileRequest* request = m_live[i];
    if (!request->done.load(std::memory_order_acquire) || !request->released.load(std::memory_order_acquire)) {
      continue;
    }
    FreeRequest(request);
    m_live[i] = m_live[--m_liveCount];
    m_live[m_liveCount] = nullptr;
  }
}

void CAsyncFileSystem::ThreadMain(void* self) { static_cast<CAsyncFileSystem*>(self)->Run(); }

void CAsyncFileSystem::Run() {
  paAsyncFileRequest* request = nullptr;
  for (;;) {
    if (TakeNext(request)) {
      Perform(request);
      continue;
    }
    if (!m_running.load(std::memory_order_acquire)) {
      // Whatever was queued before the stop was asked for is still done, so a
      // save made just before quitting reaches the disk.
      while (TakeNext(request)) Perform(request);
      return;
    }
    platform::WaitForEvent(m_event, platform::kInfinite);
  }
}

void CAsyncFileSystem::Perform(paAsyncFileRequest* request) {
  if (request->released.load(std::memory_order_acquire)) {
    request->writeData.Clear();
    Finish(request, EErrorCode::CANCELLED);
    return;
  }
  if (request->isDelete) {
    Finish(request, m_fileSystem->Delete(request->path) ? EErrorCode::SUCCESS : EErrorCode::SAVE_NO_FILE);
  } else if (request->isRead) {
    PerformRead(request);
  } else {
    PerformWrite(request);
  }
}

void CAsyncFileSystem::PerformRead(paAsyncFileRequest* request) {
  CFile* file = m_fileSystem->Open(request->path, false, kFileModeRead);
  if (!file) {
    Finish(request, EErrorCode::SAVE_NO_FILE);
    return;
  }
  const int64_t size = m_fileSystem->GetSize(file);
  EErrorCode code = EErrorCode::SUCCESS;
  if (size < 0 || size > static_cast<int64_t>(UINT32_MAX)) {
    code = EErrorCode::SAVE_FILE_CORRUPT;
  } else {
    const uint32_t total = static_cast<uint32_t>(size);
    request->readData.Allocate(total);
    uint32_t read = 0;
    while (read < total) {
      const uint32_t chunk = total - read < kChunkBytes ? total - read : kChunkBytes;
      const int32_t got = file->Read(request->readData.GetData() + read, static_cast<int32_t>(chunk));
      if (got != static_cast<int32_t>(chunk)) break;
      read += chunk;
    }
    if (read < total) {
      request->readData.Clear();
      code = EErrorCode::SAVE_FILE_CORRUPT;
    }
  }
  // A close fails only for a file that is not open; this one was opened
  // above and only read, so the read's result stands either way.
  static_cast<void>(file->Close());
  Finish(request, code);
}

void CAsyncFileSystem::PerformWrite(paAsyncFileRequest* request) {
  const uint32_t total = request->writeData.GetSize();
  const uint8_t* data = request->writeData.GetData();
  EErrorCode code = EErrorCode::SUCCESS;

  char temporary[sizeof(paAsyncFileRequest::path) + 8];
  const size_t pathLength = strlen(request->path);
  const int64_t freeSpace = m_fileSystem->GetFreeSpace();
  if (freeSpace >= 0 && freeSpace < static_cast<int64_t>(total)) {
    code = EErrorCode::SAVE_DISK_FULL;
  } else if (pathLength + strlen(kTemporarySuffix) >= sizeof(paAsyncFileRequest::path)) {
    code = EErrorCode::SAVE_NO_FILE;
  } else {
    memcpy(temporary, request->path, pathLength);
    strcpy(temporary + pathLength, kTemporarySuffix);
    CFile* file = m_fileSystem->Open(temporary, true, kFileModeWrite);
    if (!file) {
      code = EErrorCode::SAVE_NO_FILE;
    } else {
      uint32_t written = 0;
      while (written < total) {
        const uint32_t chunk = total - written < kChunkBytes ? total - written : kChunkBytes;
        if (file->Write(data + written, static_cast<int32_t>(chunk)) != static_cast<int32_t>(chunk)) break;
        written += chunk;
      }
      if (written < total || !m_fileSystem->Flush(file)) code = EErrorCode::SAVE_DISK_FULL;
      if (!file->Close() && code == EErrorCode::SUCCESS) code = EErrorCode::SAVE_NO_FILE;
      if (code == EErrorCode::SUCCESS && !m_fileSystem->Rename(temporary, request->path, true)) {
        code = EErrorCode::SAVE_NO_FILE;
      }
      // The failure's code stands; a temporary that cannot be deleted is
      // only left behind, and the next write of this file truncates it.
      if (code != EErrorCode::SUCCESS) static_cast<void>(m_fileSystem->Delete(temporary));
    }
  }
  request->writeData.Clear();
  Finish(request, code);
}
