#pragma once

#include <cstdint>

#include "engine/core/jobs/job.h"

class paJobPool;
class paScope;

// The job that decodes one Zstandard frame: input 0 = {compressed size,
// frame}; input 1 = {size, address of a 32-bit atomic counter, or null};
// output 0 = {size, destination}. The frame is decoded into a 256 KiB block
// of the job's scope and output-size bytes of it are copied out; a non-null
// counter has the number of decoded bytes taken off it. Bytes the frame did
// not produce (a short or corrupt frame) are written as zeros, never as
// whatever the scratch block held.
void paBlobDecompression_job_(paScope* scope, paJob* job, paJobSlot* inputs, uint32_t inputCount, paJobSlot* outputs,
                              uint32_t outputCount);
extern const paJobDescriptor g_paBlobDecompressionJobDescriptor;

// One page of a memory pack's page table.
struct paMemPackPageEntry {
  // From the start of the compressed data.
  int32_t offset;
  int32_t compressedSize;
  // 32 KiB for every page but the last.
  int32_t size;
};

static_assert(sizeof(paMemPackPageEntry) == 12, "three int32 fields");

// A buffer that holds, or is receiving from a decompression job, one page of
// a memory pack. Empty (no page, no job), receiving (page, job) or holding
// (page, no job).
class paMemPackPage {
 public:
  static constexpr int32_t kPageBytes = 0x8000;
  static constexpr uint32_t kDecodeBlockBytes = 0x40000;

  // Empty: the page field is null, which no real page address matches.
  explicit paMemPackPage(paJobPool* pool) : m_pool(pool) {}
  // Waits for a job in flight, so that no job writes into a freed buffer.
  ~paMemPackPage() { Wait(); }
  paMemPackPage(const paMemPackPage&) = delete;
  paMemPackPage& operator=(const paMemPackPage&) = delete;

  // Starts decompressing the page at `page` into the buffer; false when the
  // buffer already holds or is receiving that page. A job still in flight
  // for another page is waited for and given back first.
  bool Request(const void* page, int32_t size, int32_t compressedSize);
  // Waits for the job in flight, gives it back to the pool and clears it;
  // nothing when there is none.
  void Wait();

  const uint8_t* GetData() const { return m_data; }
  const void* GetPage() const { return m_page; }
  paJob* GetJob() const { return m_job; }
  // How many decompressions the buffer has started.
  int32_t GetDecodeCount() const { return m_decodeCount; }

 private:
  paJob* m_job = nullptr;
  paJobPool* m_pool;
  int32_t m_inputSlot = -1;
  int32_t m_outputSlot = -1;
  uint8_t m_data[kPageBytes];
  const void* m_page = nullptr;
  int32_t m_decodeCount = 0;
};

// Reads a memory pack's stream, which is cut into 32 KiB pages each stored
// compressed, through two page buffers: while the caller copies from one,
// the next page decompresses into the other. One thread reads through a
// reader at a time. The reader owns none of what it is given.
class paMemPackReader {
 public:
  paMemPackReader(const uint8_t* compressedData, const paMemPackPageEntry* pageTable, int32_t pageCount,
                  paMemPackPage* first, paMemPackPage* second);

  // Copies `count` bytes of the stream from `fileStart + position` to
  // `destination` and answers how many were copied: `count`, or fewer when
  // the stream ends first (nothing past the end is read). A negative
  // offset or count answers 0.
  int32_t Read(int32_t fileStart, int32_t position, void* destination, int32_t count);

  int32_t GetCurrentBuffer() const { return m_currentBuffer; }
  paMemPackPage* GetPageBuffer(int32_t index) const { return m_pageBuffers[index]; }
  // The address in the compressed data of page `index`.
  const void* GetPageAddress(int32_t index) const { return m_compressedData + m_pageTable[index].offset; }

 private:
  void RequestPage(paMemPackPage* buffer, int32_t index);

  const uint8_t* m_compressedData;
  const paMemPackPageEntry* m_pageTable;
  int32_t m_pageCount;
  int32_t m_currentBuffer = 0;
  paMemPackPage* m_pageBuffers[2];
};
