#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/bytes/data_buffer.h"
#include "engine/core/bytes/data_buffer_aligned.h"

class paBlobManager;
class paBlobReader;

// One read in flight. Free (handle 0, index on the free stack), queued
// (outstanding -1), reading (outstanding above 0), delivered (outstanding
// 0, still stamped); the Poll that takes its buffers frees it again.
struct paBlobReadSlot {
  static constexpr int32_t kNameBytes = 260;

  paDataBuffer part1;
  paDataBufferAligned part2;
  // Raw parts only: the first byte to read, from the part's start.
  uint64_t windowOffset = 0;
  // (serial << 10) | slot index; 0 while free.
  std::atomic<int32_t> handle{0};
  // Raw parts only: bytes to read; 0 or less reads the whole part.
  int32_t windowLength = 0;
  // Of a part-2 buffer the reader allocates; 0 means 16.
  int32_t alignment = 0;
  // -1 while queued; when the read starts, the parts' bytes plus one, the
  // reader's hold until it has checked both parts; then only lowered (by
  // the reader and the piece jobs). 0 is delivery.
  std::atomic<int32_t> outstanding{-1};
  // Set before the outstanding count moves when any part could not be
  // delivered: damaged or short data, a window or buffer too small.
  std::atomic<int32_t> failed{0};
  char fileName[kNameBytes] = {};
};

// The caller's handle on a read. Poll until it answers 1 (the buffers are
// then the caller's) or 2 (no request, the reader stopping, or a failed
// read: HasFailed() tells).
//
//   paBlobReadRequest request;
//   blobs.RequestRead(request, "models/racket.mdl", 0, false);
//   while (request.Poll() == 0) { ... other work ... }
//   if (!request.HasFailed()) Use(request.GetPart1(), request.GetPart2());
class paBlobReadRequest {
 public:
  paBlobReadRequest() = default;
  paBlobReadRequest(const paBlobReadRequest&) = delete;
  paBlobReadRequest& operator=(const paBlobReadRequest&) = delete;

  // 0 in flight, 1 delivered (and on every later call), 2 no request, the
  // reader stopping, or the read failed.
  int32_t Poll();
  // Whether the read failed; its owned buffers were freed and the blob's
  // name reported.
  bool HasFailed() const { return m_failed; }
  int32_t GetHandle() const { return m_handle; }
  paDataBuffer& GetPart1() { return m_part1; }
  paDataBufferAligned& GetPart2() { return m_part2; }

 private:
  friend class paBlobManager;
  friend class paBlobReader;

  paDataBufferAligned m_part2;
  paDataBuffer m_part1;
  paBlobManager* m_manager = nullptr;
  int32_t m_handle = 0;
  bool m_failed = false;
};
