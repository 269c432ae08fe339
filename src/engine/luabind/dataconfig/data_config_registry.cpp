#include "engine/luabind/dataconfig/data_config_registry.h"

#include <lua.hpp>
#include <new>

paDataConfigRegistry& paDataConfigRegistry::Get() {
  static paDataConfigRegistry* const s_registry = new paDataConfigRegistry();
  return *s_registry;
}

namespace {

struct BuildArguments {
  const paDataConfigRegistry* registry;
  paDataConfigMap* type;
};

// Runs protected: (arguments, options table). Parses every option with a
// running offset from 0 and sets the type's bufferSize to where it ends.
int BuildOptions(lua_State* state) {
  const BuildArguments* arguments = static_cast<const BuildArguments*>(lua_touserdata(state, 1));
  paDataConfigMap* type = arguments->type;
  const int options = 2;
  int32_t runningOffset = 0;
  if (luaL_getmetafield(state, options, "__pairs")) {
    // The table's own iteration: function, state and control from "__pairs".
    lua_pushvalue(state, options);
    lua_call(state, 1, 3);
    const int function = lua_gettop(state) - 2;
    for (;;) {
      lua_pushvalue(state, function);
      lua_pushvalue(state, function + 1);
      lua_pushvalue(state, function + 2);
      lua_call(state, 2, 2);
      if (lua_isnil(state, -2)) break;
      const int key = lua_gettop(state) - 1;
      type->AddOption(state, *arguments->registry, key, key + 1, runningOffset);
      lua_pop(state, 1);
      lua_replace(state, function + 2);  // the key is the next control value
    }
  } else {
    lua_pushnil(state);
    while (lua_next(state, options) != 0) {
      const int key = lua_gettop(state) - 1;
      type->AddOption(state, *arguments->registry, key, key + 1, runningOffset);
      lua_pop(state, 1);
    }
  }
  type->SetBufferSize(runningOffset);
  return 0;
}

// The key at `index` as an interned name; a Lua error for a key that is
// neither a string nor a number. Converted on a copy, so a traversal using
// the key is not disturbed.
paString KeyName(lua_State* state, int index, const char* what) {
  lua_pushvalue(state, index);
  size_t length = 0;
  const char* text = lua_type(state, -1) == LUA_TSTRING || lua_type(state, -1) == LUA_TNUMBER
                         ? lua_tolstring(state, -1, &length)
                         : nullptr;
  if (!text) luaL_error(state, "data config: a %s name is not a text", what);
  paString name = paString::FromText(text, length);
  lua_pop(state, 1);
  return name;
}

}  // namespace

void paDataConfigRegistry::AddType(lua_State* state, int keyIndex, int valueIndex) {
  keyIndex = keyIndex < 0 && keyIndex > LUA_REGISTRYINDEX ? lua_gettop(state) + keyIndex + 1 : keyIndex;
  valueIndex = valueIndex < 0 && valueIndex > LUA_REGISTRYINDEX ? lua_gettop(state) + valueIndex + 1 : valueIndex;
  const paString name = KeyName(state, keyIndex, "config type");
  if (m_optionDefinitions.IsFull()) {
    luaL_error(state, "data config type \"%s\": the registry holds at most %d config types", name.GetText(),
               kMaxTypes);
  }
  if (!lua_istable(state, valueIndex)) {
    luaL_error(state, "data config type \"%s\": the options are not a table", name.GetText());
  }
  const int32_t index = m_optionDefinitions.GetCount();
  paDataConfigMap* type = m_optionDefinitions.InsertAt(index);
  ::new (static_cast<void*>(type)) paDataConfigMap(name, static_cast<uint8_t>(index));

  BuildArguments arguments{this, type};
  lua_pushcfunction(state, BuildOptions);
  lua_pushlightuserdata(state, &arguments);
  lua_pushvalue(state, valueIndex);
  if (lua_pcall(state, 2, 0, 0) != 0) {
    // Drop the half-built type, then report.
    type->ReleaseFunctions(state);
    if (!m_optionDefinitions.RemoveAt(index)) paFatalStop();
    lua_error(state);
  }
  m_optionToIndexDict.FindOrAdd(name)->value = static_cast<uint8_t>(index);
}

void paDataConfigRegistry::AddTypes(lua_State* state, int tableIndex) {
  if (tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX) tableIndex = lua_gettop(state) + tableIndex + 1;
  lua_pushnil(state);
  while (lua_next(state, tableIndex) != 0) {
    AddType(state, -2, -1);
    lua_pop(state, 1);
  }
}

void paDataConfigRegistry::LoadModule(lua_State* state, int32_t moduleReference) {
  const int top = lua_gettop(state);
  lua_rawgeti(state, LUA_REGISTRYINDEX, moduleReference);
  if (!lua_istable(state, -1)) luaL_error(state, "data config: the module is not a table");
  lua_getfield(state, -1, "Data");
  if (!lua_istable(state, -1)) luaL_error(state, "data config: the module has no \"Data\" list");
  const int data = lua_gettop(state);
  const int32_t count = static_cast<int32_t>(lua_objlen(state, data));
  for (int32_t i = 1; i <= count; ++i) {
    lua_rawgeti(state, data, i);
    if (!lua_istable(state, -1)) luaL_error(state, "data config: \"Data\" entry %d is not a table", i);
    AddTypes(state, lua_gettop(state));
    lua_pop(state, 1);
  }
  lua_settop(state, top);
}

int32_t paDataConfigRegistry::ReloadScripts(lua_State* state, int32_t moduleReference) const {
  const int top = lua_gettop(state);
  int32_t missing = 0;
  lua_rawgeti(state, LUA_REGISTRYINDEX, moduleReference);
  if (lua_istable(state, -1)) lua_getfield(state, -1, "Data");
  if (!lua_istable(state, -1)) {
    lua_settop(state, top);
    return 0;
  }
  const int data = lua_gettop(state);
  const int32_t count = static_cast<int32_t>(lua_objlen(state, data));
  for (int32_t i = 1; i <= count; ++i) {
    lua_rawgeti(state, data, i);
    if (lua_istable(state, -1)) {
      const int types = lua_gettop(state);
      lua_pushnil(state);
      while (lua_next(state, types) != 0) {
        lua_pushvalue(state, -2);
        const char* typeName = lua_tostring(state, -1);
        paDataConfigMap* type = typeName ? FindType(typeName) : nullptr;
        lua_pop(state, 1);
        if (!type) ++missing;
        if (type && lua_istable(state, -1)) {
          const int options = lua_gettop(state);
          lua_pushnil(state);
          while (lua_next(state, options) != 0) {
            lua_pushvalue(state, -2);
            const char* optionName = lua_tostring(state, -1);
            if (!optionName || !type->FindOption(optionName)) ++missing;
            lua_pop(state, 2);
          }
        }
        lua_pop(state, 1);
      }
    }
    lua_pop(state, 1);
  }
  lua_settop(state, top);
  return missing;
}

paDataConfigMap* paDataConfigRegistry::FindType(const paStringView& name) const {
  const paNameByteEntry* entry = m_optionToIndexDict.FindByView(name);
  return entry ? GetType(entry->value) : nullptr;
}

paDataConfigMap* paDataConfigRegistry::GetType(int32_t index) const {
  return const_cast<TypeVector&>(m_optionDefinitions).At(index);
}

void paDataConfigRegistry::Reset() {
  m_optionDefinitions.Clear();
  m_optionToIndexDict.Clear();
}
