#pragma once

#include <cstdint>
#include <lua.hpp>

#include "engine/core/text/string.h"

struct paLuaClassRecord;

// Registration steps shared by the value classes and the disposable
// referenced objects of this folder.
namespace paLuaCoreObjectDetail {

// Registers a value class (a userdata holding its own copy of m_size bytes,
// a new copy on every push) with no constructor and no "__gc"; leaves its
// class table pushed above the namespace table.
void BeginValueClass(lua_State* state, paLuaClassRecord* record, const char* name, int32_t size, int32_t alignment);
// Pushes a copy of `size` bytes as a value object of the record's class.
void PushValueCopy(lua_State* state, paLuaClassRecord* record, const void* value);

// Stores `getter` under `name` in the "__propget" table of the class table on
// the stack top: a computed read-only property.
void SetPropertyGetter(lua_State* state, const char* name, lua_CFunction getter);

// Pushes the text of an interned string.
void PushText(lua_State* state, const paString& text);

// For "dispose" of a referenced object at index 1 (already checked as one of
// the class): forgets its live reference and clears the Lua object's object
// pointer, answering the object for the caller to delete. Answers null for
// an object that Lua owns (its collection frees it) or one disposed already.
void* DetachReference(lua_State* state);

// A number argument holding an integer within [low, high]; the argument
// error otherwise (never a conversion of an out-of-range double).
int64_t CheckIntegerIn(lua_State* state, int index, int64_t low, int64_t high);

}  // namespace paLuaCoreObjectDetail
