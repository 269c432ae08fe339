#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/runtime/scope.h"

// A scope for one job, opened over the free tail of a longer-lived scope's
// current view (a worker's "jobWorker" scope, the pool's "mainJobScope"):
// the job's allocations bump through the part of the arena its parent has
// not used, and closing the scope leaves the parent as it was. A parent is
// not allocated from while such a scope is open over it.
//
// Opening a scope while another is open on the same thread (the main thread
// running a job that waits for another job) nests over the inner one, so the
// two never share memory.
class paJobScope {
 public:
  paJobScope(paScope& parent, const char* name);
  ~paJobScope();
  paJobScope(const paJobScope&) = delete;
  paJobScope& operator=(const paJobScope&) = delete;

  paScope& Get() { return *reinterpret_cast<paScope*>(m_storage); }

 private:
  alignas(paScope) unsigned char m_storage[sizeof(paScope)];
  // Used when the parent has no room left for a view of its own.
  alignas(16) paScopeView m_spareView;
  paScope* m_outer;
};
