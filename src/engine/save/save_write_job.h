#pragma once

// The save job: writes a game's data as its save file on the thread
// "AsyncSave", after the metadata file when the descriptor asks for one.
//
//   paSaveJob* job = paMakeSaveWriteJob(setup, descriptor, data, &lastSaved, true);
//
// A save of empty data is error from the start and a save whose data equals
// the previous data byte for byte is success from the start; neither gets a
// thread nor touches the disk. Otherwise the job holds a private copy of the
// data (copy flag) and may outlive its task, or reads the caller's bytes when
// its thread runs, and the caller keeps them alive and unchanged until the
// job ends.

#include "engine/core/bytes/data_buffer.h"
#include "engine/core/text/string.h"
#include "engine/save/save_descriptor.h"
#include "engine/save/save_job.h"
#include "engine/save/save_metadata.h"

class paSaveWriteJob final : public paSaveThreadJob {
 public:
  paSaveWriteJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor, const paDataBuffer& data,
                 const paDataBuffer* previous, bool copy);
  ~paSaveWriteJob() override;

  // The job may stay queued without its task only when it reads no bytes of
  // the caller's.
  bool OutlivesTask() const override { return m_data.IsOwned(); }

  // Ends a job that has not run with `error`, so that it never writes: the
  // back-up refuses a folder name this way.
  void Refuse(const paErrorInfo& error);

  const paDataBuffer& GetData() const { return m_data; }

 private:
  void Run() override;

  CSaveDescriptor m_descriptor;
  // Made on the main thread when the job is made; the thread only reads it.
  paSaveMetadata m_metadata;
  paDataBuffer m_data;
};
