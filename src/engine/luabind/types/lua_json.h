#pragma once

#include <cstddef>
#include <cstdint>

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
// Every operation that runs Lua code does so under the script host's error
// policy (paLua::Call): a Lua error raised by a "__pairs" iterator, "__len" or
// "__newindex" never unwinds through a half-built JSON tree. After a failed
// call the result is what had been converted (ToJson frees its tree and
// answers null).
namespace paLuaTableJson {

// Tables nested deeper than this are left out (a table that holds itself
// would otherwise recurse without end).
inline constexpr int32_t kMaxDepth = 1000;

// A new cJSON array or object for the table (or iterable bound object) at
// the view, or null when it has nothing and keepEmpty is false, or when the
// value is neither a table nor a userdata. The caller owns the result.
cJSON* ToJson(const paLuaTable& table, bool keepEmpty);

// Append the converted entries of the table to an existing array or object.
void FillJsonArray(const paLuaTable& table, cJSON* array, bool keepEmpty);
void FillJsonObject(const paLuaTable& table, cJSON* object, bool keepEmpty);

// Store the converted children of `item` in the table at `tableIndex`. A root
// that is neither an array nor an object leaves the table alone. The caller
// keeps the JSON.
void FillFromJson(const cJSON* item, lua_State* state, int32_t tableIndex);
void FillFromJson(const Json::Value& value, lua_State* state, int32_t tableIndex);

// Parses JSON text (with JsonCpp, which keeps 64-bit integers exact) and fills
// the table at `tableIndex` from it. False, leaving the table alone, when the
// text is not JSON.
bool FillFromJsonText(const char* text, size_t length, lua_State* state, int32_t tableIndex);

}  // namespace paLuaTableJson
