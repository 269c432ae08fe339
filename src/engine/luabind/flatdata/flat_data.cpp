#include "engine/luabind/flatdata/flat_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <lua.hpp>

#include "engine/core/math/quat.h"
#include "engine/core/math/range.h"
#include "engine/core/math/vec2.h"
#include "engine/core/math/vec3.h"
#include "engine/core/math/vec4.h"
#include "engine/core/text/name_hash.h"
#include "engine/luabind/flatdata/flat_data_detail.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/math/lua_math_records.h"
#include "engine/luabind/types/enum_binder.h"

namespace paFlatData::detail {

paFlatDataGlobals& Globals() {
  static constinit paFlatDataGlobals s_globals;
  return s_globals;
}

uint32_t paFlatTable::FindPair(uint32_t key) const {
  uint32_t lower = 0, upper = m_pairCount;  // the half-open range still to search
  while (lower < upper) {
    const uint32_t middle = lower + (upper - lower) / 2;
    const uint32_t found = PairKey(middle);
    if (found == key) return PairValue(middle);
    if (found < key) {
      lower = middle + 1;
    } else {
      upper = middle;
    }
  }
  return 0;
}

uint32_t paFlatTable::Lookup(uint32_t key) const {
  if (KindOfWord(key) == paFlatKind::Integer) {
    const int32_t index = IntegerOfWord(key);
    if (index >= 1 && static_cast<uint32_t>(index) <= m_arrayCount) return Element(static_cast<uint32_t>(index));
  }
  return FindPair(key);
}

paFlatTable TableOf(const CFlatLuaTable& view) {
  paFlatTable table;
  if (!view.m_block) return table;
  table.m_header = ObjectAt(view.m_block, view.m_word >> 3);
  const uint32_t header = ReadWord(table.m_header);
  table.m_arrayCount = ArrayCountOfHeader(header);
  table.m_pairCount = PairCountOfHeader(header);
  return table;
}

void CreateObjectCache(lua_State* state, const uint8_t* block) {
  // A reference kept from an earlier fix-up is not released: it may belong
  // to a state closed since, whose numbers mean nothing in this one.
  paFlatDataGlobals& globals = Globals();
  // Word 1 is only a hint: the array part is capped by the number of object
  // slots the block can hold, so a wrong hint cannot ask for a huge table.
  const uint32_t hint = ReadWord(block + 4);
  const uint32_t namesOffset = ReadWord(block + 8);
  const uint32_t objectSlots = (namesOffset - kObjectTableOffset) / 4;
  const uint32_t slots = hint > 0 ? hint - 1 : 0;
  lua_createtable(state, static_cast<int>(slots < objectSlots ? slots : objectSlots), 0);
  lua_createtable(state, 0, 1);
  lua_pushliteral(state, "v");
  lua_setfield(state, -2, "__mode");
  lua_setmetatable(state, -2);
  globals.m_cacheReference = luaL_ref(state, LUA_REGISTRYINDEX);
  globals.m_block = block;
  ++globals.m_generation;
}

}  // namespace paFlatData::detail

namespace {

using namespace paFlatData;
using namespace paFlatData::detail;

// The object of kind `kind` at `object` as a new value of its class.
void PushMathObject(lua_State* state, paFlatObjectKind kind, const uint8_t* object) {
  float c[4] = {};
  for (uint32_t i = 0; i < ObjectBytes(kind) / 4; ++i) c[i] = std::bit_cast<float>(ReadWord(object + 4 * i));
  // The first component (and a vector's second) carry the tag bits.
  c[0] = std::bit_cast<float>(std::bit_cast<uint32_t>(c[0]) & ~3u);
  switch (kind) {
    case paFlatObjectKind::Quat: {
      paQuat value{c[0], c[1], c[2], c[3]};
      paLua::GetQuatRecord()->m_push(state, paLua::GetQuatRecord(), &value);
      return;
    }
    case paFlatObjectKind::Range: {
      CRange value{c[0], c[1]};
      paLua::GetRangeRecord()->m_push(state, paLua::GetRangeRecord(), &value);
      return;
    }
    default:
      break;
  }
  c[1] = std::bit_cast<float>(std::bit_cast<uint32_t>(c[1]) & ~3u);
  if (kind == paFlatObjectKind::Vec2) {
    paVec2 value{c[0], c[1]};
    paLua::GetVec2Record()->m_push(state, paLua::GetVec2Record(), &value);
  } else if (kind == paFlatObjectKind::Vec3) {
    paVec3 value{c[0], c[1], c[2], 0.0f};
    paLua::GetVec3Record()->m_push(state, paLua::GetVec3Record(), &value);
  } else {
    paVec4 value{c[0], c[1], c[2], c[3]};
    paLua::GetVec4Record()->m_push(state, paLua::GetVec4Record(), &value);
  }
}

// Pushes object `number`: from the cache when its Lua value still lives,
// else a new one, entered in the cache when the block is the published one.
void PushObject(const CFlatLuaTable& view, lua_State* state, uint32_t word) {
  const uint32_t number = word >> 3;
  const paFlatDataGlobals& globals = Globals();
  const bool cached = globals.m_block == view.m_block && globals.m_cacheReference >= 0;
  if (cached) {
    lua_rawgeti(state, LUA_REGISTRYINDEX, globals.m_cacheReference);
    lua_rawgeti(state, -1, static_cast<int>(number));
    if (!lua_isnil(state, -1)) {
      lua_remove(state, -2);
      return;
    }
    lua_pop(state, 1);  // the cache stays below the new object
  }
  const uint8_t* object = ObjectAt(view.m_block, number);
  const uint32_t header = ReadWord(object);
  const paFlatObjectKind kind = ObjectKind(header, (header & 3) == 1 ? ReadWord(object + 4) : 0);
  if (kind == paFlatObjectKind::Table) {
    PushView(state, view.m_block, word);
  } else if (kind == paFlatObjectKind::Invalid) {
    luaL_error(state, "flat data: object %d has no known kind", static_cast<int>(number));
  } else {
    PushMathObject(state, kind, object);
  }
  if (cached) {
    lua_pushvalue(state, -1);
    lua_rawseti(state, -3, static_cast<int>(number));
    lua_remove(state, -2);
  }
}

// The enum value object of `category`'s enum table, through its "fromInt".
void PushEnum(lua_State* state, uint32_t category, uint32_t value) {
  paLua::PushEnumCategory(state, static_cast<int32_t>(category));
  if (!lua_istable(state, -1)) {
    luaL_error(state, "flat data: no enum has category %d", static_cast<int>(category));
  }
  lua_getfield(state, -1, "fromInt");
  lua_pushvalue(state, -2);
  lua_pushinteger(state, static_cast<lua_Integer>(value));
  lua_call(state, 2, 1);
  lua_remove(state, -2);
}

}  // namespace

namespace paFlatData {

uint32_t FindName(const CFlatLuaTable& view, const char* text, size_t length) {
  if (!view.m_names) return kNoKey;
  paFlatTable names;
  names.m_header = view.m_names;
  names.m_pairCount = PairCountOfHeader(ReadWord(view.m_names));
  const uint32_t hash = paMurmurHash2(text, length);
  uint32_t lower = 0, upper = names.m_pairCount;
  while (lower < upper) {
    const uint32_t middle = lower + (upper - lower) / 2;
    const uint32_t found = names.PairKey(middle);
    if (found == hash) return names.PairValue(middle);
    if (found < hash) {
      lower = middle + 1;
    } else {
      upper = middle;
    }
  }
  return kNoKey;
}

uint32_t KeyFromLua(const CFlatLuaTable& view, lua_State* state, int index) {
  switch (lua_type(state, index)) {
    case LUA_TNIL:
      return 0;
    case LUA_TBOOLEAN:
      return lua_toboolean(state, index) ? kTrueWord : kFalseWord;
    case LUA_TNUMBER: {
      const double x = lua_tonumber(state, index);
      if (std::isnan(x)) return IntegerWord(0);
      // Integral values from -2^29 to 2^29 - 1 are integers; the rest singles.
      if (x >= -536870912.0 && x <= 536870911.0 && std::trunc(x) == x) {
        return IntegerWord(static_cast<int32_t>(x));
      }
      constexpr double kMax = std::numeric_limits<float>::max();
      const float single = x > kMax    ? std::numeric_limits<float>::infinity()
                           : x < -kMax ? -std::numeric_limits<float>::infinity()
                                       : static_cast<float>(x);
      return SingleWord(single);
    }
    case LUA_TSTRING: {
      size_t length = 0;
      const char* text = lua_tolstring(state, index, &length);
      return FindName(view, text, length);
    }
    case LUA_TUSERDATA: {
      const int absolute = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(state) + index + 1 : index;
      // The enum table is the value object's metatable: its fields are read
      // raw, so no other userdata's "__index" runs for a key lookup.
      if (!luaL_getmetafield(state, absolute, "_enumCatIndex")) return kNoKey;
      if (lua_type(state, -1) != LUA_TNUMBER) {
        lua_pop(state, 1);
        return kNoKey;
      }
      const lua_Number category = lua_tonumber(state, -1);
      lua_pop(state, 1);
      if (!luaL_getmetafield(state, absolute, "toInt")) return kNoKey;
      lua_pushvalue(state, absolute);
      lua_call(state, 1, 1);
      const lua_Number value = lua_tonumber(state, -1);
      lua_pop(state, 1);
      if (!(category >= 0 && category <= kEnumFieldMax && value >= 0 && value <= kEnumFieldMax)) return kNoKey;
      return EnumWord(static_cast<uint32_t>(category), static_cast<uint32_t>(value));
    }
    default:
      return kNoKey;
  }
}

void PushValue(const CFlatLuaTable& view, lua_State* state) {
  const uint32_t word = view.m_word;
  switch (KindOfWord(word)) {
    case paFlatKind::Nil:
      lua_pushnil(state);
      return;
    case paFlatKind::Single:
      lua_pushnumber(state, static_cast<lua_Number>(SingleOfWord(word)));
      return;
    case paFlatKind::Integer:
      lua_pushinteger(state, static_cast<lua_Integer>(IntegerOfWord(word)));
      return;
    case paFlatKind::String:
      if (!view.m_block) break;
      lua_pushstring(state, reinterpret_cast<const char*>(view.m_block + (word >> 3)));
      return;
    case paFlatKind::Enum:
      PushEnum(state, EnumCategoryOfWord(word), EnumValueOfWord(word));
      return;
    case paFlatKind::Boolean:
      lua_pushboolean(state, word >> 31);
      return;
    case paFlatKind::Object:
      if (!view.m_block) break;
      if (view.m_block + (word >> 3) >= view.m_names) {
        lua_pushstring(state, reinterpret_cast<const char*>(view.m_block + (word >> 3)));
      } else {
        PushObject(view, state, word);
      }
      return;
    case paFlatKind::Invalid:
      break;
  }
  char text[12];
  snprintf(text, sizeof(text), "%08x", static_cast<unsigned>(word));
  luaL_error(state, "flat data: invalid value word 0x%s", text);
}

void Shutdown() {
  // The generation keeps counting across shut-downs, so no later block is
  // mistaken for an earlier one.
  detail::paFlatDataGlobals& globals = detail::Globals();
  const uint32_t generation = globals.m_generation;
  globals = {};
  globals.m_generation = generation;
}

}  // namespace paFlatData
