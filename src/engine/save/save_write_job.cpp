#include "engine/save/save_write_job.h"

#include <cstring>
#include <span>

#include "engine/assets/platform/game_constants.h"
#include "engine/save/save_file.h"
#include "engine/save/save_job_location.h"
#include "engine/save/save_jobs.h"
#include "engine/save/save_paths.h"

namespace {

// A buffer without a block holds no bytes, whatever its size says.
uint32_t ByteCount(const paDataBuffer& buffer) { return buffer.IsEmpty() ? 0 : buffer.GetSize(); }

bool SameBytes(const paDataBuffer& data, const paDataBuffer& previous) {
  const uint32_t size = ByteCount(data);
  if (size != ByteCount(previous)) return false;
  return size == 0 || std::memcmp(data.GetData(), previous.GetData(), size) == 0;
}

}  // namespace

paSaveWriteJob::paSaveWriteJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor,
                               const paDataBuffer& data, const paDataBuffer* previous, bool copy)
    : paSaveThreadJob(setup, "AsyncSave", ETaskStatus::Idle, true),
      m_descriptor(descriptor),
      m_metadata{descriptor.m_utc,     descriptor.m_privateData, descriptor.m_title,
                 descriptor.m_subTitle, descriptor.m_description, descriptor.m_version} {
  const uint32_t size = ByteCount(data);
  if (size == 0) SetFinal(ETaskStatus::Error);
  // Unchanged data needs no write; an empty save with an empty previous
  // buffer counts as unchanged too.
  if (previous && SameBytes(data, *previous)) {
    SetFinal(ETaskStatus::Success);
    return;
  }
  if (size == 0) return;
  if (!copy) {
    m_data = paDataBuffer::Wrap(const_cast<uint8_t*>(data.GetData()), size);
    return;
  }
  // The caller's size may be any a script chose: a copy the heap cannot
  // serve fails the save instead of stopping the program.
  if (!m_data.TryAllocate(size)) {
    SetFinal(ETaskStatus::Error, paErrorInfo::FromErrorCode(EErrorCode::NO_MEMORY));
    return;
  }
  std::memcpy(m_data.GetData(), data.GetData(), size);
}

paSaveWriteJob::~paSaveWriteJob() {
  // The thread reads this job's members.
  JoinThread();
  m_descriptor.Clear();
}

void paSaveWriteJob::Refuse(const paErrorInfo& error) {
  if (HasThread()) return;
  m_data.Clear();
  SetFinal(ETaskStatus::Error, error);
}

// The thread body, paSaveAsyncWrite: the mount folder, then the metadata
// file, then the save file. A failed metadata step leaves the save file as
// it was.
void paSaveWriteJob::Run() {
  const paSaveJobSetup& setup = GetSetup();
  paSaveLocation where;
  paErrorInfo error;
  if (!setup.files || !setup.compressionBuffer) {
    m_lastError = paErrorInfo::FromErrorCode(EErrorCode::API_CALL_INVALID);
    return;
  }
  if (!paSaveLocateJobFiles(setup.productName, m_descriptor, where, error)) {
    m_lastError = error;
    return;
  }
  // A folder that could not be made shows as the failure to open the
  // temporary file below.
  (void)paSaveCreateMountFolder(where);
  if (m_descriptor.m_writesMetadata &&
      !paSaveWriteMetadataFile(*setup.files, where.metadataFile.GetText(), m_metadata, error)) {
    m_lastError = error;
    return;
  }
  paDataBuffer& scratch = *setup.compressionBuffer;
  const std::span<const uint8_t> data(m_data.GetData(), m_data.GetSize());
  if (!paSaveWriteFile(*setup.files, where.saveFile.GetText(), data, m_descriptor.m_version,
                       std::span<uint8_t>(scratch.GetData(), scratch.GetSize()), error)) {
    m_lastError = error;
  }
}

paSaveJob* paMakeSaveWriteJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor,
                              const paDataBuffer& data, const paDataBuffer* previous, bool copy) {
  return new paSaveWriteJob(setup, descriptor, data, previous, copy);
}
