#include "engine/input/input_map.h"

#include <cmath>
#include <lua.hpp>

#include "engine/input/device_type.h"
#include "engine/input/input_action_types.h"
#include "engine/input/input_action_tables.h"
#include "engine/luabind/lua_table.h"

paInputMapTable g_paInputMapTable;

paInputMap* paInputMapTable::FindMap(const paString& name) {
  bool found = false;
  const int32_t slot = FindSlot(name.GetHash(), name, found);
  return found ? &EntryAt(slot)->m_map : nullptr;
}

void paInputMapTable::Shutdown() {
  paInputMap::Destroy(*this);
  // Destroy has released the keys; what remains is giving up the table. The
  // empty key is the null handle: nothing to release.
  Destroy();
}

int32_t paInputMap::FindActionId(uint8_t deviceKind, const paString& name) {
  if (deviceKind >= kDeviceTypeCount) return -1;
  // Interning the name's text yields its own record: the stored hash is the
  // same for every handle of that text.
  const uint32_t hash = paString::FromText(name.GetText(), static_cast<size_t>(name.GetLength())).GetHash();
  const paInputAction* action = paInputActionTables[deviceKind].Find(static_cast<int32_t>(hash));
  return action ? action->m_controlIndex : -1;
}

paInputMap* paInputMap::FindByName(const paString& name) { return g_paInputMapTable.FindMap(name); }

paInputBinding paInputMap::EmptyBinding() {
  paInputBinding binding = {};
  for (paInputSlot& slot : binding.slots) slot.capacity = 1;
  return binding;
}

paInputMap& paInputMap::FindOrAdd(const paString& name) {
  bool added = false;
  paInputMapSlot* slot = g_paInputMapTable.FindOrAdd(name, added);
  if (added) {
    const paInputBinding empty = EmptyBinding();
    for (paInputBinding& binding : slot->m_map.bindings) binding = empty;
  }
  return slot->m_map;
}


void paInputMap::Destroy(paInputMapTable& table) {
  table.ForEach([](paInputMapSlot& slot) {
    for (int32_t action = kBindingCount - 1; action >= 0; --action) {
      for (paInputSlot& inputSlot : slot.m_map.bindings[action].slots) inputSlot.count = 0;
    }
  });
  table.Clear();
}

// ---------------------------------------------------------------------------
// Reading maps from scripts

namespace {

// Calls visit(keyIndex, valueIndex) for each pair of the table at `index`,
// as a generic for over pairs(t) would: through its "__pairs" metamethod
// when it has one. The key and value stay on the stack during the visit.
template <typename Visit>
void ForEachPair(lua_State* state, int index, const Visit& visit) {
  const paLuaTable table(state, index);
  luaL_checkstack(state, 8, "input maps");
  if (luaL_getmetafield(state, table.GetIndex(), "__pairs")) {
    lua_pop(state, 1);
  } else if (!lua_istable(state, table.GetIndex())) {
    luaL_error(state, "input maps: table expected, got %s", luaL_typename(state, table.GetIndex()));
  }
  table.ForEachPair(
      [](lua_State* pairState, void* user) {
        const int top = lua_gettop(pairState);
        (*static_cast<const Visit*>(user))(top - 1, top);
      },
      const_cast<Visit*>(&visit));
}

// A key of a bindings table: an integer (or "EInputType" value) within the
// map's ids.
int32_t ReadActionId(lua_State* state, int keyIndex) {
  int32_t id = -1;
  if (lua_type(state, keyIndex) == LUA_TNUMBER) {
    const lua_Number number = lua_tonumber(state, keyIndex);
    if (number >= 0.0 && number < paInputMap::kBindingCount && std::floor(number) == number) {
      id = static_cast<int32_t>(number);
    }
  } else if (!paLua::ToInputEnum(state, paLua::GetInputTypeRecord(), keyIndex, id)) {
    id = -1;
  }
  if (id < 0) {
    lua_pushvalue(state, keyIndex);
    const char* shown = lua_type(state, -1) == LUA_TNUMBER ? lua_tostring(state, -1) : luaL_typename(state, keyIndex);
    luaL_error(state, "input maps: action id must be an integer from 0 to %d, got %s", paInputMap::kBindingCount - 1,
               shown);
  }
  return id;
}

// A channel id: a number read as an integer, keeping its low 32 bits (so
// the inverted ids 0x80000000 and above arrive whole).
uint32_t ReadChannelId(lua_State* state, int index) {
  if (lua_type(state, index) != LUA_TNUMBER) {
    luaL_error(state, "input maps: channel must be a number, got %s", luaL_typename(state, index));
  }
  return static_cast<uint32_t>(static_cast<int64_t>(lua_tointeger(state, index)));
}

void PutInSlot(paInputSlot& slot, uint32_t channelId) {
  if (slot.count < slot.capacity) {
    slot.channelId = channelId;
    ++slot.count;
  }
}

// The binding of one value: a channel, a list of channels (one per slot), or
// a list of lists (the first channel of each, one list per slot). Elements
// past the second slot are not stored.
paInputBinding ReadBinding(lua_State* state, int valueIndex) {
  paInputBinding binding = paInputMap::EmptyBinding();
  if (!lua_istable(state, valueIndex)) {
    PutInSlot(binding.slots[0], ReadChannelId(state, valueIndex));
    return binding;
  }
  int32_t position = 0;
  ForEachPair(state, valueIndex, [&](int /*key*/, int element) {
    if (position < 2) {
      paInputSlot& slot = binding.slots[position];
      if (lua_istable(state, element)) {
        ForEachPair(state, element, [&](int, int channel) { PutInSlot(slot, ReadChannelId(state, channel)); });
      } else {
        PutInSlot(slot, ReadChannelId(state, element));
      }
    }
    ++position;
  });
  return binding;
}

}  // namespace

void paInputMap::ReadFromLua(lua_State* state, int keyIndex, int valueIndex) {
  if (keyIndex < 0 && keyIndex > LUA_REGISTRYINDEX) keyIndex = lua_gettop(state) + keyIndex + 1;
  if (valueIndex < 0 && valueIndex > LUA_REGISTRYINDEX) valueIndex = lua_gettop(state) + valueIndex + 1;
  if (lua_type(state, keyIndex) != LUA_TSTRING) {
    luaL_error(state, "input maps: map name must be a string, got %s", luaL_typename(state, keyIndex));
  }
  paInputMap* map = nullptr;
  {
    // The name's handle is dropped before anything below can raise an
    // error, so a Lua error never skips its release.
    size_t length = 0;
    const char* text = lua_tolstring(state, keyIndex, &length);
    const paString name = paString::FromText(text, length);
    map = FindByName(name);
    if (!map && g_paInputMapTable.GetCount() < g_paInputMapTable.GetMaxCount()) map = &FindOrAdd(name);
  }
  if (!map) {
    luaL_error(state, "input maps: no room for map '%s': at most %d maps", lua_tostring(state, keyIndex),
               g_paInputMapTable.GetMaxCount());
  }

  const paInputBinding empty = EmptyBinding();
  for (int32_t action = 0; action < kGameActionCount; ++action) map->bindings[action] = empty;

  ForEachPair(state, valueIndex, [&](int key, int value) {
    const int32_t action = ReadActionId(state, key);
    map->bindings[action] = ReadBinding(state, value);
  });
}

void paInputMap::ReadAllFromLua(lua_State* state, int index) {
  ForEachPair(state, index, [state](int key, int value) { ReadFromLua(state, key, value); });
}
