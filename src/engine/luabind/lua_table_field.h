#pragma once

#include <cstdint>

#include "engine/core/text/string.h"
#include "engine/luabind/lua_table.h"

struct lua_State;

// Field access on a script table held as a paLuaTable (settings, option and
// colour tables, lists).
//
// A "push" leaves the value on the stack top and answers the table's state;
// when the value is nil it pops it again and answers null. The caller pops a
// pushed value when done (PopTableValue). Reads go through lua_gettable, so
// "__index" metamethods apply.

// The colour a table gives as {r, g, b, a}.
struct paLuaColour {
  float r;
  float g;
  float b;
  float a;
};

// The question ContainsIntValue answers: the wanted integer and where to
// record that it was found.
struct paLuaContainsIntTest {
  bool* found;
  const int32_t* wanted;
};

namespace paLua {

lua_State* PushTableField(const paLuaTable& table, const char* key);
lua_State* PushTableFieldByName(const paLuaTable& table, const paString& key);
lua_State* PushTableFieldByView(const paLuaTable& table, const paStringView& key);
// The element at a 0-based index (Lua key index + 1).
lua_State* PushTableElement(const paLuaTable& table, int32_t index);

// Pops one value; nothing for an empty reference.
void PopTableValue(const paLuaTable& table);
// Removes the table itself from the stack while the stack still reaches it.
void RemoveTableFromStack(const paLuaTable& table);

// A present field sets out to its truth and answers true; a nil field
// answers false and leaves out as it was.
bool TryGetBoolField(const paLuaTable& table, const char* key, bool& out);
// A number field (luaL_checknumber: a nil or non-numeric field raises the
// argument error).
void GetFloatField(const paLuaTable& table, const char* key, float& out);
// As GetFloatField; a nil field raises a Lua error with the formatted
// message instead, so the caller never goes on without the value.
void GetFloatFieldOrFail(const paLuaTable& table, const char* key, float& out, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// {r, g, b, a}: each present field a number, each nil field 1.
void GetColour(const paLuaTable& table, paLuaColour& out);

// Releases the reference held in `reference` (-1: none) and references the
// field's value in the registry (a nil field leaves -1).
void RefField(const paLuaTable& table, const char* key, int32_t& reference);

// Sets *found when any value of the table (walked as ForEachPair) is the
// wanted integer; never clears it. Every value must be an integer.
void ContainsIntValue(const paLuaTable& table, const paLuaContainsIntTest& test);

}  // namespace paLua
