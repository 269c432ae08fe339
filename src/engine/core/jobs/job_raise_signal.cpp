#include <atomic>

#include "engine/core/jobs/job_manager.h"

// Nothing calls this function by name: the job manager binds it through the
// registry, so its registration alone keeps it in the program.
void paJobRaiseSignal_job_(paScope*, paJob* job, paJobSlot*, uint32_t, paJobSlot* outputs, uint32_t outputCount) {
  if (job->paramCount < 1 || static_cast<int32_t>(job->params[0]) <= 0) return;
  // A script may bind this job by name; an output too small for the flag is
  // left alone.
  if (outputCount < 1 || !outputs[0].pointer || outputs[0].size < sizeof(int32_t)) return;
  static_cast<std::atomic<int32_t>*>(outputs[0].pointer)->exchange(0, std::memory_order_seq_cst);
}

PA_REGISTER_JOB(paJobRaiseSignal_job_);
