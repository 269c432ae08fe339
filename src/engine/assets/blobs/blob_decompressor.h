#pragma once

#include <atomic>
#include <cstdint>

#include "engine/assets/blobs/blob_location.h"

class paJobPool;
struct paJob;
struct paBlobReadSlot;

// Cuts the piece streams of compressed blob parts, read by the "Blob Read"
// thread into two 1 MiB staging buffers, into pieces: stored pieces are
// copied here, compressed ones become one job each that decodes straight
// into the destination. A staging buffer is refilled only after the fence
// behind its pieces' jobs has passed. Used by the reader thread alone.
class paBlobDecompressor {
 public:
  static constexpr int32_t kRingCapacity = 2304;

  // Takes two job tags of the pool's queue, one per staging buffer.
  explicit paBlobDecompressor(paJobPool* pool);
  // WaitAll when it has not been called.
  ~paBlobDecompressor();
  paBlobDecompressor(const paBlobDecompressor&) = delete;
  paBlobDecompressor& operator=(const paBlobDecompressor&) = delete;

  // Where the next read goes and how much room is there (never 0).
  uint8_t* GetFillArea() { return m_staging[m_current] + m_fill[m_current]; }
  int32_t GetRoom() const { return kBlobStagingBytes - m_fill[m_current]; }
  // Bytes read but not yet cut into pieces.
  int32_t GetUnconsumed() const { return m_fill[m_current] - m_start[m_current]; }

  // Takes `bytes` just read into the fill area and dispatches every whole
  // piece: the output bytes handled (pieces copied or queued), written
  // from `destination` on, at most `remaining`. A piece that cannot be
  // sound (length below 4 or above a staging buffer, more output than
  // `remaining`, a stored payload longer than its output) sets `*bad`,
  // and the unconsumed bytes are dropped.
  uint32_t Consume(paBlobReadSlot* slot, int32_t bytes, uint8_t* destination, uint32_t remaining, bool* bad);
  // Forgets the unconsumed bytes (a part that failed).
  void DropUnconsumed() { m_start[m_current] = m_fill[m_current]; }

  // Waits for every queued job and the pending fences, then gives both tags
  // back. Harmless when repeated.
  void WaitAll();

  // Piece jobs queued since construction (stored pieces make none).
  int64_t GetPieceJobCount() const { return m_pieceJobs.load(std::memory_order_relaxed); }

 private:
  void PushPieceJob(paBlobReadSlot* slot, const uint8_t* payload, uint32_t payloadBytes, uint8_t* destination,
                    uint32_t outputBytes);
  void SwitchBuffers();

  paJobPool* m_pool;
  uint8_t* m_staging[2] = {};
  int32_t m_fill[2] = {};
  int32_t m_start[2] = {};
  int32_t m_tag[2] = {};
  paJob* m_notify[2] = {};
  int32_t m_current = 0;
  paJob** m_ring = nullptr;
  int32_t m_ringHead = 0;
  int32_t m_ringCount = 0;
  bool m_waitedAll = false;
  std::atomic<int64_t> m_pieceJobs{0};
};
