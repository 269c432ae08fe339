#pragma once

// The blob manager: finds blobs (read-only game data) by logical name through
// the index, and reads them asynchronously on the "Blob Read" thread, with
// compressed parts decompressed as jobs.
//
//   paBlobManager blobs(&blobFiles, /*hashedNames=*/true, &jobPool);
//   if (!blobs.AddBlobset("data-0.blobset.pc")) ...   // the index on disk
//   paBlobReadRequest request;
//   blobs.RequestRead(request, "models/racket.mdl", /*alignment=*/0, /*priority=*/false);
//   while (request.Poll() == 0) { ... }
//   // 1: request.GetPart1() and GetPart2() are the caller's now;
//   // 2: no request, the reader stopping, or request.HasFailed().
//
// Script face: "CBlobManager" with "addBlobset"(name) -> bool, and
// "setReadDelay"(number), "logReadTimes"(boolean), "printLoadedBlobs"(),
// which take their arguments and do nothing.

#include <cstdint>
#include <memory>

#include "engine/assets/blobs/blob_index.h"
#include "engine/assets/blobs/blob_read_request.h"
#include "engine/assets/blobs/blob_reader.h"

class CFileSystem;
class paJobPool;
struct paLuaClassRecord;

class paBlobManager {
 public:
  // `blobFiles` opens the stored files and blob sets below the data root;
  // it and the pool must outlive the manager.
  paBlobManager(CFileSystem* blobFiles, bool hashedNames, paJobPool* pool);
  // Ends the reader (and its thread and jobs) before the index.
  ~paBlobManager();
  paBlobManager(const paBlobManager&) = delete;
  paBlobManager& operator=(const paBlobManager&) = delete;

  // Loads a blob set into the index: false, with the index unchanged, when
  // the file is missing, short, not a blob set, or lists the hash 0.
  [[nodiscard]] bool AddBlobset(const char* name);

  // Asks for a shipped blob (a missing name stops the program); the reader
  // allocates both buffers, part 2 at `alignment` (0 means 16).
  paBlobReadRequest& RequestRead(paBlobReadRequest& out, const char* name, int32_t alignment, bool priority);
  // Reads into the caller's buffers, which must hold what is written
  // (else the request fails); a window (length above 0) reads only bytes
  // [offset, offset + length) of raw parts, to the buffer's start.
  paBlobReadRequest& RequestReadInto(paBlobReadRequest& out, const char* name, void* part1, uint32_t part1Size,
                                     void* part2, uint32_t part2Size, bool priority, int32_t windowLength,
                                     uint64_t windowOffset);
  // For callers that fill and queue slots themselves.
  paBlobReadSlot* AllocRequestSlot() { return m_reader->AllocRequestSlot(); }
  void FreeRequestSlot(paBlobReadSlot* slot) { m_reader->FreeRequestSlot(slot); }
  [[nodiscard]] bool QueueRequestSlot(paBlobReadSlot* slot, bool priority) {
    return m_reader->QueueRequestSlot(slot, priority);
  }
  // Engine shut-down: queued requests are dropped and polls answer 2.
  void Stop() { m_reader->Stop(); }

  paBlobIndex& GetIndex() { return m_index; }
  paBlobReader& GetReader() { return *m_reader; }
  CFileSystem* GetFileSystem() const { return m_blobFiles; }
  bool HasHashedNames() const { return m_hashedNames; }

 private:
  void Queue(paBlobReadRequest& out, paBlobReadSlot* slot, const char* name, bool priority);

  CFileSystem* m_blobFiles;
  std::unique_ptr<paBlobReader> m_reader;
  paBlobIndex m_index;
  CFileSystem* m_indexFiles;
  bool m_hashedNames;
};

namespace paLua {
// The class record of "CBlobManager".
paLuaClassRecord* GetBlobManagerRecord();
}  // namespace paLua
