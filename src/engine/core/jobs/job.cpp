#include "engine/core/jobs/job.h"

#include "engine/core/fatal_error.h"
#include "engine/core/jobs/job_registry.h"

bool paJob::Bind(const char* jobName) {
  const paJobDescriptor* descriptor = paJobRegistry::Find(jobName);
  if (!descriptor) {
    entry = nullptr;
    name = nullptr;
    paramCount = 0;
    return false;
  }
  BindDescriptor(*descriptor);
  return true;
}

void paJob::BindDescriptor(const paJobDescriptor& descriptor) {
  entry = descriptor.entry;
  name = descriptor.name;
  paramCount = 0;
}

const paJobLayout* paJob::GetLayout() const {
  if (!name) return nullptr;
  const paJobDescriptor* descriptor = paJobRegistry::Find(name);
  return descriptor && descriptor->entry == entry ? descriptor->layout : nullptr;
}

int32_t paJob::AddInput(const void* pointer, uint32_t size) {
  if (inputCount >= kMaxInputs) paFatalStop();
  inputs[inputCount] = {size, const_cast<void*>(pointer)};
  return inputCount++;
}

int32_t paJob::AddOutput(void* pointer, uint32_t size) {
  if (outputCount >= kMaxOutputs) paFatalStop();
  outputs[outputCount] = {size, pointer};
  return outputCount++;
}

void paJob::SetInput(int32_t index, const void* pointer) {
  if (index < 0 || index >= kMaxInputs) paFatalStop();
  inputs[index].pointer = const_cast<void*>(pointer);
}

int32_t paJob::AddParam(uint64_t value) {
  if (paramCount >= kMaxParams) paFatalStop();
  params[paramCount] = value;
  return paramCount++;
}

void paJob::SetParam(int32_t index, uint64_t value) {
  if (index < 0 || index >= kMaxParams) paFatalStop();
  params[index] = value;
}

paJob* paJobBatch::GetJob(int32_t index) {
  if (index < 0 || index >= count) paFatalStop();
  return &GetRecords()[index];
}
