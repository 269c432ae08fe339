#pragma once

#include <cstdint>

#include "engine/core/io/blob_decompression_job.h"
#include "engine/core/jobs/job.h"
#include "engine/core/text/fixed_string.h"

class paJobPool;
class paScope;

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
  // Waits, then forgets which page the buffer holds, so that the next
  // request decodes even at the same address (a new pack may lie where an
  // old one was).
  void Forget() {
    Wait();
    m_page = nullptr;
  }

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

// What checking a memory pack found: accepted, or refused with a reason that
// names the pack.
struct paMemPackCheck {
  bool accepted = false;
  paFixedString reason;
};

// Reads a memory pack's stream, which is cut into 32 KiB pages each stored
// compressed, through two page buffers: while the caller copies from one,
// the next page decompresses into the other. One thread reads through a
// reader at a time. The reader owns none of what it is given.
class paMemPackReader {
 public:
  // An empty reader: every read answers 0 until a pack is opened.
  paMemPackReader(paMemPackPage* first, paMemPackPage* second) : m_pageBuffers{first, second} {}

  // Whether a pack's page table fits its compressed data: a count of pages
  // that is not negative; every page inside the `compressedSize` bytes of
  // compressed data, after the page before it, not empty; every page's
  // stream length 32 KiB but the last, which holds 1 to 32 KiB. The table
  // must hold `pageCount` entries. Pack data comes from files, so anything
  // else is refused, never read.
  static paMemPackCheck Check(const char* name, const uint8_t* compressedData, uint32_t compressedSize,
                              const paMemPackPageEntry* pageTable, int32_t pageCount);

  // Checks the pack and, when it is accepted, reads from it from now on. A
  // refused pack leaves the reader empty; the answer says why, by the
  // pack's name.
  paMemPackCheck Open(const char* name, const uint8_t* compressedData, uint32_t compressedSize,
                      const paMemPackPageEntry* pageTable, int32_t pageCount);

  // Copies `count` bytes of the stream from `fileStart + position` to
  // `destination` and answers how many were copied: `count`, or fewer when
  // the stream ends first (nothing past the end is read). A negative
  // offset or count answers 0.
  int32_t Read(int32_t fileStart, int32_t position, void* destination, int32_t count);

  int32_t GetPageCount() const { return m_pageCount; }
  int32_t GetCurrentBuffer() const { return m_currentBuffer; }
  paMemPackPage* GetPageBuffer(int32_t index) const { return m_pageBuffers[index]; }
  // The address in the compressed data of page `index` (below the page count).
  const void* GetPageAddress(int32_t index) const { return m_compressedData + m_pageTable[index].offset; }

 private:
  void RequestPage(paMemPackPage* buffer, int32_t index);

  const uint8_t* m_compressedData = nullptr;
  const paMemPackPageEntry* m_pageTable = nullptr;
  int32_t m_pageCount = 0;
  int32_t m_currentBuffer = 0;
  paMemPackPage* m_pageBuffers[2];
};
