#include "engine/luabind/debugger/lua_debugger_receive_ring.h"

#include <algorithm>
#include <cstring>
#include <lua.hpp>

int32_t LuaDebuggerReceiveRing::Append(const void* bytes, int32_t count) {
  const int32_t taken = std::clamp(count, 0, GetFree());
  const auto* from = static_cast<const uint8_t*>(bytes);
  const int32_t first = std::min(taken, kCapacity - m_writePosition);
  memcpy(m_data + m_writePosition, from, static_cast<size_t>(first));
  memcpy(m_data, from + first, static_cast<size_t>(taken - first));
  m_writePosition = (m_writePosition + taken) % kCapacity;
  m_available += taken;
  return taken;
}

void LuaDebuggerReceiveRing::Peek(void* out, int32_t count) const {
  count = std::clamp(count, 0, m_available);
  auto* to = static_cast<uint8_t*>(out);
  const int32_t first = std::min(count, kCapacity - m_readPosition);
  memcpy(to, m_data + m_readPosition, static_cast<size_t>(first));
  memcpy(to + first, m_data, static_cast<size_t>(count - first));
}

int32_t LuaDebuggerReceiveRing::PeekInt32() const {
  int32_t value = 0;
  if (m_available >= 4) Peek(&value, 4);
  return value;
}

void LuaDebuggerReceiveRing::Read(void* out, int32_t count) {
  Peek(out, count);
  Skip(count);
}

void LuaDebuggerReceiveRing::Skip(int32_t count) {
  count = std::clamp(count, 0, m_available);
  m_readPosition = (m_readPosition + count) % kCapacity;
  m_available -= count;
}

void LuaDebuggerReceiveRing::PushString(lua_State* state, int32_t count) {
  count = std::clamp(count, 0, m_available);
  const int32_t first = std::min(count, kCapacity - m_readPosition);
  lua_pushlstring(state, reinterpret_cast<const char*>(m_data + m_readPosition), static_cast<size_t>(first));
  if (first < count) {
    lua_pushlstring(state, reinterpret_cast<const char*>(m_data), static_cast<size_t>(count - first));
    lua_concat(state, 2);
  }
  Skip(count);
}

void LuaDebuggerReceiveRing::Clear() {
  m_readPosition = 0;
  m_writePosition = 0;
  m_available = 0;
}
