#include "engine/core/runtime/lua_table_assert.h"

#include <cstdio>

namespace {
paLuaTableAssert* g_chain = nullptr;
}  // namespace

paLuaTableAssert::paLuaTableAssert() {
  m_handlers[0] = this;
  m_count = 1;
}

paLuaTableAssert::~paLuaTableAssert() {
  // Handler 0 is the chain itself.
  for (int32_t i = m_count - 1; i >= 1; --i) delete m_handlers[i];
  m_count = 0;
}

bool paLuaTableAssert::Report(const char*, uint32_t, const char*) { return true; }

bool paLuaTableAssert::Report(uint32_t line, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const bool answer = ReportV(line, format, arguments);
  va_end(arguments);
  return answer;
}

bool paLuaTableAssert::ReportV(uint32_t line, const char* format, va_list arguments) {
  char message[kMessageBytes];
  // vsnprintf cuts and always terminates.
  message[0] = 0;
  if (format && vsnprintf(message, sizeof(message), format, arguments) < 0) message[0] = 0;
  bool answer = true;
  for (int32_t i = m_count - 1; i >= 0; --i) {
    answer = m_handlers[i]->Report(kSourcePath, line, message);
    if (!answer) break;
  }
  return answer;
}

bool paLuaTableAssert::AddHandler(paAssertHandler* handler) {
  if (!handler || handler == this || m_count >= kMaxHandlers) return false;
  m_handlers[m_count++] = handler;
  return true;
}

bool paLuaTableAssert::RemoveHandler(paAssertHandler* handler) {
  if (!handler || handler == this) return false;
  for (int32_t i = 1; i < m_count; ++i) {
    if (m_handlers[i] != handler) continue;
    for (int32_t j = i; j + 1 < m_count; ++j) m_handlers[j] = m_handlers[j + 1];
    m_handlers[--m_count] = nullptr;
    delete handler;
    return true;
  }
  return false;
}

paLuaTableAssert* paLuaTableAssert::GetGlobal() { return g_chain; }

paLuaTableAssert* paLuaTableAssert::CreateGlobal() {
  if (!g_chain) g_chain = new paLuaTableAssert();
  return g_chain;
}

void paLuaTableAssert::DeleteGlobal() {
  delete g_chain;
  g_chain = nullptr;
}
