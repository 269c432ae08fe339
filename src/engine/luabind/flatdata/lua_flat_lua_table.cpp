#include <climits>
#include <lua.hpp>
#include <new>

#include "engine/core/text/fixed_string.h"
#include "engine/luabind/flatdata/flat_data.h"
#include "engine/luabind/flatdata/flat_data_detail.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_class_table.h"

namespace {

constinit paLuaClassRecord s_flatLuaTableRecord;

}  // namespace

template <>
struct paLuaClassOf<CFlatLuaTable> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return &s_flatLuaTableRecord; }
};

namespace {

using paFlatData::detail::paFlatTable;
using paFlatData::detail::TableOf;

const CFlatLuaTable& CheckView(lua_State* state, int index) {
  return *static_cast<const CFlatLuaTable*>(paLua::CheckObject(state, &s_flatLuaTableRecord, index));
}

// Pushes the value word `word` of the view's block.
void PushWord(lua_State* state, const CFlatLuaTable& view, uint32_t word) {
  paFlatData::PushValue(CFlatLuaTable{view.m_block, word, view.m_names}, state);
}

int32_t Length(const CFlatLuaTable& view) { return static_cast<int32_t>(TableOf(view).m_arrayCount); }

// Views are read-only: assignments are dropped without an error.
void IgnoreAssignment(const CFlatLuaTable&) {}

// Hand-written: the key may be any Lua value, and a miss falls back to the
// class table's entry under it.
int IndexFunction(lua_State* state) {
  const CFlatLuaTable& view = CheckView(state, 1);
  if (view.m_block) {
    const uint32_t key = paFlatData::KeyFromLua(view, state, 2);
    if (key != paFlatData::kNoKey) {
      const uint32_t value = TableOf(view).Lookup(key);
      if (value != 0) {
        PushWord(state, view, value);
        return 1;
      }
    }
  }
  paLua::PushClassTable(&s_flatLuaTableRecord, state);
  lua_pushvalue(state, 2);
  lua_gettable(state, -2);
  return 1;
}

// Hand-written: the iterator answers two results.
int ArrayStep(lua_State* state) {
  const CFlatLuaTable& view = CheckView(state, 1);
  const lua_Integer i = luaL_checkinteger(state, 2);
  const paFlatTable table = TableOf(view);
  if (i >= 0 && i < static_cast<lua_Integer>(table.m_arrayCount)) {
    const uint32_t word = table.Element(static_cast<uint32_t>(i + 1));
    if (word != 0) {
      lua_pushinteger(state, i + 1);
      PushWord(state, view, word);
      return 2;
    }
  }
  lua_pushnil(state);
  return 1;
}

// Hand-written: three results (iterator, t, 0).
int IpairsFunction(lua_State* state) {
  CheckView(state, 1);
  lua_pushcfunction(state, ArrayStep);
  lua_pushvalue(state, 1);
  lua_pushinteger(state, 0);
  return 3;
}

// Hand-written: two results, and its counter lives in its upvalue.
int PairsStep(lua_State* state) {
  const CFlatLuaTable& view = CheckView(state, 1);
  const paFlatTable table = TableOf(view);
  const uint32_t end = table.m_arrayCount + table.m_pairCount;
  for (auto position = static_cast<uint32_t>(lua_tointeger(state, lua_upvalueindex(1))) + 1; position <= end;
       ++position) {
    uint32_t key = 0, value = 0;
    if (position <= table.m_arrayCount) {
      value = table.Element(position);
    } else {
      key = table.PairKey(position - table.m_arrayCount - 1);
      value = table.PairValue(position - table.m_arrayCount - 1);
    }
    if (value == 0) continue;
    lua_pushinteger(state, position);
    lua_replace(state, lua_upvalueindex(1));
    if (key == 0) {
      lua_pushinteger(state, position);
    } else {
      PushWord(state, view, key);
    }
    PushWord(state, view, value);
    return 2;
  }
  lua_pushinteger(state, end);
  lua_replace(state, lua_upvalueindex(1));
  lua_pushnil(state);
  return 1;
}

// Hand-written: three results (iterator closure, t, nil).
int PairsFunction(lua_State* state) {
  CheckView(state, 1);
  lua_pushinteger(state, 0);
  lua_pushcclosure(state, PairsStep, 1);
  lua_pushvalue(state, 1);
  lua_pushnil(state);
  return 3;
}

// Hand-written: a variable number of results. Positions outside 1..A give
// nil; a span the Lua stack cannot take is a Lua error.
int UnpackFunction(lua_State* state) {
  const CFlatLuaTable& view = CheckView(state, 1);
  const paFlatTable table = TableOf(view);
  const lua_Integer count = table.m_arrayCount;
  const lua_Integer first = luaL_optinteger(state, 2, 1);
  lua_Integer last = lua_isnoneornil(state, 3) ? count : luaL_checkinteger(state, 3);
  if (last == -1) last = count;
  if (last < first) return 0;
  const lua_Integer results = last - first + 1;  // both within 64 bits: no overflow for 32-bit inputs
  if (results <= 0 || results >= INT_MAX || !lua_checkstack(state, static_cast<int>(results))) {
    return luaL_error(state, "too many results to unpack");
  }
  for (lua_Integer k = first; k <= last; ++k) {
    if (k >= 1 && k <= count) {
      PushWord(state, view, table.Element(static_cast<uint32_t>(k)));
    } else {
      lua_pushnil(state);
    }
  }
  return static_cast<int>(results);
}

// The debugger's label: the class and the table's header address.
paFixedStringOf<64> Towatch(const CFlatLuaTable& view) {
  paFixedStringOf<64> text;
  text.Format("CFlatLuaTable [C] %p", static_cast<const void*>(TableOf(view).m_header));
  return text;
}

// Hand-written: builds its result table on the stack.
int PropNamesFunction(lua_State* state) {
  const CFlatLuaTable& view = CheckView(state, 1);
  const paFlatTable table = TableOf(view);
  lua_createtable(state, static_cast<int>(table.m_arrayCount), static_cast<int>(table.m_pairCount));
  for (uint32_t k = 1; k <= table.m_arrayCount; ++k) {
    if (table.Element(k) == 0) continue;
    lua_pushboolean(state, 0);
    lua_rawseti(state, -2, static_cast<int>(k));
  }
  for (uint32_t i = 0; i < table.m_pairCount; ++i) {
    PushWord(state, view, table.PairKey(i));
    lua_pushboolean(state, 0);
    lua_rawset(state, -3);
  }
  return 1;
}

paLuaBinder s_flatLuaTableBinder(&paFlatData::RegisterFlatLuaTable);

}  // namespace

namespace paFlatData {

paLuaClassRecord* GetFlatLuaTableRecord() { return &s_flatLuaTableRecord; }

void PushView(lua_State* state, const uint8_t* block, uint32_t word) {
  void* storage = paLua::NewOwnedObject(state, &s_flatLuaTableRecord, sizeof(CFlatLuaTable), 0);
  ::new (storage) CFlatLuaTable{block, word, block ? detail::NamesOf(block) : nullptr};
}

void RegisterFlatLuaTable(lua_State* state) {
  auto registration = paLua::ValueClass<CFlatLuaTable>(state, &s_flatLuaTableRecord, "CFlatLuaTable");
  registration.Constructor<>()
      .Collector()
      .Metamethod("__index", IndexFunction)
      .Metamethod<&Length>("__len")
      .Metamethod<&IgnoreAssignment>("__newindex")
      .Metamethod("__ipairs", IpairsFunction)
      .Metamethod("__pairs", PairsFunction)
      .Metamethod<&Towatch>("__towatch")
      .Metamethod("__unpack", UnpackFunction)
      .Method("getPropNames", PropNamesFunction);
  lua_pushboolean(state, 1);
  paLua::detail::SetRawValue(state, registration.GetTableIndex(), "actsLikeTable");
  registration.End();
}

}  // namespace paFlatData
