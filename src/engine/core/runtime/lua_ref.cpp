#include "engine/core/runtime/lua_ref.h"

void paLuaRef::Release() {
  if (m_reference == kNone) return;
  const int32_t reference = m_reference;
  m_reference = kNone;
  if (s_releaser) s_releaser(reference);
}
