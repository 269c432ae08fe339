#pragma once

#include <cstdint>

#include "engine/luabind/debugger/lua_debugger_protocol.h"

struct lua_State;

// The circular byte buffer that received command bytes wait in until a whole
// command is there. Every read wraps around the end, so a string or a 64-bit
// field may straddle it. The reads take what the caller has checked is
// available; the message layer bounds them by the command being read.
class LuaDebuggerReceiveRing {
 public:
  static constexpr int32_t kCapacity = kLuaDebuggerReceiveRingBytes;

  // Copies in at most the free space; answers the bytes taken.
  int32_t Append(const void* bytes, int32_t count);
  // The next 4 bytes as an int32 without consuming them; needs 4 available.
  int32_t PeekInt32() const;
  // Consumes `count` bytes (at most the bytes available) into `out`.
  void Read(void* out, int32_t count);
  void Skip(int32_t count);
  // Pushes the next `count` bytes (at most the bytes available) onto the Lua
  // stack as one string, joining the two parts when they wrap, and consumes
  // them.
  void PushString(lua_State* state, int32_t count);
  void Clear();

  int32_t GetAvailable() const { return m_available; }
  int32_t GetFree() const { return kCapacity - m_available; }

 private:
  // Copies `count` bytes from the read position without consuming them.
  void Peek(void* out, int32_t count) const;

  uint8_t m_data[kCapacity];
  int32_t m_readPosition = 0;
  int32_t m_writePosition = 0;
  int32_t m_available = 0;
};
