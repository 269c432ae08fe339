#include "engine/luabind/dataconfig/data_config_map.h"

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>

#include "engine/core/text/fixed_string.h"
#include "engine/luabind/dataconfig/data_config_registry.h"

paDataConfigMap::paDataConfigMap(const paString& name, uint8_t index) : m_name(name), m_index(index) {}

paDataConfigMap::~paDataConfigMap() { ReleaseOptionNames(m_options); }

void paDataConfigMap::ReleaseOptionNames(paNameHashMap& options) {
  for (paNameHashMap::Iterator it = options.Iterate(); it.Next();) {
    options.GetValue<paDataConfigMapOption>(it.GetSlot())->optionName.Reset();
  }
}

paDataConfigMapOption* paDataConfigMap::FindOption(const paStringView& name) {
  paDataConfigMapOptionEntry* entry = m_options.FindByView(name);
  return entry ? &entry->option : nullptr;
}

const paDataConfigMapOption* paDataConfigMap::FindOption(const paStringView& name) const {
  return const_cast<paDataConfigMap*>(this)->FindOption(name);
}

paDataConfigMapOption* paDataConfigMap::FindOption(const paStringView& name, int32_t& element) {
  const char* text = name.GetText();
  const char* hash = strchr(text, '#');
  if (!hash) {
    element = 0;
    return FindOption(name);
  }
  const size_t baseLength = static_cast<size_t>(hash - text);
  // The element number after "#": leading blanks, a sign and digits; 0 for
  // an empty or non-numeric text, clamped to the 32-bit range.
  const long number = strtol(hash + 1, nullptr, 10);
  element = number > INT32_MAX ? INT32_MAX : number < INT32_MIN ? INT32_MIN : static_cast<int32_t>(number);
  // The base name is looked up in a fixed string's buffer, so a longer one
  // names no option.
  char baseName[kFixedStringCapacity];
  if (baseLength >= sizeof(baseName)) return nullptr;
  memcpy(baseName, text, baseLength);
  baseName[baseLength] = 0;
  return FindOption(paStringView(baseName));
}

void paDataConfigMap::ReleaseFunctions(lua_State* state) {
  ForEachOption([state](paDataConfigMapOption& option) {
    if (option.luaFn != paDataConfigMapOption::kNoLuaFunction) {
      luaL_unref(state, LUA_REGISTRYINDEX, option.luaFn);
      option.luaFn = paDataConfigMapOption::kNoLuaFunction;
    }
  });
}

namespace {

// A Lua number as the 32 bits of its integer part; 0 for a number outside
// the 64-bit range (and NaN), which has no integer part to keep.
uint32_t NumberBits32(lua_Number number) {
  if (!(number > -9.2e18 && number < 9.2e18)) return 0;
  return static_cast<uint32_t>(static_cast<int64_t>(number));
}

// The definition's field `key` pushed; answers its Lua type.
int Field(lua_State* state, int definition, const char* key) {
  lua_getfield(state, definition, key);
  return lua_type(state, -1);
}

bool BoolField(lua_State* state, int definition, const char* key) {
  Field(state, definition, key);
  const bool value = lua_toboolean(state, -1) != 0;
  lua_pop(state, 1);
  return value;
}

// Replaces `value` by the integer field when it is a number.
template <typename T>
void IntegerField(lua_State* state, int definition, const char* key, T& value) {
  if (Field(state, definition, key) == LUA_TNUMBER) value = static_cast<T>(NumberBits32(lua_tonumber(state, -1)));
  lua_pop(state, 1);
}

// Replaces the first four bytes of a limit by the field when it is a number.
void LimitField(lua_State* state, int definition, const char* key, uint8_t* limit, bool asFloat) {
  if (Field(state, definition, key) == LUA_TNUMBER) {
    const lua_Number number = lua_tonumber(state, -1);
    if (asFloat) {
      paDataConfigMapOption::WriteFloat(limit, static_cast<float>(number));
    } else {
      paDataConfigMapOption::WriteUInt(limit, NumberBits32(number));
    }
  }
  lua_pop(state, 1);
}

void SetIntegerLimits(paDataConfigMapOption& option) {
  uint8_t* min = option.min;
  uint8_t* max = option.max;
  switch (option.byteSize) {
    case 1:
      option.isSigned ? paDataConfigMapOption::WriteInt(min, INT8_MIN) : paDataConfigMapOption::WriteUInt(min, 0);
      option.isSigned ? paDataConfigMapOption::WriteInt(max, INT8_MAX) : paDataConfigMapOption::WriteUInt(max, UINT8_MAX);
      break;
    case 2:
      option.isSigned ? paDataConfigMapOption::WriteInt(min, INT16_MIN) : paDataConfigMapOption::WriteUInt(min, 0);
      option.isSigned ? paDataConfigMapOption::WriteInt(max, INT16_MAX)
                      : paDataConfigMapOption::WriteUInt(max, UINT16_MAX);
      break;
    case 4:
      option.isSigned ? paDataConfigMapOption::WriteInt(min, INT32_MIN) : paDataConfigMapOption::WriteUInt(min, 0);
      option.isSigned ? paDataConfigMapOption::WriteInt(max, INT32_MAX)
                      : paDataConfigMapOption::WriteUInt(max, UINT32_MAX);
      break;
    default:
      break;
  }
}

}  // namespace

void paDataConfigMap::AddOption(lua_State* state, const paDataConfigRegistry& registry, int keyIndex, int valueIndex,
                                int32_t& runningOffset) {
  // The key as text, converted on a copy: converting the key in place would
  // confuse a traversal that is still using it.
  lua_pushvalue(state, keyIndex);
  const char* keyText = lua_tostring(state, -1);
  if (!keyText) luaL_error(state, "data config type \"%s\": an option key is not a name", m_name.GetText());
  size_t keyLength = 0;
  keyText = lua_tolstring(state, -1, &keyLength);
  const paString name = paString::FromText(keyText, keyLength);
  lua_pop(state, 1);
  const char* typeName = m_name.GetText();
  const char* optionName = name.GetText();

  bool added = false;
  paDataConfigMapOptionEntry* entry = m_options.FindOrAdd(name, added);
  paDataConfigMapOption& option = entry->option;
  if (added) {
    ::new (static_cast<void*>(&option)) paDataConfigMapOption();
  } else if (option.luaFn != paDataConfigMapOption::kNoLuaFunction) {
    luaL_unref(state, LUA_REGISTRYINDEX, option.luaFn);
  }
  option.Reset();
  option.optionName = name;

  if (lua_isfunction(state, valueIndex)) {
    option.entryType = DataConfigMapOptionType::Derived;
    option.byteSize = 0;
    lua_pushvalue(state, valueIndex);
    option.luaFn = luaL_ref(state, LUA_REGISTRYINDEX);
    return;
  }
  if (!lua_istable(state, valueIndex)) {
    luaL_error(state, "data config type \"%s\", option \"%s\": the definition is neither a table nor a function",
               typeName, optionName);
  }
  const int definition = valueIndex;
  option.noSave = BoolField(state, definition, "noSave");
  option.deprecated = BoolField(state, definition, "deprecated");
  option.isSigned = BoolField(state, definition, "signed");
  IntegerField(state, definition, "arraySize", option.arraySize);
  IntegerField(state, definition, "byteSize", option.byteSize);

  if (Field(state, definition, "type") != LUA_TSTRING) {
    luaL_error(state, "data config type \"%s\", option \"%s\": the definition gives no \"type\"", typeName,
               optionName);
  }
  const char* kind = lua_tostring(state, -1);
  const int defaultType = Field(state, definition, "default");
  const int defaultIndex = lua_gettop(state);

  if (strcmp(kind, "dataConfig") == 0) {
    const paDataConfigMap* nested = nullptr;
    if (Field(state, definition, "mapName") == LUA_TSTRING) nested = registry.FindType(lua_tostring(state, -1));
    if (!nested) {
      luaL_error(state, "data config type \"%s\", option \"%s\": \"mapName\" names no registered config type",
                 typeName, optionName);
    }
    lua_pop(state, 1);
    const int32_t elementBytes = nested->GetBufferSize() + 3;
    if (elementBytes > UINT16_MAX) {
      luaL_error(state, "data config type \"%s\", option \"%s\": the nested type is larger than a record holds",
                 typeName, optionName);
    }
    option.byteSize = static_cast<uint16_t>(elementBytes);
    option.nestedType = nested->GetIndex();
    option.entryType = DataConfigMapOptionType::DataConfig;
  } else if (strcmp(kind, "integer") == 0) {
    SetIntegerLimits(option);
    LimitField(state, definition, "min", option.min, false);
    LimitField(state, definition, "max", option.max, false);
    paDataConfigMapOption::WriteUInt(option.def,
                                     defaultType == LUA_TNUMBER ? NumberBits32(lua_tonumber(state, defaultIndex)) : 0);
    option.entryType = DataConfigMapOptionType::Integer;
  } else if (strcmp(kind, "bool") == 0) {
    option.byteSize = 1;
    uint32_t value = 0;
    if (defaultType == LUA_TBOOLEAN) value = lua_toboolean(state, defaultIndex) ? 1 : 0;
    if (defaultType == LUA_TNUMBER) value = NumberBits32(lua_tonumber(state, defaultIndex));
    paDataConfigMapOption::WriteUInt(option.def, value);
    paDataConfigMapOption::WriteInt(option.min, 0);
    paDataConfigMapOption::WriteInt(option.max, 1);
    option.entryType = DataConfigMapOptionType::Bool;
  } else if (strcmp(kind, "float") == 0) {
    const bool quantised = option.byteSize == 1 || option.byteSize == 2;
    if (quantised || option.byteSize == 4) {
      paDataConfigMapOption::WriteFloat(option.min, quantised ? 0.0f : FLT_MIN);
      paDataConfigMapOption::WriteFloat(option.max, quantised ? 1.0f : FLT_MAX);
    }
    LimitField(state, definition, "min", option.min, true);
    LimitField(state, definition, "max", option.max, true);
    if (defaultType != LUA_TNUMBER) {
      luaL_error(state, "data config type \"%s\", option \"%s\": a float option needs a number \"default\"",
                 typeName, optionName);
    }
    paDataConfigMapOption::WriteFloat(option.def, static_cast<float>(lua_tonumber(state, defaultIndex)));
    option.entryType = DataConfigMapOptionType::Float;
  } else if (strcmp(kind, "string") == 0) {
    memset(option.def, 0, sizeof(option.def));
    if (defaultType != LUA_TNIL) {
      size_t length = 0;
      const char* text = defaultType == LUA_TSTRING ? lua_tolstring(state, defaultIndex, &length) : nullptr;
      if (!text || length > static_cast<size_t>(paDataConfigMapOption::kMaxDefaultTextBytes)) {
        luaL_error(state, "data config type \"%s\", option \"%s\": a string \"default\" is a text of at most %d bytes",
                   typeName, optionName, paDataConfigMapOption::kMaxDefaultTextBytes);
      }
      memcpy(option.def, text, length);
    }
    option.entryType = DataConfigMapOptionType::String;
  }
  lua_pop(state, 2);  // "type" and "default"

  option.offset = runningOffset;
  runningOffset += option.GetStorageBytes();
}
