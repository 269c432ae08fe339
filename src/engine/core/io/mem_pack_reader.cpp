#include "engine/core/io/mem_pack_reader.h"

#include <atomic>
#include <cstdarg>
#include <cstring>

#include "engine/core/fatal_error.h"
#include "engine/core/jobs/job_manager.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/runtime/scope.h"

bool paMemPackPage::Request(const void* page, int32_t size, int32_t compressedSize) {
  if (m_page == page) return false;
  Wait();
  m_page = page;

  m_job = m_pool->AllocJob("paMemPackPage");
  m_job->BindDescriptor(g_paBlobDecompressionJobDescriptor);
  m_inputSlot = m_job->AddInput(page, static_cast<uint32_t>(compressedSize));
  m_job->AddInput(nullptr, 0);
  m_outputSlot = m_job->AddOutput(m_data, static_cast<uint32_t>(size));
  ++m_decodeCount;

  paJobManager* manager = m_pool->GetManager();
  if (manager) manager->PushJob(*m_pool->GetQueue(), m_job, 0);
  return true;
}

void paMemPackPage::Wait() {
  if (!m_job) return;
  m_pool->WaitForJob(m_job);
  m_pool->WaitAndFreeJob(m_job);
  m_job = nullptr;
}

namespace {

paMemPackCheck Refuse(const char* name, const char* format, ...) __attribute__((format(printf, 2, 3)));

paMemPackCheck Refuse(const char* name, const char* format, ...) {
  paMemPackCheck check;
  check.reason.Format("memory pack \"%s\": ", name ? name : "");
  va_list arguments;
  va_start(arguments, format);
  check.reason.AppendFormatV(format, arguments);
  va_end(arguments);
  return check;
}

}  // namespace

paMemPackCheck paMemPackReader::Check(const char* name, const uint8_t* compressedData, uint32_t compressedSize,
                                      const paMemPackPageEntry* pageTable, int32_t pageCount) {
  if (pageCount < 0) return Refuse(name, "a page count of %d", pageCount);
  if (pageCount > 0 && (!pageTable || !compressedData)) {
    return Refuse(name, "%d pages but no page table or no data", pageCount);
  }
  int64_t previousEnd = 0;
  for (int32_t page = 0; page < pageCount; ++page) {
    const paMemPackPageEntry& entry = pageTable[page];
    const int64_t end = static_cast<int64_t>(entry.offset) + entry.compressedSize;
    if (entry.offset < previousEnd || entry.compressedSize <= 0 || end > compressedSize) {
      return Refuse(name,
                    "page %d (offset %d, %d bytes) lies outside the %u bytes of data or overlaps the page before it",
                    page, entry.offset, entry.compressedSize, compressedSize);
    }
    const bool last = page + 1 == pageCount;
    if (last ? entry.size <= 0 || entry.size > paMemPackPage::kPageBytes : entry.size != paMemPackPage::kPageBytes) {
      return Refuse(name, "page %d of %d claims %d stream bytes", page, pageCount, entry.size);
    }
    previousEnd = end;
  }
  paMemPackCheck check;
  check.accepted = true;
  return check;
}

paMemPackCheck paMemPackReader::Open(const char* name, const uint8_t* compressedData, uint32_t compressedSize,
                                     const paMemPackPageEntry* pageTable, int32_t pageCount) {
  paMemPackCheck check = Check(name, compressedData, compressedSize, pageTable, pageCount);
  // Whatever the answer, nothing of an earlier pack is read any more.
  m_pageBuffers[0]->Forget();
  m_pageBuffers[1]->Forget();
  m_compressedData = check.accepted ? compressedData : nullptr;
  m_pageTable = check.accepted ? pageTable : nullptr;
  m_pageCount = check.accepted ? pageCount : 0;
  m_currentBuffer = 0;
  return check;
}

void paMemPackReader::RequestPage(paMemPackPage* buffer, int32_t index) {
  const paMemPackPageEntry& entry = m_pageTable[index];
  buffer->Request(GetPageAddress(index), entry.size, entry.compressedSize);
}

int32_t paMemPackReader::Read(int32_t fileStart, int32_t position, void* destination, int32_t count) {
  if (count <= 0 || fileStart < 0 || position < 0) return 0;
  const int64_t start = static_cast<int64_t>(fileStart) + position;
  int64_t page = start / paMemPackPage::kPageBytes;
  int32_t offset = static_cast<int32_t>(start % paMemPackPage::kPageBytes);
  auto* out = static_cast<uint8_t*>(destination);
  int32_t copied = 0;

  while (copied < count && page < m_pageCount) {
    const auto index = static_cast<int32_t>(page);
    const int32_t size = m_pageTable[index].size;  // 1 to 32 KiB, as Check made sure
    // The stream ends inside this page: nothing at or past `size` is stream.
    if (offset >= size) break;

    paMemPackPage* current = m_pageBuffers[m_currentBuffer];
    RequestPage(current, index);
    current->Wait();

    int32_t n = count - copied;
    if (n > size - offset) n = size - offset;
    memcpy(out + copied, current->GetData() + offset, static_cast<size_t>(n));
    copied += n;

    if (index + 1 < m_pageCount) RequestPage(m_pageBuffers[1 - m_currentBuffer], index + 1);
    if (offset + n == paMemPackPage::kPageBytes) {
      m_currentBuffer = 1 - m_currentBuffer;
    } else if (copied < count) {
      // A page cut short of its full length is the end of the stream.
      break;
    }
    ++page;
    offset = 0;
  }
  return copied;
}
