#include "engine/assets/blobs/blob_decompressor.h"

#include <cstring>

#include "engine/assets/blobs/blob_read_request.h"
#include "engine/core/fatal_error.h"
#include "engine/core/io/blob_decompression_job.h"
#include "engine/core/jobs/job_manager.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/malloc/heap.h"

namespace {

uint32_t ReadU32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

paBlobDecompressor::paBlobDecompressor(paJobPool* pool) : m_pool(pool) {
  paJobQueue* queue = pool->GetQueue();
  if (!queue) paFatalStop();
  for (int32_t i = 0; i < 2; ++i) {
    m_staging[i] = static_cast<uint8_t*>(paAllocAligned(kBlobStagingBytes, 64));
    m_tag[i] = paJobManager::AllocateTag(*queue);
  }
  m_ring = static_cast<paJob**>(paAlloc(sizeof(paJob*) * kRingCapacity));
  if (!m_staging[0] || !m_staging[1] || !m_ring) paFatalStop();
}

paBlobDecompressor::~paBlobDecompressor() {
  WaitAll();
  paHeap::Free(m_ring);
  paHeap::Free(m_staging[0]);
  paHeap::Free(m_staging[1]);
}

void paBlobDecompressor::PushPieceJob(paBlobReadSlot* slot, const uint8_t* payload, uint32_t payloadBytes,
                                      uint8_t* destination, uint32_t outputBytes) {
  paJob* job = m_pool->AllocJob("piece job");
  job->BindDescriptor(g_paBlobDecompressionJobDescriptor);
  job->AddInput(payload, payloadBytes);
  job->AddInput(&slot->outstanding, sizeof(int32_t));
  job->AddInput(&slot->failed, sizeof(int32_t));
  job->AddOutput(destination, outputBytes);
  m_pieceJobs.fetch_add(1, std::memory_order_relaxed);
  m_pool->GetManager()->PushJob(*m_pool->GetQueue(), job, m_tag[m_current]);

  if (m_ringCount == kRingCapacity) {
    // Make room: the oldest job, then every following one already done.
    do {
      m_pool->WaitAndFreeJob(m_ring[m_ringHead]);
      m_ringHead = (m_ringHead + 1) % kRingCapacity;
      --m_ringCount;
    } while (m_ringCount > 0 && m_ring[m_ringHead]->IsDone());
  }
  m_ring[(m_ringHead + m_ringCount) % kRingCapacity] = job;
  ++m_ringCount;
}

uint32_t paBlobDecompressor::Consume(paBlobReadSlot* slot, int32_t bytes, uint8_t* destination, uint32_t remaining,
                                     bool* bad) {
  const int32_t c = m_current;
  uint8_t* staging = m_staging[c];
  m_fill[c] += bytes;
  int32_t at = m_start[c];
  uint32_t handled = 0;
  *bad = false;

  while (m_fill[c] - at >= kBlobPieceLengthBytes) {
    const uint32_t length = ReadU32(staging + at);
    if (length < static_cast<uint32_t>(kBlobPieceLengthBytes) || length > static_cast<uint32_t>(kBlobStagingBytes)) {
      *bad = true;
      break;
    }
    // The rest of the piece comes with the next read.
    if (static_cast<uint32_t>(m_fill[c] - at) < length) break;
    // A piece after the part's output is complete: the stream runs on.
    if (remaining == 0) {
      *bad = true;
      break;
    }
    const uint32_t out = remaining < static_cast<uint32_t>(kBlobPieceOutputBytes)
                             ? remaining
                             : static_cast<uint32_t>(kBlobPieceOutputBytes);
    const uint32_t payloadBytes = length - kBlobPieceLengthBytes;
    const uint8_t* payload = staging + at + kBlobPieceLengthBytes;
    if (payloadBytes < out) {
      PushPieceJob(slot, payload, payloadBytes, destination, out);
    } else if (payloadBytes == out) {
      memcpy(destination, payload, out);
      slot->outstanding.fetch_sub(static_cast<int32_t>(out), std::memory_order_acq_rel);
    } else {
      // A stored piece longer than the output it may give.
      *bad = true;
      break;
    }
    at += static_cast<int32_t>(length);
    destination += out;
    remaining -= out;
    handled += out;
  }
  m_start[c] = *bad ? m_fill[c] : at;

  if (m_fill[c] == kBlobStagingBytes) SwitchBuffers();
  return handled;
}

void paBlobDecompressor::SwitchBuffers() {
  const int32_t c = m_current;
  const int32_t o = 1 - c;
  paJobManager* manager = m_pool->GetManager();
  paJobQueue* queue = m_pool->GetQueue();
  manager->PushReleaseTag(*queue, 1u << m_tag[c]);
  m_notify[c] = manager->PushNotifyJob(*queue, m_tag[c], "paBlobDecompressor - NotifyJob");
  // Every piece job that read buffer o has finished once its notify job has.
  if (m_notify[o]) {
    m_pool->WaitAndFreeJob(m_notify[o]);
    m_notify[o] = nullptr;
  }
  const int32_t tail = m_fill[c] - m_start[c];
  if (tail > 0) memcpy(m_staging[o], m_staging[c] + m_start[c], static_cast<size_t>(tail));
  m_fill[o] = tail;
  m_start[o] = 0;
  m_current = o;
}

void paBlobDecompressor::WaitAll() {
  if (m_waitedAll) return;
  m_waitedAll = true;
  while (m_ringCount > 0) {
    m_pool->WaitAndFreeJob(m_ring[m_ringHead]);
    m_ringHead = (m_ringHead + 1) % kRingCapacity;
    --m_ringCount;
  }
  for (paJob*& notify : m_notify) {
    if (notify) m_pool->WaitAndFreeJob(notify);
    notify = nullptr;
  }
  paJobQueue* queue = m_pool->GetQueue();
  for (int32_t& tag : m_tag) {
    if (queue && tag > 0) queue->tagSlots[tag - 1].value.store(0, std::memory_order_release);
    tag = 0;
  }
}
