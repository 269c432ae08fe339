#include "engine/core/jobs/job_scope.h"

#include <climits>

namespace {

// The innermost job scope open on this thread.
thread_local paScope* t_innermost = nullptr;

// Less room than this is not worth a buffer: the scope starts empty and
// grows by chunks instead.
constexpr uintptr_t kMinimumBuffer = 256;

}  // namespace

paJobScope::paJobScope(paScope& parent, const char* name) : m_spareView{}, m_outer(t_innermost) {
  const paScopeView* free = (m_outer ? m_outer : &parent)->GetCurrentView();
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(free->cursor) + 15) & ~uintptr_t{15};
  const uintptr_t end = reinterpret_cast<uintptr_t>(free->end);

  paScopeView* view = &m_spareView;
  int32_t bytes = 0;
  if (end > begin && end - begin >= sizeof(paScopeView) + kMinimumBuffer) {
    // The view goes at the top of the free tail, the buffer just below it.
    const uintptr_t viewAt = (end - sizeof(paScopeView)) & ~(uintptr_t{alignof(paScopeView)} - 1);
    uintptr_t room = viewAt - begin;
    if (room > static_cast<uintptr_t>(INT32_MAX)) room = static_cast<uintptr_t>(INT32_MAX) & ~uintptr_t{15};
    view = reinterpret_cast<paScopeView*>(viewAt);
    bytes = static_cast<int32_t>(room);
  }
  paScope* scope = ::new (static_cast<void*>(m_storage)) paScope(view, bytes, name);
  t_innermost = scope;
}

paJobScope::~paJobScope() {
  Get().~paScope();
  t_innermost = m_outer;
}
