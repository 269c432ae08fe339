#include "platform/gdk/package_installation.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdk/package_installation_control.h"

namespace platform::gdk {

namespace {

constexpr const char* kProcessPackageIdentifier = "Decider_1.0.0.0_x64__standin";

struct Chunk {
  uint32_t id;
  uint64_t totalBytes;
  uint64_t installedBytes;
};

struct Registration {
  PackageRegistrationToken token;
  void* context;
  PackageInstallationProgressCallback callback;
};

}  // namespace

struct PackageInstallationMonitor {
  uint64_t id;
  TaskQueueHandle queue;
  std::vector<uint32_t> chunkIds;
  std::vector<Registration> registrations;
};

namespace {

// The package service: what the tests set and the monitors that are open.
struct PackageService {
  std::mutex mutex;
  bool packaged = true;
  bool holdCompletion = false;
  bool failNextCreation = false;
  bool failNextRegistration = false;
  uint32_t lastUpdateInterval = 0;
  uint64_t nextId = 1;
  std::vector<Chunk> chunks;
  std::map<uint64_t, PackageInstallationMonitor*> monitors;
};

PackageService& Service() {
  static PackageService service;
  return service;
}

const Chunk* FindChunk(const PackageService& service, uint32_t id) {
  for (const Chunk& chunk : service.chunks) {
    if (chunk.id == id) return &chunk;
  }
  return nullptr;
}

bool ChunkDone(const PackageService& service, const Chunk& chunk) {
  return chunk.installedBytes >= chunk.totalBytes && !service.holdCompletion;
}

// A callback on its way through a queue: it finds its monitor by id, so a
// monitor closed meanwhile drops it.
struct Notice {
  uint64_t monitorId;
  PackageRegistrationToken token;
};

void Deliver(void* context, bool cancelled) {
  Notice* notice = static_cast<Notice*>(context);
  PackageInstallationMonitor* monitor = nullptr;
  Registration registration{};
  if (!cancelled) {
    PackageService& service = Service();
    std::lock_guard<std::mutex> lock(service.mutex);
    const auto found = service.monitors.find(notice->monitorId);
    if (found != service.monitors.end()) {
      for (const Registration& candidate : found->second->registrations) {
        if (candidate.token == notice->token) {
          monitor = found->second;
          registration = candidate;
        }
      }
    }
  }
  delete notice;
  if (monitor) registration.callback(registration.context, monitor);
}

// Posts the registered callbacks of every monitor that watches the chunk
// (every monitor for chunk id 0), outside the lock: an immediate queue runs
// them inside the submission.
void NotifyWatchers(uint32_t chunkId, bool everyMonitor) {
  struct Post {
    TaskQueueHandle queue;
    Notice* notice;
  };
  std::vector<Post> posts;
  {
    PackageService& service = Service();
    std::lock_guard<std::mutex> lock(service.mutex);
    for (const auto& [id, monitor] : service.monitors) {
      bool watches = everyMonitor;
      for (uint32_t watched : monitor->chunkIds) watches = watches || watched == chunkId;
      if (!watches) continue;
      for (const Registration& registration : monitor->registrations) {
        posts.push_back({DuplicateTaskQueueHandle(monitor->queue), new Notice{id, registration.token}});
      }
    }
  }
  for (const Post& post : posts) {
    if (!Succeeded(SubmitTaskQueueCallback(post.queue, TaskQueuePort::Completion, post.notice, &Deliver))) {
      delete post.notice;
    }
    CloseTaskQueue(post.queue);
  }
}

}  // namespace

Result GetCurrentProcessPackageIdentifier(size_t bufferSize, char* buffer) {
  if (!buffer) return kInvalidArgument;
  PackageService& service = Service();
  std::lock_guard<std::mutex> lock(service.mutex);
  if (!service.packaged) return kNotFound;
  const size_t length = std::strlen(kProcessPackageIdentifier);
  if (bufferSize < length + 1) return kBufferTooSmall;
  std::memcpy(buffer, kProcessPackageIdentifier, length + 1);
  return kOk;
}

Result CreatePackageInstallationMonitor(const char* packageIdentifier, uint32_t selectorCount,
                                        const PackageChunkSelector* selectors, uint32_t minimumUpdateIntervalMs,
                                        TaskQueueHandle queue, PackageInstallationMonitorHandle* monitor) {
  if (!monitor) return kInvalidArgument;
  *monitor = nullptr;
  if (!packageIdentifier || !selectors || selectorCount == 0 || !queue) return kInvalidArgument;
  PackageService& service = Service();
  std::lock_guard<std::mutex> lock(service.mutex);
  if (service.failNextCreation) {
    service.failNextCreation = false;
    return kFailed;
  }
  if (!service.packaged || std::strcmp(packageIdentifier, kProcessPackageIdentifier) != 0) return kNotFound;
  service.lastUpdateInterval = minimumUpdateIntervalMs;

  std::vector<uint32_t> chunkIds;
  bool anythingLeft = false;
  for (uint32_t i = 0; i < selectorCount; ++i) {
    if (selectors[i].type != PackageChunkSelectorType::Chunk) continue;
    chunkIds.push_back(selectors[i].chunkId);
    const Chunk* chunk = FindChunk(service, selectors[i].chunkId);
    anythingLeft = anythingLeft || (chunk && !ChunkDone(service, *chunk));
  }
  if (!anythingLeft) return kOk;

  PackageInstallationMonitor* created = new PackageInstallationMonitor;
  created->id = service.nextId++;
  created->queue = DuplicateTaskQueueHandle(queue);
  created->chunkIds = std::move(chunkIds);
  service.monitors[created->id] = created;
  *monitor = created;
  return kOk;
}

void GetPackageInstallationProgress(PackageInstallationMonitorHandle monitor, PackageInstallationProgress* progress) {
  if (!progress) return;
  *progress = {};
  if (!monitor) return;
  PackageService& service = Service();
  std::lock_guard<std::mutex> lock(service.mutex);
  bool completed = true;
  for (uint32_t id : monitor->chunkIds) {
    const Chunk* chunk = FindChunk(service, id);
    if (!chunk) continue;
    progress->totalBytes += chunk->totalBytes;
    progress->installedBytes += chunk->installedBytes;
    completed = completed && ChunkDone(service, *chunk);
  }
  progress->completed = completed && !service.holdCompletion;
}

Result RegisterPackageInstallationProgressChanged(PackageInstallationMonitorHandle monitor, void* context,
                                                  PackageInstallationProgressCallback callback,
                                                  PackageRegistrationToken* token) {
  if (!monitor || !callback || !token) return kInvalidArgument;
  PackageService& service = Service();
  std::lock_guard<std::mutex> lock(service.mutex);
  if (service.failNextRegistration) {
    service.failNextRegistration = false;
    return kFailed;
  }
  *token = service.nextId++;
  monitor->registrations.push_back({*token, context, callback});
  return kOk;
}

void ClosePackageInstallationMonitor(PackageInstallationMonitorHandle monitor) {
  if (!monitor) return;
  {
    PackageService& service = Service();
    std::lock_guard<std::mutex> lock(service.mutex);
    service.monitors.erase(monitor->id);
  }
  CloseTaskQueue(monitor->queue);
  delete monitor;
}

namespace package_control {

void Reset() {
  PackageService& service = Service();
  std::lock_guard<std::mutex> lock(service.mutex);
  service.packaged = true;
  service.holdCompletion = false;
  service.failNextCreation = false;
  service.failNextRegistration = false;
  service.lastUpdateInterval = 0;
  service.chunks.clear();
}

void SetUnpackaged() {
  PackageService& service = Service();
  std::lock_guard<std::mutex> lock(service.mutex);
  service.packaged = false;
}

void AddPendingChunk(uint32_t chunkId, uint64_t totalBytes) {
  PackageService& service = Service();
  std::lock_guard<std::mutex> lock(service.mutex);
  for (Chunk& chunk : service.chunks) {
    if (chunk.id == chunkId) {
      chunk = {chunkId, totalBytes, 0};
      return;
    }
  }
  service.chunks.push_back({chunkId, totalBytes, 0});
}

void InstallBytes(uint32_t chunkId, uint64_t bytes) {
  {
    PackageService& service = Service();
    std::lock_guard<std::mutex> lock(service.mutex);
    for (Chunk& chunk : service.chunks) {
      if (chunk.id != chunkId) continue;
      const uint64_t left = chunk.totalBytes - chunk.installedBytes;
      chunk.installedBytes += bytes < left ? bytes : left;
    }
  }
  NotifyWatchers(chunkId, false);
}

void HoldCompletion(bool hold) {
  {
    PackageService& service = Service();
    std::lock_guard<std::mutex> lock(service.mutex);
    service.holdCompletion = hold;
  }
  NotifyWatchers(0, true);
}

void FailNextMonitorCreation() {
  PackageService& service = Service();
  std::lock_guard<std::mutex> lock(service.mutex);
  service.failNextCreation = true;
}

void FailNextRegistration() {
  PackageService& service = Service();
  std::lock_guard<std::mutex> lock(service.mutex);
  service.failNextRegistration = true;
}

int32_t OpenMonitorCount() {
  PackageService& service = Service();
  std::lock_guard<std::mutex> lock(service.mutex);
  return static_cast<int32_t>(service.monitors.size());
}

uint32_t LastMonitorUpdateInterval() {
  PackageService& service = Service();
  std::lock_guard<std::mutex> lock(service.mutex);
  return service.lastUpdateInterval;
}

}  // namespace package_control

}  // namespace platform::gdk
