#include "engine/assets/blobs/blob_reader.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

#include "engine/assets/blobs/blob_index.h"
#include "engine/core/fatal_error.h"
#include "engine/core/io/file_system.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/runtime/thread.h"

namespace {

// Reads `bytes` at `offset`, seeking only when the file is elsewhere. Short
// reads are retried after a yield; a read that returns nothing means the
// stored file ends early (or cannot be read), which would otherwise be
// retried for ever: false.
bool ReadRange(CFile* file, uint64_t offset, uint8_t* destination, uint32_t bytes) {
  if (!file->Seek(kSeekBegin, static_cast<int64_t>(offset))) return false;
  uint32_t got = 0;
  while (got < bytes) {
    const uint32_t ask = bytes - got < 0x40000000u ? bytes - got : 0x40000000u;
    const int32_t read = file->Read(destination + got, static_cast<int32_t>(ask));
    if (read <= 0) return false;
    got += static_cast<uint32_t>(read);
    if (got < bytes) std::this_thread::yield();
  }
  return true;
}

}  // namespace

paBlobReader::paBlobReader(paBlobIndex* index, paJobPool* pool, bool hashedNames)
    : m_index(index), m_decompressor(pool), m_hashedNames(hashedNames) {
  m_slots = static_cast<paBlobReadSlot*>(paAllocAligned(sizeof(paBlobReadSlot) * kSlotCount, 16));
  m_freeStack = static_cast<int32_t*>(paAlloc(sizeof(int32_t) * kSlotCount));
  m_priority.entries = static_cast<paBlobReadSlot**>(paAlloc(sizeof(paBlobReadSlot*) * kSlotCount));
  m_normal.entries = static_cast<paBlobReadSlot**>(paAlloc(sizeof(paBlobReadSlot*) * kSlotCount));
  if (!m_slots || !m_freeStack || !m_priority.entries || !m_normal.entries) paFatalStop();
  for (int32_t i = 0; i < kSlotCount; ++i) new (&m_slots[i]) paBlobReadSlot();
  // Pushed 0 to 1023: the first request gets slot 1023, and a freed slot is
  // the next one reused.
  for (int32_t i = 0; i < kSlotCount; ++i) m_freeStack[m_freeCount++] = i;
  m_wake = platform::CreateEvent(false, false);
  m_running.store(true, std::memory_order_release);
  m_thread = new paThread(&ThreadEntry, "Blob Read", kStackBytes, this);
  if (m_thread->Start() != 1) paFatalStop();
}

paBlobReader::~paBlobReader() {
  m_running.store(false, std::memory_order_release);
  platform::SetEvent(m_wake);
  m_thread->Join();
  delete m_thread;
  m_decompressor.WaitAll();
  platform::CloseEvent(m_wake);
  for (int32_t i = 0; i < kSlotCount; ++i) m_slots[i].~paBlobReadSlot();
  paHeap::Free(m_slots);
  paHeap::Free(m_freeStack);
  paHeap::Free(m_priority.entries);
  paHeap::Free(m_normal.entries);
}

paBlobReadSlot* paBlobReader::AllocRequestSlot() {
  int32_t index;
  {
    std::lock_guard<std::mutex> lock(m_freeMutex);
    if (m_freeCount == 0) paFatalStop();
    index = m_freeStack[--m_freeCount];
  }
  // Handle 0 means "no request": the serial whose handle would be 0 (slot 0
  // after the 32-bit wrap) is skipped.
  int32_t handle;
  do {
    const uint32_t serial = m_serial.fetch_add(1, std::memory_order_relaxed) + 1;
    handle = static_cast<int32_t>((serial << kHandleShift) | static_cast<uint32_t>(index));
  } while (handle == 0);
  paBlobReadSlot* slot = &m_slots[index];
  slot->handle.store(handle, std::memory_order_release);
  return slot;
}

void paBlobReader::FreeRequestSlot(paBlobReadSlot* slot) {
  slot->part1.Clear();
  slot->part2.Free();
  slot->windowOffset = 0;
  slot->windowLength = 0;
  slot->alignment = 0;
  slot->outstanding.store(-1, std::memory_order_relaxed);
  slot->failed.store(0, std::memory_order_relaxed);
  memset(slot->fileName, 0, sizeof(slot->fileName));
  slot->handle.store(0, std::memory_order_release);
  std::lock_guard<std::mutex> lock(m_freeMutex);
  m_freeStack[m_freeCount++] = static_cast<int32_t>(slot - m_slots);
}

int32_t paBlobReader::GetFreeSlotCount() {
  std::lock_guard<std::mutex> lock(m_freeMutex);
  return m_freeCount;
}

bool paBlobReader::QueueRequestSlot(paBlobReadSlot* slot, bool priority) {
  {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (!IsStopping()) {
      SlotList& list = priority ? m_priority : m_normal;
      list.entries[(list.head + list.count) % kSlotCount] = slot;
      ++list.count;
      slot = nullptr;
    }
  }
  if (slot) {
    FreeRequestSlot(slot);
    return false;
  }
  platform::SetEvent(m_wake);
  return true;
}

void paBlobReader::Stop() {
  std::lock_guard<std::mutex> lock(m_queueMutex);
  m_stopping.store(true, std::memory_order_release);
  for (SlotList* list : {&m_priority, &m_normal}) {
    for (int32_t i = 0; i < list->count; ++i) FreeRequestSlot(list->entries[(list->head + i) % kSlotCount]);
    list->head = 0;
    list->count = 0;
  }
}

void paBlobReader::ReportFailure(const paBlobReadSlot& slot) {
  fprintf(stderr, "Warning: blob read failed, damaged or short data: %s\n", slot.fileName);
  fflush(stderr);
}

int32_t paBlobReader::Poll(paBlobReadRequest& request) {
  const int32_t handle = request.m_handle;
  if (handle == 0) return 2;
  paBlobReadSlot& slot = GetSlot(handle);
  if (slot.handle.load(std::memory_order_acquire) == handle &&
      slot.outstanding.load(std::memory_order_acquire) == 0) {
    if (slot.failed.load(std::memory_order_acquire)) {
      // Nothing half-written is handed out: owned buffers go with the slot,
      // the caller's own stay untouched.
      ReportFailure(slot);
      FreeRequestSlot(&slot);
      request.m_failed = true;
      request.m_handle = 0;
      return 2;
    }
    request.m_part1.MoveAssign(slot.part1);
    request.m_part2.MoveAssign(slot.part2);
    FreeRequestSlot(&slot);
  }
  if (IsStopping()) return 2;
  return slot.handle.load(std::memory_order_acquire) != handle ? 1 : 0;
}

void paBlobReader::ThreadEntry(void* reader) { static_cast<paBlobReader*>(reader)->Run(); }

paBlobReadSlot* paBlobReader::TakeNext() {
  std::lock_guard<std::mutex> lock(m_queueMutex);
  SlotList& list = m_priority.count > 0 ? m_priority : m_normal;
  if (list.count == 0) return nullptr;
  paBlobReadSlot* slot = list.entries[list.head];
  list.head = (list.head + 1) % kSlotCount;
  --list.count;
  return slot;
}

void paBlobReader::Run() {
  while (m_running.load(std::memory_order_acquire)) {
    bool empty;
    {
      std::lock_guard<std::mutex> lock(m_queueMutex);
      empty = m_priority.count == 0 && m_normal.count == 0;
    }
    if (empty) platform::WaitForEvent(m_wake, platform::kInfinite);
    if (paBlobReadSlot* slot = TakeNext()) Serve(slot);
  }
}

void paBlobReader::Fail(paBlobReadSlot* slot, uint32_t undelivered) {
  slot->failed.store(1, std::memory_order_release);
  if (undelivered != 0) slot->outstanding.fetch_sub(static_cast<int32_t>(undelivered), std::memory_order_acq_rel);
}

void paBlobReader::Serve(paBlobReadSlot* slot) {
  paBlobLocation location{};
  CFile* file = m_index->Open(slot->fileName, &location);
  const uint64_t total = static_cast<uint64_t>(location.size1) + location.size2;
  // One more than the parts' bytes: the reader's own hold, given up only
  // once it has read and checked both parts, so that the count cannot
  // reach 0 (delivery) before a fault found after the last byte (a stream
  // that runs on) has marked the slot failed.
  bool sound = total < static_cast<uint64_t>(INT32_MAX);
  if (sound && slot->part1.GetSize() == 0 && slot->part2.GetSize() == 0) {
    if (location.size1 != 0) sound = slot->part1.TryAllocate(location.size1);
    if (sound && location.size2 != 0) {
      sound = paDataBufferAligned::IsValidAlignment(static_cast<uint32_t>(slot->alignment)) &&
              slot->part2.Resize(location.size2, static_cast<uint32_t>(slot->alignment));
    }
  }
  if (!sound) {
    // Sizes the count cannot hold, or buffers that cannot be had: nothing
    // is read.
    slot->failed.store(1, std::memory_order_release);
    slot->outstanding.store(0, std::memory_order_release);
    static_cast<void>(file->Close());
    return;
  }
  slot->outstanding.store(static_cast<int32_t>(total) + 1, std::memory_order_release);
  const uint64_t header = m_hashedNames ? 0 : kPlainBlobHeaderBytes;
  ReadPart(file, slot, slot->part1.GetData(), slot->part1.GetSize(), location.storedSize1, location.size1, header);
  ReadPart(file, slot, slot->part2.GetData(), slot->part2.GetSize(), location.storedSize2, location.size2,
           header + location.storedSize1);
  static_cast<void>(file->Close());
  slot->outstanding.fetch_sub(1, std::memory_order_acq_rel);
}

void paBlobReader::ReadPart(CFile* file, paBlobReadSlot* slot, uint8_t* destination, uint32_t capacity,
                            uint32_t storedSize, uint32_t size, uint64_t fileOffset) {
  if (size == 0) return;
  if (storedSize != size) {
    if (capacity < size || !destination) return Fail(slot, size);
    ReadCompressed(file, slot, destination, storedSize, size, fileOffset);
    return;
  }
  uint64_t from = fileOffset;
  uint32_t length = size;
  if (slot->windowLength > 0) {
    // The window must lie inside the part.
    if (slot->windowOffset > size || static_cast<uint64_t>(slot->windowLength) > size - slot->windowOffset) {
      return Fail(slot, size);
    }
    from += slot->windowOffset;
    length = static_cast<uint32_t>(slot->windowLength);
  }
  if (capacity < length || !destination || !ReadRange(file, from, destination, length)) return Fail(slot, size);
  slot->outstanding.fetch_sub(static_cast<int32_t>(size), std::memory_order_acq_rel);
}

void paBlobReader::ReadCompressed(CFile* file, paBlobReadSlot* slot, uint8_t* destination, uint32_t storedSize,
                                  uint32_t outputSize, uint64_t fileOffset) {
  uint32_t sum = 0;
  uint32_t remaining = outputSize;
  bool bad = false;
  while (sum < storedSize && !bad) {
    const uint32_t room = static_cast<uint32_t>(m_decompressor.GetRoom());
    const uint32_t chunk = storedSize - sum < room ? storedSize - sum : room;
    if (!ReadRange(file, fileOffset + sum, m_decompressor.GetFillArea(), chunk)) {
      bad = true;
      break;
    }
    const uint32_t handled = m_decompressor.Consume(slot, static_cast<int32_t>(chunk), destination, remaining, &bad);
    sum += chunk;
    remaining -= handled;
    destination += handled;
  }
  // The stream must end exactly with the part's output: bytes left over
  // are a piece cut short or one too many.
  if (!bad && (remaining != 0 || m_decompressor.GetUnconsumed() != 0)) bad = true;
  if (bad) {
    m_decompressor.DropUnconsumed();
    // Pieces already queued take their own output off the count.
    Fail(slot, remaining);
  }
}
