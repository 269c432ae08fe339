#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdk/result.h"
#include "platform/gdk/task_queue.h"

// Package installation as the game development kit's runtime reports it: a
// game may start before every chunk of its package is on disk; a monitor
// watches chosen chunks and posts progress-changed callbacks to the
// caller's task queue, where the caller dispatches them.
//
//   char id[kPackageIdentifierCapacity] = {};
//   GetCurrentProcessPackageIdentifier(sizeof(id), id);
//   PackageChunkSelector chunks[] = {PackageChunkSelector::Chunk(1001)};
//   PackageInstallationMonitorHandle monitor = nullptr;
//   CreatePackageInstallationMonitor(id, 1, chunks, 1000, queue, &monitor);
//   if (monitor) RegisterPackageInstallationProgressChanged(monitor, context, &OnProgress, &token);
//   ... dispatch the queue's completions; OnProgress reads GetPackageInstallationProgress ...
//   ClosePackageInstallationMonitor(monitor);
//
// This machine has no package service: the stand-in keeps the process's
// package in memory and the tests (package_installation_control.h) say what
// is left to install and when bytes arrive. By default the process runs
// from a package with nothing left to install.
namespace platform::gdk {

// A buffer of this size holds any package identifier and its zero.
inline constexpr size_t kPackageIdentifierCapacity = 64;

enum class PackageChunkSelectorType : uint8_t { Language = 0, Tag = 1, Chunk = 2, Feature = 3 };

// Which chunks a monitor watches. The stand-in's packages know chunks by id
// only: a selector of another type selects nothing.
struct PackageChunkSelector {
  PackageChunkSelectorType type = PackageChunkSelectorType::Chunk;
  uint32_t chunkId = 0;
  // The language, tag or feature name of the other selector types.
  const char* name = nullptr;

  static constexpr PackageChunkSelector Chunk(uint32_t id) { return {PackageChunkSelectorType::Chunk, id, nullptr}; }
};

struct PackageInstallationProgress {
  uint64_t totalBytes = 0;
  uint64_t installedBytes = 0;
  // Every watched chunk is installed.
  bool completed = false;
};

struct PackageInstallationMonitor;
using PackageInstallationMonitorHandle = PackageInstallationMonitor*;
using PackageInstallationProgressCallback = void (*)(void* context, PackageInstallationMonitorHandle monitor);
using PackageRegistrationToken = uint64_t;

// Copies the identifier of the package the process runs from, with its
// zero. kNotFound when the process runs from no package, kBufferTooSmall
// when the buffer cannot hold it, kInvalidArgument for a null buffer.
Result GetCurrentProcessPackageIdentifier(size_t bufferSize, char* buffer);

// A monitor of the selected chunks of a package, posting to `queue`
// (which it keeps a reference to until it is closed). Success with a null
// monitor means the selected chunks have nothing left to install.
// kNotFound for a package that is not the process's, kInvalidArgument for
// null arguments or no selectors; `monitor` is null on every failure.
Result CreatePackageInstallationMonitor(const char* packageIdentifier, uint32_t selectorCount,
                                        const PackageChunkSelector* selectors, uint32_t minimumUpdateIntervalMs,
                                        TaskQueueHandle queue, PackageInstallationMonitorHandle* monitor);

// The watched chunks' bytes now (all zero for a null monitor).
void GetPackageInstallationProgress(PackageInstallationMonitorHandle monitor, PackageInstallationProgress* progress);

// Calls `callback(context, monitor)` on the queue's completion port whenever
// the watched chunks' progress changes, until the monitor is closed.
Result RegisterPackageInstallationProgressChanged(PackageInstallationMonitorHandle monitor, void* context,
                                                  PackageInstallationProgressCallback callback,
                                                  PackageRegistrationToken* token);

// Ends the monitor and its registrations: callbacks it posted that have not
// run yet are dropped. Null is ignored.
void ClosePackageInstallationMonitor(PackageInstallationMonitorHandle monitor);

}  // namespace platform::gdk
