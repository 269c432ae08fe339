#pragma once

#include <cstdint>
#include <memory>

#include "engine/luabind/debugger/lua_debugger_protocol.h"

// The block answers are written into in place, whole, before one flush hands
// the content to the connection. It starts at 512 KiB and doubles when an
// answer (a large variable tree) would not fit, so no message is ever cut.
class LuaDebuggerSendBuffer {
 public:
  LuaDebuggerSendBuffer();

  // Records the start of a message, reserves its length word, adds the id.
  void BeginMessage(int32_t id);
  void Append(const void* bytes, int32_t count);
  // Zero bytes up to the next multiple of 4.
  void Pad();
  // Rounds the length up to a multiple of 4 and stores the message's length
  // into its reserved word.
  void EndMessage();

  // Empties the buffer; the bytes stay readable until the next write.
  void Clear();

  const uint8_t* GetData() const { return m_data.get(); }
  int32_t GetLength() const { return m_length; }
  int32_t GetCapacity() const { return m_capacity; }
  bool IsInMessage() const { return m_messageStart >= 0; }

 private:
  void Reserve(int64_t length);

  std::unique_ptr<uint8_t[]> m_data;
  int32_t m_capacity = 0;
  int32_t m_length = 0;
  int32_t m_messageStart = -1;
};
