#pragma once

#include <cstdint>

#include "engine/core/runtime/time.h"

struct lua_State;
struct paLuaClassRecord;

// The scripts' faces of the core runtime: name hashing, time, UTF-8 text, the
// packed string table and the string hash. Each registrar is run by the
// binding list at start-up with the namespace table on the stack top; class
// tables go into that table, the global functions and the "utf8" table into
// the globals.
namespace paLua {

// "fnvHashString", "fnvHashStringLower", "fnvHashU32" (globals).
void RegisterNameHashFunctions(lua_State* state);

// "Time": 8-byte value objects holding microseconds. Installs its record as
// the one time arguments accept.
void RegisterTime(lua_State* state);
paLuaClassRecord* GetTimeRecord();
// Pushes a new "Time" value object.
void PushTime(lua_State* state, paTime time);

// "CTimer": an owned stopwatch started when made.
void RegisterTimer(lua_State* state);
paLuaClassRecord* GetTimerRecord();

// "CTime": the clock, "get" answering the seconds since the time base.
void RegisterClock(lua_State* state);

// The global "utf8" table (made when absent; other entries kept).
void RegisterUtf8Table(lua_State* state);

// "CStringTableU16": a packed string table handed to scripts by reference.
void RegisterStringTableU16(lua_State* state);
paLuaClassRecord* GetStringTableU16Record();

// "CStringHash": "getStringHash" gives a text's interned-string hash.
void RegisterStringHash(lua_State* state);

}  // namespace paLua

// The substring of characters i to j (1-based, negative positions counting
// from the end) of a zero-terminated text of `length` bytes, as the byte
// range [start, end); start >= end means the empty string.
struct paUtf8Range {
  int64_t start;
  int64_t end;
};
paUtf8Range paUtf8SubRange(const char* text, int64_t length, int64_t i, int64_t j);

// A packed string table, little-endian: count (u32); count FNV-1a hashes
// (u32, paFnvHashString of each string); count offsets (u16, from the table's
// start); the zero-terminated strings. The producer owns the bytes and vouches
// for the offsets; readers check indexes against the count.
class paStringTableU16 {
 public:
  static uint32_t GetCount(const void* table);
  // The string at `index`, which must lie in 0 to count - 1.
  static const char* Get(const void* table, uint32_t index);
  // The first index whose stored hash equals the text's, or -1.
  static int32_t Find(const void* table, const char* text);
};
