#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/luabind/flatdata/flat_data_format.h"

struct lua_State;
struct paLuaClassRecord;

// Flat script data: the script configuration, compiled offline into one
// read-only block of 32-bit words (flat_data_format.h), read in place by
// scripts through CFlatLuaTable views. Scalars decode to plain Lua values,
// enum values to the enums' shared value objects, vectors, quaternions and
// ranges to new "vec2"/"vec3"/"vec4"/"quat"/"CRange" objects, and nested
// tables to further views; an object pushed twice while its first Lua value
// lives gives that same value (the object cache).
//
// At start the loader reads the main block and its initialisation block and
// calls:
//
//   paFlatDataReason reason;
//   if (!paFlatData::FixUp(state, main, mainSize, init, initSize, &reason))
//     ... refuse the data, naming reason.m_text
//   paFlatData::Publish(state, main);        // native.getScriptConfigRoot
//   ...
//   paFlatData::Shutdown();                  // before the block is freed
//
// Scripts then read native.getScriptConfigRoot("name").field[2] and iterate
// views with pairs, ipairs and unpack (through their "__pairs", "__ipairs"
// and "__unpack").
//
// Outside data is validated before any view decodes it (Validate, and the
// initialisation block's checks in FixUp). A view made by calling the class
// from Lua points at no block and behaves as an empty table.

// A view of one table of a block: 24 bytes, alignment 8.
struct CFlatLuaTable {
  const uint8_t* m_block = nullptr;
  uint32_t m_word = 0;  // the table's value word (a reference to it)
  const uint8_t* m_names = nullptr;
};
static_assert(sizeof(CFlatLuaTable) == 24 && alignof(CFlatLuaTable) == 8, "a view is 24 bytes, aligned to 8");

// Why a block was refused.
struct paFlatDataReason {
  char m_text[160] = {};
};

namespace paFlatData {

// The word the block would use for the Lua value at `index` as a key, or
// kNoKey when it has none (tables, functions, strings not in the names
// table, userdata other than enum values, enum values whose category or
// value does not fit in 9 bits).
uint32_t KeyFromLua(const CFlatLuaTable& view, lua_State* state, int index);
// The names-table lookup: the name's string word, or kNoKey.
uint32_t FindName(const CFlatLuaTable& view, const char* text, size_t length);
// Pushes the one Lua value that the view's word stands for. A word no
// validated block holds raises a Lua error naming it, as does an enum
// category that no bound enum has.
void PushValue(const CFlatLuaTable& view, lua_State* state);

// Checks a main block as the views will read it: the header and names
// table, and every object reachable from the root (offsets, extents, value
// and key words, strings terminated inside the block, pairs strictly
// ascending). False with the reason when anything is out of place.
[[nodiscard]] bool Validate(const void* block, size_t size, paFlatDataReason* reason = nullptr);

// Checks the initialisation block against a main block of `mainSize` bytes:
// every list inside the block, every text terminated inside it, every target
// word-aligned with room for what is written there, and every vector kind
// known. (Tables to sort are checked when they are sorted.)
[[nodiscard]] bool ValidateInit(const void* init, size_t initSize, size_t mainSize,
                                paFlatDataReason* reason = nullptr);

// Evaluates the initialisation block's expressions into the main block,
// sorts the tables that need it, clears word 0, makes the object cache and
// keeps the block as the published one. The work is done on a copy: when a
// check fails (either block invalid, an expression's Lua error, a vector
// result of the wrong class) the main block is left untouched, the global
// table's metatable as it was, and the answer is false with the reason.
[[nodiscard]] bool FixUp(lua_State* state, void* main, size_t mainSize, const void* init, size_t initSize,
                         paFlatDataReason* reason = nullptr);

// Sets native.getScriptConfigRoot to a closure over the fixed-up block,
// making the global table "native" when it is missing.
void Publish(lua_State* state, const void* main);

// Forgets the published block and its object cache (engine shut-down, or a
// Lua state closed before the block is freed).
void Shutdown();

// The CFlatLuaTable class.
paLuaClassRecord* GetFlatLuaTableRecord();
void RegisterFlatLuaTable(lua_State* state);
// Pushes a new owned view of the table whose reference word is `word`.
void PushView(lua_State* state, const uint8_t* block, uint32_t word);

}  // namespace paFlatData
