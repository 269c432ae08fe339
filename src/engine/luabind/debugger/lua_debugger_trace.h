#pragma once

// The registry key of the debugger's table (instance, interned source
// names, the two value caches, the snippet's captured output).
inline constexpr const char kLuaDebuggerRegistryKey[] = "LuaDebugger";

// The debugger's trace lines: formatted into 1,024 characters and shown
// nowhere in this build.
void LuaDebuggerTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
