#include "engine/core/jobs/job_registration.h"

#include "engine/core/fatal_error.h"

constinit paJobList g_paJobList = {};

void paJobListAppend(const paJobDescriptor* descriptor) {
  if (g_paJobList.count >= paJobList::kCapacity) paFatalStop();
  g_paJobList.descriptors[g_paJobList.count] = descriptor;
  ++g_paJobList.count;
}
