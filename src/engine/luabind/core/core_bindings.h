#pragma once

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
// the one time arguments accept (paLua::PushTimeObject pushes them).
void RegisterTime(lua_State* state);
paLuaClassRecord* GetTimeRecord();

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
