#pragma once

// The load job: reads a save file into the caller's destination on the
// thread "AsyncLoad", at most the destination's size.
//
//   paSaveJob* job = paMakeSaveReadJob(setup, descriptor, destination, true);
//
// With the copy flag the thread reads into a private copy of the
// destination, which reaches the destination only when the load succeeds, on
// the main thread; the job then reads no memory of the caller's and may
// outlive its task. Without it the thread reads straight into the
// destination, which the caller keeps alive and unchanged until the job ends
// and which may hold part of a file that failed to load.

#include <cstdint>

#include "engine/core/bytes/data_buffer.h"
#include "engine/core/text/string.h"
#include "engine/save/save_descriptor.h"
#include "engine/save/save_job.h"

class paSaveReadJob final : public paSaveThreadJob {
 public:
  paSaveReadJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor, paDataBuffer& destination,
                bool copy);
  ~paSaveReadJob() override;

  bool OutlivesTask() const override { return m_working.IsOwned(); }

  // The bytes of data the file held, once the load has succeeded.
  uint32_t GetLoadedSize() const { return m_loadedSize; }

 private:
  void Run() override;
  void OnSucceeded() override;

  CSaveDescriptor m_descriptor;
  // A private copy of the destination (owned) or a view of it.
  paDataBuffer m_working;
  uint8_t* m_destination;
  uint32_t m_readSize;
  uint32_t m_loadedSize = 0;
};
