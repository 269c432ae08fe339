#pragma once

#include <atomic>
#include <cstdint>

class paJobManager;
struct paJob;

// Where a queue's manager takes the records of the jobs it makes itself (tag
// releases and notifications): the job pool, which sits above the manager
// and hands itself to its queue through this face.
class paJobRecordSource {
 public:
  // A zeroed record with completion word 2; an exhausted source stops the
  // program.
  virtual paJob* AllocJob(const char* name) = 0;
  // Records AllocJob can hand out now without stopping.
  virtual int32_t GetFreeRecordCount() const = 0;

 protected:
  ~paJobRecordSource() = default;
};

// A tag slot of a queue: 0 free, 1 allocated. Slot k stands for tag k + 1.
struct alignas(16) paJobTagSlot {
  std::atomic<int32_t> value{0};
};

// The object jobs are pushed to.
struct paJobQueue {
  static constexpr int32_t kTagSlotCount = 15;

  // Where the manager takes the records of the jobs it makes itself.
  paJobRecordSource* records = nullptr;
  paJobManager* manager = nullptr;
  paJobTagSlot tagSlots[kTagSlotCount];
  // Set at shut-down: every later push is ignored.
  std::atomic<bool> disabled{false};
};
