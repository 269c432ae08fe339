#include "engine/core/containers/dict.h"

#include <memory>

#include "engine/core/runtime/lua_instance_handle.h"
#include "engine/core/text/string.h"

void paDict::ClearRefPtrs() {
  for (Iterator it = Iterate(); it.Next();) std::destroy_at(GetValue<paLuaInstanceHandle>(it.GetSlot()));
  ResetKeys();
}

void paDict::ReleaseStringValues() {
  for (Iterator it = Iterate(); it.Next();) std::destroy_at(GetValue<paString>(it.GetSlot()));
  ResetKeys();
}
