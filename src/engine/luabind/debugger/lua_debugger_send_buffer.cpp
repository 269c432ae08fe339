#include "engine/luabind/debugger/lua_debugger_send_buffer.h"

#include <cstring>

#include "engine/core/fatal_error.h"

namespace {

// The most one flush may carry; beyond it the answer cannot be described by
// the 32-bit length word anyway.
constexpr int64_t kLargestBuffer = int64_t{1} << 30;

}  // namespace

LuaDebuggerSendBuffer::LuaDebuggerSendBuffer()
    : m_data(new uint8_t[kLuaDebuggerSendBufferBytes]), m_capacity(kLuaDebuggerSendBufferBytes) {}

void LuaDebuggerSendBuffer::Reserve(int64_t length) {
  if (length <= m_capacity) return;
  int64_t capacity = m_capacity;
  while (capacity < length) capacity *= 2;
  if (capacity > kLargestBuffer) paFatalStop();
  std::unique_ptr<uint8_t[]> grown(new uint8_t[static_cast<size_t>(capacity)]);
  memcpy(grown.get(), m_data.get(), static_cast<size_t>(m_length));
  m_data = std::move(grown);
  m_capacity = static_cast<int32_t>(capacity);
}

void LuaDebuggerSendBuffer::BeginMessage(int32_t id) {
  m_messageStart = m_length;
  const int32_t header[2] = {0, id};
  Append(header, sizeof(header));
}

void LuaDebuggerSendBuffer::Append(const void* bytes, int32_t count) {
  if (count <= 0) return;
  Reserve(int64_t{m_length} + count);
  memcpy(m_data.get() + m_length, bytes, static_cast<size_t>(count));
  m_length += count;
}

void LuaDebuggerSendBuffer::Pad() {
  static constexpr uint8_t kZeros[4] = {};
  Append(kZeros, (4 - (m_length & 3)) & 3);
}

void LuaDebuggerSendBuffer::EndMessage() {
  if (m_messageStart < 0) return;
  Pad();
  const int32_t length = m_length - m_messageStart;
  memcpy(m_data.get() + m_messageStart, &length, sizeof(length));
  m_messageStart = -1;
}

void LuaDebuggerSendBuffer::Clear() {
  m_length = 0;
  m_messageStart = -1;
}
