#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/assets/blobs/blob_decompressor.h"
#include "engine/assets/blobs/blob_location.h"
#include "engine/assets/blobs/blob_read_request.h"
#include "platform/windows/event.h"

class CFile;
class paBlobIndex;
class paJobPool;
class paThread;

// The "Blob Read" thread and its 1024 request slots. Requests wait in two
// lists, priority before normal, first in first out within each; the thread
// reads raw parts itself and hands piece streams to the decompressor, whose
// jobs finish them on the workers.
class paBlobReader {
 public:
  static constexpr int32_t kSlotCount = 1024;
  static constexpr int32_t kHandleShift = 10;
  static constexpr int32_t kIndexMask = kSlotCount - 1;
  static constexpr int32_t kStackBytes = 0x10000;

  // Makes the slots and the decompressor, then starts the thread.
  paBlobReader(paBlobIndex* index, paJobPool* pool, bool hashedNames);
  // Ends the thread, waits for every piece job, frees every slot.
  ~paBlobReader();
  paBlobReader(const paBlobReader&) = delete;
  paBlobReader& operator=(const paBlobReader&) = delete;

  // A free slot stamped with a new handle; none left stops the program.
  paBlobReadSlot* AllocRequestSlot();
  // Frees the slot's owned buffers, clears it and puts it back.
  void FreeRequestSlot(paBlobReadSlot* slot);
  // Queues a filled slot and wakes the thread; false once stopping, when
  // the slot has been freed instead.
  [[nodiscard]] bool QueueRequestSlot(paBlobReadSlot* slot, bool priority);
  // Drops every queued request; from now on polls answer 2 and new
  // requests are refused. A read in flight finishes into its slot.
  void Stop();
  bool IsStopping() const { return m_stopping.load(std::memory_order_acquire); }

  int32_t Poll(paBlobReadRequest& request);

  paBlobReadSlot& GetSlot(int32_t index) { return m_slots[index & kIndexMask]; }
  const paBlobDecompressor& GetDecompressor() const { return m_decompressor; }
  int32_t GetFreeSlotCount();
  // The serial the next handle is made from (tests start it near the wrap).
  void SetSerial(uint32_t serial) { m_serial.store(serial, std::memory_order_relaxed); }

  // Reads a compressed part of stored size `storedSize` from `fileOffset`,
  // cutting it into pieces whose output goes to `destination`
  // (`outputSize` bytes). A part that cannot be delivered in full marks
  // the slot failed and still takes its whole output off the outstanding
  // count, once the jobs already queued have finished.
  void ReadCompressed(CFile* file, paBlobReadSlot* slot, uint8_t* destination, uint32_t storedSize,
                      uint32_t outputSize, uint64_t fileOffset);

 private:
  // A first-in first-out list of queued slots.
  struct SlotList {
    paBlobReadSlot** entries = nullptr;
    int32_t head = 0;
    int32_t count = 0;
  };

  static void ThreadEntry(void* reader);
  void Run();
  paBlobReadSlot* TakeNext();
  void Serve(paBlobReadSlot* slot);
  void ReadPart(CFile* file, paBlobReadSlot* slot, uint8_t* destination, uint32_t capacity, uint32_t storedSize,
                uint32_t size, uint64_t fileOffset);
  // Marks the slot failed, then takes `undelivered` off its count.
  static void Fail(paBlobReadSlot* slot, uint32_t undelivered);
  static void ReportFailure(const paBlobReadSlot& slot);

  paBlobReadSlot* m_slots;
  paBlobIndex* m_index;
  paThread* m_thread = nullptr;
  std::mutex m_queueMutex;
  platform::EventHandle m_wake;
  std::mutex m_freeMutex;
  int32_t* m_freeStack;
  int32_t m_freeCount = 0;
  std::atomic<uint32_t> m_serial{0};
  SlotList m_priority;
  SlotList m_normal;
  paBlobDecompressor m_decompressor;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_stopping{false};
  bool m_hashedNames;
};
