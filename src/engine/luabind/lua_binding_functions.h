#pragma once

struct lua_State;

namespace paLua {

// Sets the binding's global functions ("createClassMetatable",
// "pushMetaIndexLua", "pushMetaNewIndexLua") in the table at
// `namespaceIndex`.
void RegisterBindingFunctions(lua_State* state, int namespaceIndex);

}  // namespace paLua
