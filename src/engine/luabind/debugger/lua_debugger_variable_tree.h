#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/luabind/debugger/lua_debugger_protocol.h"

// Node kinds as they travel.
enum class ELuaDebuggerNodeKind : int32_t {
  Unevaluated = 0,
  Local = 1,
  Upvalue = 2,
  WatchRoot = 3,
  Member = 4,
};

// Equality and hash of values as tree keys: types equal and, for numbers,
// the doubles equal, otherwise the low 32 bits of the payloads.
bool LuaDebuggerValuesEqual(const LuaDebuggerValue& a, const LuaDebuggerValue& b);
uint32_t LuaDebuggerValueHash(const LuaDebuggerValue& value);

struct LuaDebuggerValueKeyHash {
  size_t operator()(const LuaDebuggerValue& value) const { return LuaDebuggerValueHash(value); }
};
struct LuaDebuggerValueKeyEqual {
  bool operator()(const LuaDebuggerValue& a, const LuaDebuggerValue& b) const { return LuaDebuggerValuesEqual(a, b); }
};

// One entry of a variable tree (the locals of a frame, a watch). The game
// keeps the tree between updates so that only what changed is sent again:
// an update sweeps the tree, finds its entries again (marking them present,
// and changed where the value differs), and the next sweep drops what was
// not found after it has been sent once as gone.
struct LuaDebuggerNode {
  LuaDebuggerValue key;
  LuaDebuggerValue value;
  int32_t kind = 0;
  bool expanded = false;
  bool hasEntries = false;
  bool hasMeta = false;
  bool present = false;
  bool changed = false;
  // Children in the order they were first found, and by key.
  std::vector<std::unique_ptr<LuaDebuggerNode>> children;
  std::unordered_map<LuaDebuggerValue, LuaDebuggerNode*, LuaDebuggerValueKeyHash, LuaDebuggerValueKeyEqual> byKey;

  // Clears the present and changed flags, drops the children not found by the
  // previous update and sweeps the others.
  void Sweep();
  LuaDebuggerNode* FindChild(const LuaDebuggerValue& childKey);
  // The child of that key, new (collapsed, changed) or updated (changed
  // when its value or kind differs); marked present.
  LuaDebuggerNode* FindOrAddChild(const LuaDebuggerValue& childKey, const LuaDebuggerValue& childValue,
                                  int32_t childKind);
  void Clear();

  // The wire flags: bit 0 present, 1 expanded, 2 has entries, 3 has meta.
  int16_t WireFlags() const {
    return static_cast<int16_t>((present ? 1 : 0) | (expanded ? 2 : 0) | (hasEntries ? 4 : 0) | (hasMeta ? 8 : 0));
  }
  // Sent in a node list: changed, vanished, or open on the client.
  bool IsSent() const { return changed || !present || expanded; }
};
