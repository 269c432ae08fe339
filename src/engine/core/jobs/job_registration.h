#pragma once

#include <cstdint>

class paScope;
struct paJob;
struct paJobSlot;

// How a job function is made known by name: its descriptor, appended to the
// job list by a static initialiser (PA_REGISTER_JOB), from which the registry
// is built at start-up. The registry needs only this header, so the job
// record, which binds itself by name through the registry, sits above both.

// A job function runs with a scope opened for this one job over the running
// thread's scratch arena, the record, and the record's input and output slots.
using paJobFunction = void (*)(paScope* scope, paJob* job, paJobSlot* inputs, uint32_t inputCount,
                               paJobSlot* outputs, uint32_t outputCount);

// What a job function takes in one input or output slot, for the jobs whose
// descriptors say so: raw bytes of at least `minimumSize`, or a paDataBuffer
// object (the slot's pointer is the buffer itself).
enum class paJobSlotKind : uint8_t { Bytes, DataBuffer };

struct paJobSlotRule {
  paJobSlotKind kind;
  uint32_t minimumSize;
  // A slot the job reads or writes only when it is there.
  bool optional;
};

// The slots a job function takes, in order. Callers that build records from
// data they do not control (scripts) check them against it; slots beyond the
// listed ones are not looked at.
struct paJobLayout {
  const paJobSlotRule* inputs;
  int32_t inputCount;
  const paJobSlotRule* outputs;
  int32_t outputCount;
};

// A job function and the name it is registered under, and its layout when
// it states one (null: the function checks its slots itself). One static
// descriptor per job function.
struct paJobDescriptor {
  paJobFunction entry;
  const char* name;
  const paJobLayout* layout = nullptr;
};

// The job list: every job descriptor of the program, appended by static
// initialisers in link order and registered by name at start-up
// (paJobRegistry::Build).
struct paJobList {
  static constexpr int32_t kCapacity = 512;
  const paJobDescriptor* descriptors[kCapacity];
  int32_t count;
};

// The list is constant-initialised, so appends from any static initialiser
// find it ready.
extern constinit paJobList g_paJobList;

// Appends a descriptor; a list already full stops the program.
void paJobListAppend(const paJobDescriptor* descriptor);

// Appends a descriptor from a static initialiser.
struct paJobRegistration {
  explicit paJobRegistration(const paJobDescriptor& descriptor) { paJobListAppend(&descriptor); }
};

// Registers a job function under its own name, e.g.
//   void paBlobMemcpy_job_(paScope*, paJob*, paJobSlot*, uint32_t, paJobSlot*, uint32_t);
//   PA_REGISTER_JOB(paBlobMemcpy_job_);
#define PA_REGISTER_JOB(function)                                                      \
  static constexpr paJobDescriptor function##Descriptor_{&function, #function};       \
  [[maybe_unused]] static const paJobRegistration function##Registration_ {            \
    function##Descriptor_                                                              \
  }

// Registers a job function under a name of its own.
#define PA_REGISTER_JOB_AS(function, name)                                            \
  static constexpr paJobDescriptor function##Descriptor_{&function, name};            \
  [[maybe_unused]] static const paJobRegistration function##Registration_ {            \
    function##Descriptor_                                                              \
  }
