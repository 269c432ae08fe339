#pragma once

#include <cstdint>

// What the package stand-in (package_installation.h) answers, set by tests.
// Every setting holds until the next Reset.
namespace platform::gdk::package_control {

// Back to the default: a packaged process with nothing left to install, no
// failures, no monitors counted.
void Reset();

// The process runs from no package: the identifier is not found.
void SetUnpackaged();

// A chunk still being installed: `totalBytes` of which none are on disk.
void AddPendingChunk(uint32_t chunkId, uint64_t totalBytes);

// `bytes` more of the chunk arrive (held to its total). Every open monitor
// watching the chunk posts its registered callbacks to its queue.
void InstallBytes(uint32_t chunkId, uint64_t bytes);

// Monitors report `completed` false even when every byte is on disk, as the
// platform does for a moment after the last byte; false lets it through.
// Changing it posts the callbacks like InstallBytes.
void HoldCompletion(bool hold);

// The next monitor creation fails with kFailed.
void FailNextMonitorCreation();
// The next progress registration fails with kFailed.
void FailNextRegistration();

// Monitors made and not yet closed, for tests of the callers' clean-up.
int32_t OpenMonitorCount();
// The minimum update interval the last monitor was made with.
uint32_t LastMonitorUpdateInterval();

}  // namespace platform::gdk::package_control
