#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/bytes/data_buffer.h"
#include "engine/save/save_descriptor.h"
#include "engine/save/save_job.h"
#include "engine/save/save_jobs.h"
#include "save_job_test_support.h"
#include "save_test_folder.h"

// The saved-games root of SaveFolderTest with the jobs' setup over it and a
// descriptor of its save ("Career001", "slot", version 7).
class SaveRwJobTest : public SaveFolderTest {
 protected:
  SaveRwJobTest() {
    descriptor.m_mountName = paString::FromCString("Career001");
    descriptor.m_fileName = paString::FromCString("slot");
    descriptor.m_version = kVersion;
  }

  // Bytes that do not repeat within 8, so a wrong key or offset shows.
  static std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 1) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + i / 13);
    return bytes;
  }
  static paDataBuffer Buffer(const std::vector<uint8_t>& bytes) {
    paDataBuffer buffer;
    buffer.Assign(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return buffer;
  }
  static std::vector<uint8_t> Bytes(const paDataBuffer& buffer) {
    return {buffer.GetData(), buffer.GetData() + buffer.GetSize()};
  }
  using SaveFolderTest::Bytes;

  // Runs a job to its end as the service runs its current job.
  static void RunToEnd(paSaveJob& job) { ASSERT_TRUE(paTestRunSaveJob(job)) << "the job never ended"; }

  // Saves through a save job of the fixture's descriptor.
  void SaveWithJob(const std::vector<uint8_t>& data) {
    const paDataBuffer buffer = Buffer(data);
    std::unique_ptr<paSaveJob> job(paMakeSaveWriteJob(jobs.setup, descriptor, buffer, nullptr, false));
    RunToEnd(*job);
    ASSERT_EQ(job->GetStatus(), ETaskStatus::Success) << job->GetLastError().ToString().GetText();
  }

  paTestSaveJobSetup jobs;
  CSaveDescriptor descriptor;
};
