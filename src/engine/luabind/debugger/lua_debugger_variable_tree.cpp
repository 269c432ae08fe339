#include "engine/luabind/debugger/lua_debugger_variable_tree.h"

#include <cstdio>
#include <cstring>
#include <lua.hpp>

#include "engine/core/containers/int_hash.h"
#include "engine/luabind/debugger/lua_debugger.h"
#include "engine/luabind/debugger/lua_debugger_comms.h"

bool LuaDebuggerValuesEqual(const LuaDebuggerValue& a, const LuaDebuggerValue& b) {
  if (a.type != b.type) return false;
  if (a.type == LUA_TNUMBER) {
    double x = 0;
    double y = 0;
    memcpy(&x, &a.payload, sizeof(x));
    memcpy(&y, &b.payload, sizeof(y));
    return x == y;
  }
  return static_cast<uint32_t>(a.payload) == static_cast<uint32_t>(b.payload);
}

uint32_t LuaDebuggerValueHash(const LuaDebuggerValue& value) {
  return paHashInt(value.type) + paHashInt(static_cast<int32_t>(static_cast<uint32_t>(value.payload)));
}

void LuaDebuggerNode::Sweep() {
  // The entry flags stay until Expand finds them again, so that a node whose
  // flags did not change is not marked changed.
  present = false;
  changed = false;
  size_t kept = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    if (!children[i]->present) {
      byKey.erase(children[i]->key);
      continue;
    }
    children[i]->Sweep();
    children[kept++] = std::move(children[i]);
  }
  children.resize(kept);
}

LuaDebuggerNode* LuaDebuggerNode::FindChild(const LuaDebuggerValue& childKey) {
  const auto found = byKey.find(childKey);
  return found == byKey.end() ? nullptr : found->second;
}

LuaDebuggerNode* LuaDebuggerNode::FindOrAddChild(const LuaDebuggerValue& childKey, const LuaDebuggerValue& childValue,
                                                 int32_t childKind) {
  LuaDebuggerNode* child = FindChild(childKey);
  if (!child) {
    children.push_back(std::make_unique<LuaDebuggerNode>());
    child = children.back().get();
    child->key = childKey;
    child->value = childValue;
    child->kind = childKind;
    child->changed = true;
    byKey.emplace(childKey, child);
  } else {
    if (child->value.type != childValue.type || child->value.payload != childValue.payload ||
        child->kind != childKind) {
      child->changed = true;
    }
    child->value = childValue;
    child->kind = childKind;
  }
  child->present = true;
  return child;
}

void LuaDebuggerNode::Clear() {
  children.clear();
  byKey.clear();
}

namespace {

LuaDebuggerValue PseudoKey(int32_t type) { return LuaDebuggerValue{type, 0}; }

LuaDebuggerValue NumberValue(double number) {
  LuaDebuggerValue value{LUA_TNUMBER, 0};
  memcpy(&value.payload, &number, sizeof(number));
  return value;
}

}  // namespace

void LuaDebugger::AddChild(LuaDebuggerNode& node, lua_State* state, int keyIndex, int valueIndex, int32_t kind) {
  const LuaDebuggerValue key = Describe(state, keyIndex);
  const LuaDebuggerValue value = Describe(state, valueIndex);
  LuaDebuggerNode* child = node.FindOrAddChild(key, value, kind);
  Expand(*child, state, valueIndex);
}

// The walk of a bound engine object's properties, run protected: its
// "getPropNames" and property getters are the object's own code and may
// raise errors, which must not escape into the caller of the poll.
// Upvalue 1: the debugger; arguments: the node (light userdata), the object.
int LuaDebugger::ExpandBoundObject(lua_State* state) {
  auto* debugger = static_cast<LuaDebugger*>(lua_touserdata(state, lua_upvalueindex(1)));
  auto* node = static_cast<LuaDebuggerNode*>(lua_touserdata(state, 1));
  lua_checkstack(state, 8);
  if (!lua_getmetatable(state, 2)) return 0;
  lua_getfield(state, -1, "getPropNames");
  lua_pushvalue(state, 2);
  lua_call(state, 1, 1);
  if (!lua_istable(state, -1)) return 0;
  const int names = lua_gettop(state);
  bool any = false;
  lua_pushnil(state);
  while (lua_next(state, names)) {
    lua_pop(state, 1);
    any = true;
    lua_pushvalue(state, -1);
    lua_gettable(state, 2);  // the property getter runs
    debugger->AddChild(*node, state, -2, -1, static_cast<int32_t>(ELuaDebuggerNodeKind::Member));
    lua_pop(state, 1);
  }
  if (any) node->hasEntries = true;
  return 0;
}

void LuaDebugger::Expand(LuaDebuggerNode& node, lua_State* state, int valueIndex) {
  valueIndex = valueIndex < 0 && valueIndex > LUA_REGISTRYINDEX ? lua_gettop(state) + valueIndex + 1 : valueIndex;
  if (!lua_checkstack(state, 12)) return;
  const int top = lua_gettop(state);
  const int type = lua_type(state, valueIndex);
  const bool hadEntries = node.hasEntries;
  const bool hadMeta = node.hasMeta;
  node.hasEntries = false;
  node.hasMeta = false;
  const auto member = static_cast<int32_t>(ELuaDebuggerNodeKind::Member);

  if ((type == LUA_TTABLE || type == LUA_TUSERDATA) && lua_getmetatable(state, valueIndex)) {
    const int metatable = lua_gettop(state);
    node.hasMeta = true;
    if (node.expanded) {
      LuaDebuggerNode* child = node.FindOrAddChild(PseudoKey(kLuaDebuggerTypeMetatable), Describe(state, metatable),
                                                   member);
      Expand(*child, state, metatable);
    }
    lua_pushliteral(state, "__propget");
    lua_rawget(state, metatable);
    const int propget = lua_gettop(state);
    if (!lua_isnil(state, propget) && node.expanded) {
      if (type == LUA_TUSERDATA) {
        lua_pushlightuserdata(state, this);
        lua_pushcclosure(state, &LuaDebugger::ExpandBoundObject, 1);
        lua_pushlightuserdata(state, &node);
        lua_pushvalue(state, valueIndex);
        if (lua_pcall(state, 2, 0, 0) != 0) lua_pop(state, 1);
      } else if (lua_istable(state, propget)) {
        lua_pushnil(state);
        if (lua_next(state, propget)) {
          lua_pop(state, 2);
          node.hasEntries = true;
        }
        lua_checkstack(state, 8);
        lua_pushnil(state);
        while (lua_next(state, propget)) {
          // key at -2, getter at -1: call getter(object) protected.
          lua_pushvalue(state, valueIndex);
          if (lua_pcall(state, 1, 1, 0) == 0) {
            AddChild(node, state, -2, -1, member);
          } else {
            node.FindOrAddChild(Describe(state, -2), PseudoKey(kLuaDebuggerTypeGetterFailed), member);
          }
          lua_pop(state, 1);
        }
      }
    }
    lua_settop(state, top);
  }

  if (type == LUA_TUSERDATA || type == LUA_TFUNCTION) {
    lua_getfenv(state, valueIndex);
    if (!lua_isnil(state, -1) && !lua_rawequal(state, -1, LUA_GLOBALSINDEX)) {
      node.hasMeta = true;
      if (node.expanded) {
        const int environment = lua_gettop(state);
        LuaDebuggerNode* child = node.FindOrAddChild(PseudoKey(kLuaDebuggerTypeEnvironment),
                                                     Describe(state, environment), member);
        Expand(*child, state, environment);
      }
    }
    lua_settop(state, top);
  }

  if (type == LUA_TFUNCTION) {
    lua_Debug record;
    lua_pushvalue(state, valueIndex);
    if (lua_getinfo(state, ">u", &record) && record.nups > 0) {
      node.hasMeta = true;
      if (node.expanded) {
        LuaDebuggerNode* upvalues =
            node.FindOrAddChild(PseudoKey(kLuaDebuggerTypeUpvalues), NumberValue(record.nups), member);
        upvalues->hasEntries = true;
        if (upvalues->expanded) {
          lua_checkstack(state, 8);
          for (int i = 1; i <= record.nups; ++i) {
            const char* name = lua_getupvalue(state, valueIndex, i);
            if (!name) break;
            if (name[0] == '\0') {
              char numbered[16];
              snprintf(numbered, sizeof(numbered), "[%d]", i);
              lua_pushstring(state, numbered);
            } else {
              lua_pushstring(state, name);
            }
            AddChild(*upvalues, state, -1, -2, member);
            lua_pop(state, 2);
          }
        }
      }
    }
    lua_settop(state, top);
  }

  if (type == LUA_TTABLE) {
    lua_pushnil(state);
    if (lua_next(state, valueIndex)) {
      node.hasEntries = true;
      lua_settop(state, top);
      if (node.expanded) {
        lua_checkstack(state, 8);
        lua_pushnil(state);
        while (lua_next(state, valueIndex)) {
          AddChild(node, state, -2, -1, member);
          lua_pop(state, 1);
        }
      }
    }
    lua_settop(state, top);
  }

  if (!node.hasEntries && !node.hasMeta) node.expanded = false;
  if (node.hasEntries != hadEntries || node.hasMeta != hadMeta) node.changed = true;
}

void LuaDebugger::UpdateLocals(lua_State* state, int32_t level) {
  m_locals.Sweep();
  m_locals.expanded = true;
  m_locals.hasEntries = true;
  m_locals.present = true;
  lua_Debug record;
  if (!lua_getstack(state, level, &record)) return;
  lua_checkstack(state, 8);
  const int top = lua_gettop(state);
  if (lua_getinfo(state, "uf", &record)) {
    const int function = lua_gettop(state);
    for (int i = 1; i <= record.nups; ++i) {
      const char* name = lua_getupvalue(state, function, i);
      if (!name) break;
      lua_pushstring(state, name);
      AddChild(m_locals, state, -1, -2, static_cast<int32_t>(ELuaDebuggerNodeKind::Upvalue));
      lua_pop(state, 2);
    }
    lua_settop(state, top);
  }
  for (int i = 1;; ++i) {
    const char* name = lua_getlocal(state, &record, i);
    if (!name) break;
    if (name[0] != '(') {
      lua_pushstring(state, name);
      AddChild(m_locals, state, -1, -2, static_cast<int32_t>(ELuaDebuggerNodeKind::Local));
    }
    lua_settop(state, top);
  }
}

void LuaDebugger::SendNodeList(const LuaDebuggerNode& node) {
  int32_t count = 0;
  for (const auto& child : node.children) count += child->IsSent() ? 1 : 0;
  m_comms->WriteInt32(count);
  for (const auto& child : node.children) {
    if (child->IsSent()) SendNode(*child);
  }
}

void LuaDebugger::SendNode(const LuaDebuggerNode& node) {
  m_comms->WriteValue(node.key);
  m_comms->WriteValue(node.value);
  m_comms->WriteInt16(node.WireFlags());
  m_comms->WriteInt16(static_cast<int16_t>(node.kind));
  SendNodeList(node);
}

void LuaDebugger::WalkPath(LuaDebuggerNode& start, const LuaDebuggerValue* keyPath, int32_t count, bool expand) {
  LuaDebuggerNode* node = &start;
  for (int32_t i = 0; i < count; ++i) {
    node = node->FindChild(keyPath[i]);
    if (!node) return;  // a path that leads nowhere changes nothing
  }
  node->changed = true;
  node->expanded = expand;
}

void LuaDebugger::SendLocals(lua_State* state, uint64_t threadId, int32_t level) {
  UpdateLocals(state, level);
  m_comms->BeginMessage(ELuaDebuggerMessage::Locals);
  m_comms->WriteId64(threadId);
  m_comms->WriteInt32(level);
  m_comms->WriteInt32(0);
  SendNodeList(m_locals);
  m_comms->EndMessage();
}

void LuaDebugger::RetrieveLocals(uint64_t threadId, int32_t level) {
  if (!m_state) return;
  const int top = lua_gettop(m_state);
  lua_State* thread = FindAndPushThread(threadId);
  if (!thread) return;
  SendLocals(thread, threadId, level);
  m_comms->Flush();
  lua_settop(m_state, top);
}

void LuaDebugger::ExpandLocal(const LuaDebuggerValue* keyPath, int32_t count) {
  WalkPath(m_locals, keyPath, count, true);
}

void LuaDebugger::CloseLocal(const LuaDebuggerValue* keyPath, int32_t count) {
  WalkPath(m_locals, keyPath, count, false);
}
