#include <algorithm>
#include <cstdio>
#include <cstring>
#include <lua.hpp>

#include "engine/core/malloc/heap.h"
#include "engine/core/math/quat.h"
#include "engine/core/math/range.h"
#include "engine/core/math/vec2.h"
#include "engine/core/math/vec3.h"
#include "engine/core/math/vec4.h"
#include "engine/luabind/flatdata/flat_data.h"
#include "engine/luabind/flatdata/flat_data_detail.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/math/lua_math_records.h"

// The fix-up evaluates the initialisation block's expressions into a copy of
// the main block, inside one protected call, and copies the result back only
// once the whole block validates: a refused file changes nothing.
namespace {

using namespace paFlatData;
using namespace paFlatData::detail;

struct paFixUpWork {
  const uint8_t* m_main = nullptr;  // the block as read: its names table answers lookups
  uint8_t* m_copy = nullptr;        // the block being fixed up
  uint32_t m_mainSize = 0;
  const uint8_t* m_init = nullptr;
  uint32_t m_position = 0;  // the next word of the initialisation block
  char m_failure[128] = {};  // a check that failed inside the protected call

  uint32_t Next() {
    const uint32_t word = ReadWord(m_init + m_position);
    m_position += 4;
    return word;
  }
  const char* NextText() { return reinterpret_cast<const char*>(m_init + Next()); }
};

// Compiles "return <expression>" (the chunk named by the expression) and
// runs it for one result; false with the error message pushed instead.
bool Evaluate(lua_State* state, const char* expression) {
  lua_pushfstring(state, "return %s", expression);
  const int compiled = luaL_loadbuffer(state, lua_tostring(state, -1), lua_objlen(state, -1), expression);
  lua_remove(state, -2);
  if (compiled != 0) return false;
  return lua_pcall(state, 0, 1, 0) == 0;
}

void LoadChunks(lua_State* state, paFixUpWork& work) {
  const uint32_t count = work.Next();
  lua_createtable(state, 0, static_cast<int>(count));  // the lookup table T
  for (uint32_t i = 0; i < count; ++i) {
    const char* name = work.NextText();
    const char* code = work.NextText();
    // "load" is called as the scripts would call it; its result is kept
    // unexamined (nil for a chunk that does not compile).
    lua_getglobal(state, "load");
    lua_pushstring(state, code);
    lua_pcall(state, 1, 1, 0);
    lua_setfield(state, -2, name);
  }
  lua_createtable(state, 0, 1);
  lua_insert(state, -2);
  lua_setfield(state, -2, "__index");
  lua_setmetatable(state, LUA_GLOBALSINDEX);
}

void WriteScalars(lua_State* state, paFixUpWork& work) {
  const CFlatLuaTable view{work.m_main, kRootWord, NamesOf(work.m_main)};
  const uint32_t count = work.Next();
  for (uint32_t i = 0; i < count; ++i) {
    const char* expression = work.NextText();
    uint32_t word = 0;
    if (Evaluate(state, expression)) {
      word = KeyFromLua(view, state, -1);
      if (word == kNoKey) word = 0;
    }
    lua_pop(state, 1);
    const uint32_t targets = work.Next();
    for (uint32_t t = 0; t < targets; ++t) WriteWord(work.m_copy + work.Next(), word);
  }
}

// The result on the stack top as the class of `kind`, in four components.
void ReadVector(lua_State* state, paFlatVectorKind kind, float (&c)[4]) {
  switch (kind) {
    case paFlatVectorKind::Vec2: {
      paVec2 v;
      paLua::GetVec2Record()->m_getSelf(state, paLua::GetVec2Record(), -1, &v);
      c[0] = v.x, c[1] = v.y;
      return;
    }
    case paFlatVectorKind::Vec3: {
      paVec3 v;
      paLua::GetVec3Record()->m_getSelf(state, paLua::GetVec3Record(), -1, &v);
      c[0] = v.x, c[1] = v.y, c[2] = v.z;
      return;
    }
    case paFlatVectorKind::Vec4: {
      paVec4 v;
      paLua::GetVec4Record()->m_getSelf(state, paLua::GetVec4Record(), -1, &v);
      c[0] = v.x, c[1] = v.y, c[2] = v.z, c[3] = v.w;
      return;
    }
    case paFlatVectorKind::Quat: {
      paQuat q;
      paLua::GetQuatRecord()->m_getSelf(state, paLua::GetQuatRecord(), -1, &q);
      c[0] = q.x, c[1] = q.y, c[2] = q.z, c[3] = q.w;
      return;
    }
    default: {
      CRange r;
      paLua::GetRangeRecord()->m_getSelf(state, paLua::GetRangeRecord(), -1, &r);
      c[0] = r.m_min, c[1] = r.m_max;
      return;
    }
  }
}

void WriteVectors(lua_State* state, paFixUpWork& work) {
  const uint32_t count = work.Next();
  for (uint32_t i = 0; i < count; ++i) {
    const char* expression = work.NextText();
    const uint32_t flags = work.Next();
    const paFlatVectorKind kind = VectorKindOfFlags(flags);
    Evaluate(state, expression);  // a failure leaves its message, refused by the class's read
    float c[4] = {};
    ReadVector(state, kind, c);
    lua_pop(state, 1);
    uint32_t words[4];
    EncodeVector(kind, c, words);
    const uint32_t targets = flags >> 4;
    for (uint32_t t = 0; t < targets; ++t) memcpy(work.m_copy + work.Next(), words, VectorBytes(kind));
  }
}

struct paFlatPair {
  uint32_t m_key;
  uint32_t m_value;
};

bool SortTables(paFixUpWork& work) {
  const uint32_t count = work.Next();
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = work.Next();
    const uint32_t header = ReadWord(work.m_copy + offset);
    const uint32_t arrayCount = ArrayCountOfHeader(header), pairCount = PairCountOfHeader(header);
    const uint64_t pairs = offset + 4ull + 4ull * arrayCount;
    if ((header & 3) != 0 || pairs + 8ull * pairCount > work.m_mainSize) {
      snprintf(work.m_failure, sizeof(work.m_failure), "table to sort at %u is not a table inside the block",
               static_cast<unsigned>(offset));
      return false;
    }
    // The copy is aligned for the heap and the offset to a word, so its
    // pairs may be sorted in place.
    auto* first = reinterpret_cast<paFlatPair*>(work.m_copy + pairs);
    std::sort(first, first + pairCount, [](const paFlatPair& a, const paFlatPair& b) { return a.m_key < b.m_key; });
  }
  return true;
}

// The protected part of the fix-up (run by lua_cpcall): Lua errors raised
// here (a vector of the wrong class, an enum whose "toInt" fails) refuse the
// block instead of escaping into the loader.
int FixUpProtected(lua_State* state) {
  auto& work = *static_cast<paFixUpWork*>(lua_touserdata(state, 1));
  lua_pop(state, 1);
  LoadChunks(state, work);
  WriteScalars(state, work);
  WriteVectors(state, work);
  (void)SortTables(work);  // a failure is left in work.m_failure
  return 0;
}

// native.getScriptConfigRoot(name): the root table's value under the name,
// or nil. Upvalue 1: the main block.
int GetScriptConfigRoot(lua_State* state) {
  const char* name = luaL_checkstring(state, 1);
  const auto* block = static_cast<const uint8_t*>(lua_touserdata(state, lua_upvalueindex(1)));
  const CFlatLuaTable root{block, kRootWord, NamesOf(block)};
  const uint32_t key = FindName(root, name, strlen(name));
  const uint32_t value = key == kNoKey ? 0 : TableOf(root).FindPair(key);
  PushValue(CFlatLuaTable{block, value, root.m_names}, state);
  return 1;
}

bool RefuseWith(paFlatDataReason* reason, const char* text) {
  if (reason) snprintf(reason->m_text, sizeof(reason->m_text), "%s", text);
  return false;
}

}  // namespace

namespace paFlatData {

bool FixUp(lua_State* state, void* main, size_t mainSize, const void* init, size_t initSize,
           paFlatDataReason* reason) {
  if (!main) return RefuseWith(reason, "no main block");
  // The expressions' lookups read the names table of the block as read.
  if (!detail::ValidateNames(main, mainSize, reason)) return false;
  if (!ValidateInit(init, initSize, mainSize, reason)) return false;
  auto* copy = static_cast<uint8_t*>(paTryAllocAligned(mainSize, 16));
  if (!copy) return RefuseWith(reason, "not enough memory for the fix-up");
  memcpy(copy, main, mainSize);

  paFixUpWork work;
  work.m_main = static_cast<const uint8_t*>(main);
  work.m_copy = copy;
  work.m_mainSize = static_cast<uint32_t>(mainSize);
  work.m_init = static_cast<const uint8_t*>(init);
  const int top = lua_gettop(state);
  const bool hadMetatable = lua_getmetatable(state, LUA_GLOBALSINDEX) != 0;
  if (!hadMetatable) lua_pushnil(state);
  const int status = lua_cpcall(state, FixUpProtected, &work);
  bool ok = status == 0 && work.m_failure[0] == '\0';
  if (status != 0) {
    const char* message = lua_tostring(state, -1);
    RefuseWith(reason, message ? message : "a Lua error without a message");
  } else if (!ok) {
    RefuseWith(reason, work.m_failure);
  }
  // A metatable the global table had is put back; without one, the chunk
  // lookup stays on success and is taken off again on a refusal.
  if (hadMetatable || !ok) {
    lua_pushvalue(state, top + 1);
    lua_setmetatable(state, LUA_GLOBALSINDEX);
  }
  lua_settop(state, top);

  if (ok) ok = Validate(copy, mainSize, reason);
  if (ok) {
    memcpy(main, copy, mainSize);
    WriteWord(static_cast<uint8_t*>(main), 0);
    detail::CreateObjectCache(state, static_cast<const uint8_t*>(main));
  }
  paHeap::Free(copy);
  return ok;
}

void Publish(lua_State* state, const void* main) {
  lua_getglobal(state, "native");
  if (!lua_istable(state, -1)) {
    // The engine's start-up makes "native" before the loader runs; when it
    // has not, the table is made here rather than raw-setting into nil.
    lua_pop(state, 1);
    lua_newtable(state);
    lua_pushvalue(state, -1);
    lua_setglobal(state, "native");
  }
  lua_pushliteral(state, "getScriptConfigRoot");
  lua_pushlightuserdata(state, const_cast<void*>(main));
  lua_pushcclosure(state, GetScriptConfigRoot, 1);
  lua_rawset(state, -3);
  lua_pop(state, 1);
}

}  // namespace paFlatData
