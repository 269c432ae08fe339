#include <cstring>
#include <lua.hpp>

#include "engine/luabind/dataconfig/data_config_derived.h"
#include "engine/luabind/dataconfig/lua_data_config.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/math/lua_math_records.h"
#include "engine/luabind/math/lua_math_stack.h"

// "CDataConfigBase": records reach Lua as references made by engine code.
// Element indexes are 1-based here; every index a script passes is checked
// against the option's elements before a byte of the record is touched.

namespace {

constinit paLuaClassRecord s_baseRecord;

using Kind = DataConfigMapOptionType;

paDataConfigBase* CheckRecord(lua_State* state, int index = 1) {
  return static_cast<paDataConfigBase*>(paLua::CheckObject(state, &s_baseRecord, index));
}

// The option argument (a "DataConfigMapOption" or a name) and its element.
// Without an index argument a name's "#n" gives the element (-2 otherwise);
// with one the name is looked up exactly and the element is index - 1 (0:
// every element). Null when the record's type has no such option.
struct OptionAtIndex {
  const paDataConfigMapOption* option = nullptr;
  int32_t element = paDataConfigBase::kFirst;
};

const paDataConfigMapOption* OptionArgument(lua_State* state, paDataConfigBase* record, int index, bool parseElement,
                                            int32_t& element) {
  if (lua_type(state, index) == LUA_TSTRING) {
    paDataConfigMap* type = record->GetConfigType();
    if (!type) return nullptr;
    const char* name = lua_tostring(state, index);
    return parseElement ? type->FindOption(name, element) : type->FindOption(name);
  }
  return static_cast<const paDataConfigMapOption*>(
      paLua::CheckObject(state, paLua::GetDataConfigOptionRecord(), index));
}

// Raises the Lua error for an element outside -2 .. arraySize - 1 of an
// option with storage.
void CheckElement(lua_State* state, const paDataConfigMapOption* option, int32_t element) {
  if (option->entryType == Kind::Derived) return;
  if (element < paDataConfigBase::kFirst || element >= option->arraySize) {
    luaL_error(state, "element %d is outside the %d element(s) of option \"%s\"", element + 1, option->arraySize,
               option->optionName.GetText());
  }
}

OptionAtIndex ResolveOption(lua_State* state, paDataConfigBase* record, int optionIndex, int elementIndex) {
  OptionAtIndex result;
  const bool noIndex = lua_isnoneornil(state, elementIndex);
  int32_t element = paDataConfigBase::kFirst;
  if (!noIndex) {
    element = static_cast<int32_t>(paLua::CheckIntegerIn(state, elementIndex, -1, 256)) - 1;
  }
  // An index of ARRAY_ALL behaves like none.
  const bool parse = element == paDataConfigBase::kFirst;
  result.option = OptionArgument(state, record, optionIndex, parse, element);
  if (result.option) CheckElement(state, result.option, element);
  result.element = element;
  return result;
}

// Calls the Derived option's function with the record (argument 1) and the
// value at `argumentIndex` (nil when absent), leaving one result.
void CallDerived(lua_State* state, const paDataConfigMapOption* option, int argumentIndex) {
  lua_rawgeti(state, LUA_REGISTRYINDEX, option->luaFn);
  lua_pushvalue(state, 1);
  if (argumentIndex <= lua_gettop(state) - 2) {
    lua_pushvalue(state, argumentIndex);
  } else {
    lua_pushnil(state);
  }
  lua_call(state, 2, 1);
}

int GetOptionFunction(lua_State* state) {
  paDataConfigBase* record = CheckRecord(state);
  const OptionAtIndex at = ResolveOption(state, record, 2, 3);
  const paDataConfigMapOption* option = at.option;
  if (!option) return 0;
  switch (option->entryType) {
    case Kind::Bool:
      lua_pushboolean(state, paDataConfigBase::GetBool(record, option, at.element));
      return 1;
    case Kind::Integer:
      lua_pushnumber(state, paDataConfigBase::GetInteger(record, option, at.element));
      return 1;
    case Kind::Float:
      lua_pushnumber(state, paDataConfigBase::GetFloat(record, option, at.element));
      return 1;
    case Kind::String: {
      const paStringView text = paDataConfigBase::GetString(record, option, at.element);
      lua_pushlstring(state, text.GetText(), text.GetLength());
      return 1;
    }
    case Kind::Derived:
      if (option->luaFn == paDataConfigMapOption::kNoLuaFunction) return 0;
      CallDerived(state, option, 3);
      return 1;
    case Kind::DataConfig:
      return paLua::PushObject(state, &s_baseRecord, paDataConfigBase::GetNestedRecord(record, option, at.element));
    default:
      return 0;
  }
}

// A number's integer part as 32 bits; 0 outside the 64-bit range.
int32_t IntegerBits(lua_Number number) {
  if (!(number > -9.2e18 && number < 9.2e18)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(number)));
}

int SetOptionFunction(lua_State* state) {
  paDataConfigBase* record = CheckRecord(state);
  const OptionAtIndex at = ResolveOption(state, record, 2, 4);
  const paDataConfigMapOption* option = at.option;
  if (!option) return 0;
  switch (option->entryType) {
    case Kind::String:
      paDataConfigBase::SetString(record, option, paStringView(luaL_checkstring(state, 3)), at.element);
      break;
    case Kind::Float:
      paDataConfigBase::SetFloat(record, option, static_cast<float>(luaL_checknumber(state, 3)), at.element);
      break;
    case Kind::Bool:
    case Kind::Integer:
      if (lua_type(state, 3) == LUA_TNUMBER) {
        paDataConfigBase::SetInteger(record, option, IntegerBits(lua_tonumber(state, 3)), at.element);
      } else {
        paDataConfigBase::SetBool(record, option, lua_toboolean(state, 3) != 0, at.element);
      }
      break;
    default:
      break;  // Derived and DataConfig options are not written
  }
  return 0;
}

// (name, fill, index): index absent starts at element 0, ARRAY_ALL (-1) takes
// the element after "#" in the name, any other index i starts at element i - 1.
template <typename Vector, int32_t N>
int GetVectorFunction(lua_State* state) {
  paDataConfigBase* record = CheckRecord(state);
  const float fill = static_cast<float>(luaL_optnumber(state, 3, 0.0));
  int32_t element = paDataConfigBase::kAll;
  if (!lua_isnoneornil(state, 4)) element = static_cast<int32_t>(paLua::CheckIntegerIn(state, 4, -1, 256)) - 1;
  const bool parse = element == paDataConfigBase::kFirst;
  const paDataConfigMapOption* option = OptionArgument(state, record, 2, parse, element);
  Vector vector;
  float lanes[4] = {fill, fill, fill, fill};
  memcpy(static_cast<void*>(&vector), lanes, sizeof(float) * N);
  if (option) {
    if (option->entryType == Kind::Derived) {
      if (option->luaFn != paDataConfigMapOption::kNoLuaFunction) {
        lua_rawgeti(state, LUA_REGISTRYINDEX, option->luaFn);
        lua_pushvalue(state, 1);
        if (element == paDataConfigBase::kFirst) {
          lua_pushnil(state);
        } else {
          lua_pushinteger(state, element + 1);
        }
        lua_call(state, 2, 1);
        paDataConfigPopLanes(state, lanes, N);
      }
    } else {
      // Start elements past the option are the script's mistake; negative ones
      // start at element 0.
      if (element >= option->arraySize) CheckElement(state, option, element);
      paDataConfigBase::ReadLanes(record, option, element, lanes, N);
    }
    memcpy(static_cast<void*>(&vector), lanes, sizeof(float) * N);
  }
  return paLuaStack<Vector>::Push(state, vector);
}

int CallFunction(lua_State* state) {
  paDataConfigBase* record = CheckRecord(state);
  const char* name = luaL_checkstring(state, 2);
  paDataConfigMap* type = record->GetConfigType();
  const paDataConfigMapOption* option = type ? type->FindOption(name) : nullptr;
  if (!option || option->entryType != Kind::Derived || option->luaFn == paDataConfigMapOption::kNoLuaFunction) {
    return 0;
  }
  const int base = lua_gettop(state);
  lua_rawgeti(state, LUA_REGISTRYINDEX, option->luaFn);
  lua_pushvalue(state, 1);
  for (int i = 3; i <= base; ++i) lua_pushvalue(state, i);
  lua_call(state, base - 1, LUA_MULTRET);
  return lua_gettop(state) - base;
}

int GetFunctionFunction(lua_State* state) {
  paDataConfigBase* record = CheckRecord(state);
  const char* name = luaL_checkstring(state, 2);
  paDataConfigMap* type = record->GetConfigType();
  const paDataConfigMapOption* option = type ? type->FindOption(name) : nullptr;
  if (option && option->entryType == Kind::Derived && option->luaFn != paDataConfigMapOption::kNoLuaFunction) {
    lua_rawgeti(state, LUA_REGISTRYINDEX, option->luaFn);
  } else {
    lua_pushnil(state);
  }
  return 1;
}

// Pushes element `element` of a stored option as "debugDict" shows it.
void PushDebugValue(lua_State* state, paDataConfigBase* record, const paDataConfigMapOption& option,
                    int32_t element) {
  switch (option.entryType) {
    case Kind::Bool:
      lua_pushboolean(state, paDataConfigBase::GetBool(record, &option, element));
      break;
    case Kind::Integer: {
      const uint32_t value = paDataConfigBase::GetInteger(record, &option, element);
      lua_pushnumber(state, option.isSigned ? static_cast<lua_Number>(static_cast<int32_t>(value)) : value);
      break;
    }
    case Kind::Float:
      lua_pushnumber(state, paDataConfigBase::GetFloat(record, &option, element));
      break;
    case Kind::String: {
      const paStringView text = paDataConfigBase::GetString(record, &option, element);
      lua_pushlstring(state, text.GetText(), text.GetLength());
      break;
    }
    default:
      paLua::PushObject(state, &s_baseRecord, paDataConfigBase::GetNestedRecord(record, &option, element));
      break;
  }
}

const char* DebugSection(Kind kind) {
  switch (kind) {
    case Kind::Bool:
      return "bool";
    case Kind::Integer:
      return "integer";
    case Kind::Float:
      return "float";
    case Kind::String:
      return "string";
    default:
      return "derived";  // Derived values and nested records
  }
}

int DebugDictFunction(lua_State* state) {
  paDataConfigBase* record = CheckRecord(state);
  lua_createtable(state, 0, 5);
  const int dict = lua_gettop(state);
  for (const char* section : {"bool", "integer", "float", "string", "derived"}) {
    lua_newtable(state);
    lua_setfield(state, dict, section);
  }
  paDataConfigMap* type = record->GetConfigType();
  if (!type) return 1;
  type->ForEachOption([&](const paDataConfigMapOption& option) {
    lua_getfield(state, dict, DebugSection(option.entryType));
    lua_pushlstring(state, option.optionName.GetText(), static_cast<size_t>(option.optionName.GetLength()));
    if (option.entryType == Kind::Derived) {
      if (option.luaFn == paDataConfigMapOption::kNoLuaFunction) {
        lua_pushnil(state);
      } else {
        lua_rawgeti(state, LUA_REGISTRYINDEX, option.luaFn);
        lua_pushvalue(state, 1);
        lua_pcall(state, 1, 1, 0);  // the error text when the call fails
      }
    } else if (option.arraySize >= 2) {
      lua_createtable(state, option.arraySize, 0);
      for (int32_t i = 0; i < option.arraySize; ++i) {
        PushDebugValue(state, record, option, i);
        lua_rawseti(state, -2, i + 1);
      }
    } else {
      PushDebugValue(state, record, option, 0);
    }
    lua_rawset(state, -3);
    lua_pop(state, 1);
  });
  return 1;
}

int32_t ConfigType(paDataConfigBase& record) { return record.m_type; }
void SetAllToDefault(paDataConfigBase& record) { paDataConfigBase::SetDefaults(&record); }
void Set(paDataConfigBase& record, paDataConfigBase& other) { paDataConfigBase::CopyFrom(&record, &other); }
bool Matches(paDataConfigBase& record, paDataConfigBase& other, bool whole) {
  return paDataConfigBase::Matches(&record, &other, whole);
}
paDataConfigMap* GetOptionDefinition(paDataConfigBase& record) { return record.GetConfigType(); }

paLuaBinder s_baseBinder(&paLua::RegisterDataConfigBase);

}  // namespace

namespace paLua {

paLuaClassRecord* GetDataConfigBaseRecord() { return &s_baseRecord; }

void RegisterDataConfigBase(lua_State* state) {
  ReferenceClass<paDataConfigBase>(state, &s_baseRecord, "CDataConfigBase")
      .Property<&ConfigType>("configType")
      .Property("debugDict", DebugDictFunction)
      .Method<&SetAllToDefault>("setAllToDefault")
      .Method<&Set>("set")
      .Method<&Matches>("matches")
      .Method<&GetOptionDefinition>("getOptionDefinition")
      .Method("getFunction", GetFunctionFunction)
      .Method("getOption", GetOptionFunction)
      .Method("setOption", SetOptionFunction)
      .Method("getVec2Option", &GetVectorFunction<paVec2, 2>)
      .Method("getVec3Option", &GetVectorFunction<paVec3, 3>)
      .Method("getVec4Option", &GetVectorFunction<paVec4, 4>)
      .Method("call", CallFunction)
      .Constant("ARRAY_ALL", -1)
      .End();
}

}  // namespace paLua
