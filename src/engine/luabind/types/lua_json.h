#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/luabind/lua_runtime.h"
#include "engine/luabind/lua_table.h"

struct cJSON;
struct lua_State;
namespace Json {
class Value;
}

// Lua tables to and from JSON, for the bodies and answers of web-service
// requests.
//
// Lua to JSON: a table whose length equals its pair count becomes an array
// (so {} is []), any other table an object. Inside arrays numbers (and
// strings Lua reads as numbers) keep single precision; inside objects they are
// truncated to 32-bit integers. A "UserId" object is its 64-bit id: a number
// in an array, its decimal text ("<INVALID ID>" when invalid) in an object. A
// "LargeInt" is its integer. Both are written as raw integer text, so ids
// above 2^53 leave exactly (cJSON itself holds numbers as doubles). Values that
// cannot be converted are left out.
//
// JSON to Lua: children fill a table; nulls are skipped and take no array
// position; integers beyond 2^53 that fit a signed 64-bit integer come back as
// "LargeInt" values, so they stay exact. Only the JsonCpp and raw-text inputs
// still hold such integers: a number that cJSON parsed is already a double.
//
// Every operation that runs Lua code does so in a protected call: a Lua error
// raised by a "__pairs" iterator, "__len" or "__newindex" never unwinds
// through a half-built JSON tree. Without an `error` argument the failure is
// handed to the script host's error policy (paLua::Call), as for engine code
// calling Lua; with one, the policy never sees it and its text is stored there
// for the caller, which a binder raises in the calling script (so a script can
// catch it). After a failed call the result is what had been converted (ToJson
// frees its tree and answers null).
//
// Lua errors of the conversion to JSON, raised the same way: a table that
// holds itself (found on the path from the root to itself), tables nested
// more than kJsonMaxDepth deep, and shared subtables whose repeats add more than
// kJsonMaxRepeatedValues values. A table met twice in sibling positions is not a
// cycle: JSON has no references, so it is written in full each time, and the
// budget bounds what such repeats can add (tables that each hold the next one
// twice would otherwise double the output per level).
namespace paLua {

// The deepest nesting of arrays and objects either direction takes: deeper
// JSON is refused, deeper tables are a Lua error.
inline constexpr int32_t kJsonMaxDepth = 1000;

// Values that repeated subtables may add to one conversion.
inline constexpr int32_t kJsonMaxRepeatedValues = 1 << 16;

// A new cJSON array or object for the table (or iterable bound object) at
// the view, or null when it has nothing and keepEmpty is false, or when the
// value is neither a table nor a userdata. The caller owns the result.
cJSON* ToJson(const paLuaTable& table, bool keepEmpty, paLuaErrorText* error = nullptr);

// Append the converted entries of the table to an existing array or object.
// False when the call failed.
bool FillJsonArray(const paLuaTable& table, cJSON* array, bool keepEmpty, paLuaErrorText* error = nullptr);
bool FillJsonObject(const paLuaTable& table, cJSON* object, bool keepEmpty, paLuaErrorText* error = nullptr);

// Store the converted children of `item` in the table at `tableIndex`. A root
// that is neither an array nor an object leaves the table alone. The caller
// keeps the JSON. False, leaving the table alone, when the tree nests deeper
// than kJsonMaxDepth; false also when the fill failed (a Lua error, handled by the
// error policy).
bool FillFromJson(const cJSON* item, lua_State* state, int32_t tableIndex, paLuaErrorText* error = nullptr);
bool FillFromJson(const Json::Value& value, lua_State* state, int32_t tableIndex, paLuaErrorText* error = nullptr);

// Parses JSON text (with JsonCpp, which keeps 64-bit integers exact) and fills
// the table at `tableIndex` from it. False, leaving the table alone, when the
// text is not strict JSON (see json_grammar.h: a lone "-", a leading "+" or
// zero, raw control characters in strings, trailing bytes, comments, broken
// surrogate escapes, malformed UTF-8) or nests deeper than kJsonMaxDepth. No C++
// exception leaves it.
bool FillFromJsonText(const char* text, size_t length, lua_State* state, int32_t tableIndex,
                      paLuaErrorText* error = nullptr);

}  // namespace paLua
