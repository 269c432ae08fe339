#pragma once

#include <cstdarg>
#include <cstdint>

// The chain of handlers that hear about a failed check of a Lua table's
// field (a required field that is nil, a value of the wrong type). The
// checked readers of every subsystem report through the one chain and then
// stop the program, whatever the handlers answer; the handlers only get to
// see the report first (to log it, or to show it in a development tool).
//
//   paLuaTableAssert::CreateGlobal();                       // program entry
//   ...
//   if (paLuaTableAssert* chain = paLuaTableAssert::GetGlobal())
//     chain->Report(247, "field '%s' is nil", name);        // then stop
//   ...
//   paLuaTableAssert::DeleteGlobal();                       // program exit
//
// The chain is itself its first handler, one that ignores the report. The
// handler list changes only on the main thread (at entry, at the Lua
// runtime's shut-down and at exit); Report formats on the caller's stack
// and takes no lock.
//
// It lives in the core runtime because it needs nothing of Lua: the readers
// in the Lua bridge and in every subsystem above it, and the program entry,
// all reach it here.

// A report handler. Report answers whether the handlers before it in the
// chain (the older ones) may see the report too.
class paAssertHandler {
 public:
  virtual ~paAssertHandler() = default;
  virtual bool Report(const char* sourcePath, uint32_t line, const char* message) = 0;
};

class paLuaTableAssert final : public paAssertHandler {
 public:
  static constexpr int32_t kMaxHandlers = 16;
  // Bytes of a formatted report, its terminating zero included.
  static constexpr int32_t kMessageBytes = 4096;
  // The source every report names: the header of the checked readers.
  static constexpr const char* kSourcePath = "src/engine/luabind/paLuaTable";

  // The chain holds itself as handler 0.
  paLuaTableAssert();
  ~paLuaTableAssert() override;
  paLuaTableAssert(const paLuaTableAssert&) = delete;
  paLuaTableAssert& operator=(const paLuaTableAssert&) = delete;

  // The chain's own handler: ignores the report and lets the others see it.
  bool Report(const char* sourcePath, uint32_t line, const char* message) override;

  // Formats the report (cut at 4095 bytes) and offers it to the handlers
  // from the newest down to handler 0, stopping after the first that answers
  // false. Answers the last handler's answer (true when every one did).
  bool Report(uint32_t line, const char* format, ...) __attribute__((format(printf, 3, 4)));
  bool ReportV(uint32_t line, const char* format, va_list arguments) __attribute__((format(printf, 3, 0)));

  // Appends a handler that the chain then owns (deleted when removed or with
  // the chain). False, and the handler not taken, when the list is full or
  // the handler is null or the chain itself.
  [[nodiscard]] bool AddHandler(paAssertHandler* handler);
  // Removes a handler the chain holds: later handlers move down one place
  // and the handler is deleted. False when the chain does not hold it; the
  // chain itself cannot be removed.
  bool RemoveHandler(paAssertHandler* handler);

  int32_t GetHandlerCount() const { return m_count; }
  paAssertHandler* GetHandler(int32_t index) const {
    return index >= 0 && index < m_count ? m_handlers[index] : nullptr;
  }

  // The process-wide chain: null until the entry creates it.
  static paLuaTableAssert* GetGlobal();
  // Creates the process-wide chain when there is none; answers it.
  static paLuaTableAssert* CreateGlobal();
  // Deletes the process-wide chain (with its handlers) and forgets it.
  static void DeleteGlobal();

 private:
  paAssertHandler* m_handlers[kMaxHandlers] = {};
  int32_t m_count = 0;
};
