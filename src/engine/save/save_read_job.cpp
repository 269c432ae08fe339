#include "engine/save/save_read_job.h"

#include <cstring>
#include <span>

#include "engine/assets/platform/game_constants.h"
#include "engine/save/save_file.h"
#include "engine/save/save_job_location.h"
#include "engine/save/save_jobs.h"
#include "engine/save/save_paths.h"

paSaveReadJob::paSaveReadJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor,
                             paDataBuffer& destination, bool copy)
    : paSaveThreadJob(setup, "AsyncLoad", ETaskStatus::Idle, true),
      m_descriptor(descriptor),
      m_destination(destination.IsEmpty() ? nullptr : destination.GetData()),
      m_readSize(destination.IsEmpty() ? 0 : destination.GetSize()) {
  if (!copy) {
    m_working = paDataBuffer::Wrap(m_destination, m_readSize);
    return;
  }
  // The destination's size is the script's choice: a private copy the heap
  // cannot serve fails the load instead of stopping the program.
  if (!m_working.TryAllocate(m_readSize)) {
    SetFinal(ETaskStatus::Error, paErrorInfo::FromErrorCode(EErrorCode::NO_MEMORY));
    return;
  }
  if (m_readSize > 0) std::memcpy(m_working.GetData(), m_destination, m_readSize);
}

paSaveReadJob::~paSaveReadJob() {
  // The thread writes this job's members.
  JoinThread();
  m_descriptor.Clear();
}

// The thread body, paSaveAsyncRead. The mount folder is not made: a missing
// one is a missing save.
void paSaveReadJob::Run() {
  const paSaveJobSetup& setup = GetSetup();
  if (!setup.files || !setup.compressionBuffer) {
    m_lastError = paErrorInfo::FromErrorCode(EErrorCode::API_CALL_INVALID);
    return;
  }
  paSaveLocation where;
  paErrorInfo error;
  if (!paSaveLocateJobFiles(setup.productName, m_descriptor, where, error)) {
    m_lastError = error;
    return;
  }
  const paSaveVersions versions{
      m_descriptor.m_version,
      std::span<const uint32_t>(m_descriptor.m_acceptableVersions.GetData(),
                                static_cast<size_t>(m_descriptor.m_acceptableVersions.GetCount()))};
  paDataBuffer& scratch = *setup.compressionBuffer;
  uint32_t loaded = 0;
  if (!paSaveReadFile(*setup.files, where.saveFile.GetText(), versions,
                      std::span<uint8_t>(scratch.GetData(), scratch.GetSize()),
                      std::span<uint8_t>(m_working.GetData(), m_readSize), loaded, error)) {
    m_lastError = error;
    return;
  }
  m_loadedSize = loaded;
}

void paSaveReadJob::OnSucceeded() {
  if (m_readSize > 0 && m_working.GetData() != m_destination) {
    std::memcpy(m_destination, m_working.GetData(), m_readSize);
  }
}

paSaveJob* paMakeSaveReadJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor,
                             paDataBuffer& destination, bool copy) {
  return new paSaveReadJob(setup, descriptor, destination, copy);
}
