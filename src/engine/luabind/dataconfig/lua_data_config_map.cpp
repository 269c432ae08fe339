#include <cstring>
#include <lua.hpp>
#include <memory>
#include <new>

#include "engine/luabind/dataconfig/lua_data_config.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/types/enum_binder.h"
#include "engine/luabind/types/lua_containers.h"

namespace {

constinit paLuaClassRecord s_registryRecord;
constinit paLuaClassRecord s_mapRecord;
constinit paLuaClassRecord s_optionRecord;
constinit paLuaClassRecord s_optionTypeRecord;
constinit paLuaClassRecord s_optionDictRecord;
constinit paLuaClassRecord s_indexDictRecord;
constinit paLuaClassRecord s_typeVectorRecord;

using Kind = DataConfigMapOptionType;
using TypeVector = paDataConfigRegistry::TypeVector;

// ---- Dictionary elements ----------------------------------------------------------

// Options are pushed by reference into their dictionary's slot; the design
// modules add them, scripts cannot.
struct OptionElement {
  using Type = paDataConfigMapOption;
  using Arg = int;
  static Arg Read(lua_State* state, int) {
    return luaL_error(state, "data config options are added by the design modules only");
  }
  static void Construct(void*, Arg) {}
  static void Assign(Type&, Arg) {}
  static void Push(lua_State* state, const Type& option) {
    paLua::PushObject(state, &s_optionRecord, const_cast<paDataConfigMapOption*>(&option));
  }
};

// Type indexes: one byte.
struct IndexElement {
  using Type = uint8_t;
  using Arg = uint8_t;
  static Arg Read(lua_State* state, int index) { return static_cast<uint8_t>(paLua::CheckIntegerIn(state, index, 0, 255)); }
  static void Construct(void* slot, Arg value) { memcpy(slot, &value, sizeof(value)); }
  static void Assign(Type& element, Arg value) { element = value; }
  static void Push(lua_State* state, const Type& element) { lua_pushinteger(state, element); }
};

// The option dictionary: 88-byte slots whose options hold their names too.
struct OptionDictTraits : paLuaNameDictTraits<paNameHashMap, OptionElement> {
  static void Construct(void* storage) {
    ::new (storage) paNameHashMap(static_cast<int32_t>(sizeof(paDataConfigMapOptionEntry)));
  }
  static void Destroy(paNameHashMap* map) {
    paDataConfigMap::ReleaseOptionNames(*map);
    std::destroy_at(map);
  }
  static void Clear(paNameHashMap* map) {
    paDataConfigMap::ReleaseOptionNames(*map);
    map->Clear();
  }
};

using OptionDictClass = paLuaDictClass<OptionDictTraits>;
using IndexDictClass = paLuaDictClass<paLuaNameDictTraits<paNameHashMap, IndexElement>>;

// ---- DataConfigMapOption ------------------------------------------------------------

paString OptionName(paDataConfigMapOption& option) { return option.optionName; }
int32_t OptionOffset(paDataConfigMapOption& option) { return option.offset; }
int32_t OptionByteSize(paDataConfigMapOption& option) { return option.byteSize; }
int32_t OptionArraySize(paDataConfigMapOption& option) { return option.arraySize; }
bool OptionNoSave(paDataConfigMapOption& option) { return option.noSave; }
bool OptionDeprecated(paDataConfigMapOption& option) { return option.deprecated; }
bool OptionSigned(paDataConfigMapOption& option) { return option.isSigned; }
float OptionMin(paDataConfigMapOption& option) { return option.GetMinNumber(); }
float OptionMax(paDataConfigMapOption& option) { return option.GetMaxNumber(); }

paDataConfigMapOption& CheckOption(lua_State* state) {
  return *static_cast<paDataConfigMapOption*>(paLua::CheckObject(state, &s_optionRecord, 1));
}

int OptionLuaFnFunction(lua_State* state) {
  const paDataConfigMapOption& option = CheckOption(state);
  if (option.luaFn == paDataConfigMapOption::kNoLuaFunction) {
    lua_pushnil(state);
  } else {
    lua_rawgeti(state, LUA_REGISTRYINDEX, option.luaFn);
  }
  return 1;
}

int OptionEntryTypeFunction(lua_State* state) {
  return paLua::PushEnumValue(state, &s_optionTypeRecord, static_cast<int32_t>(CheckOption(state).entryType));
}

// The default as the value its kind stores: a boolean, an integer (signed
// options signed), a number or a text; the first four bytes as an integer for
// the other kinds.
int OptionDefaultFunction(lua_State* state) {
  const paDataConfigMapOption& option = CheckOption(state);
  switch (option.entryType) {
    case Kind::Bool:
      lua_pushboolean(state, paDataConfigMapOption::ReadInt(option.def) != 0);
      break;
    case Kind::Integer:
      if (option.isSigned) {
        lua_pushnumber(state, paDataConfigMapOption::ReadInt(option.def));
      } else {
        lua_pushnumber(state, paDataConfigMapOption::ReadUInt(option.def));
      }
      break;
    case Kind::Float:
      lua_pushnumber(state, paDataConfigMapOption::ReadFloat(option.def));
      break;
    case Kind::String:
      lua_pushlstring(state, reinterpret_cast<const char*>(option.def),
                      strnlen(reinterpret_cast<const char*>(option.def), paDataConfigMapOption::kValueBytes));
      break;
    default:
      lua_pushnumber(state, paDataConfigMapOption::ReadInt(option.def));
      break;
  }
  return 1;
}

// ---- CDataConfigMapOptionDefinition --------------------------------------------------

int32_t TypeBufferSize(paDataConfigMap& type) { return type.GetBufferSize(); }

int TypeDictFunction(lua_State* state) {
  paDataConfigMap* type = static_cast<paDataConfigMap*>(paLua::CheckObject(state, &s_mapRecord, 1));
  paNameHashMap* options = &type->GetOptions();
  return paLua::PushObject(state, &s_optionDictRecord, options);
}

// ---- CDataConfigMapOptionDefinitionVec -------------------------------------------------

TypeVector* CheckTypeVector(lua_State* state) {
  return static_cast<TypeVector*>(paLua::CheckObject(state, &s_typeVectorRecord, 1));
}

int TypeVectorCountFunction(lua_State* state) {
  lua_pushinteger(state, CheckTypeVector(state)->GetCount());
  return 1;
}

int TypeVectorGetFunction(lua_State* state) {
  TypeVector* types = CheckTypeVector(state);
  const int32_t i = paLua::detail::CheckPosition(state, 2, types->GetCount());
  return paLua::PushObject(state, &s_mapRecord, types->At(i));
}

int TypeVectorAsTableFunction(lua_State* state) {
  lua_createtable(state, CheckTypeVector(state)->GetCount(), 0);
  // The vector is checked at each step: a collection step may have freed it.
  for (int32_t i = 0; i < CheckTypeVector(state)->GetCount(); ++i) {
    paLua::PushObject(state, &s_mapRecord, CheckTypeVector(state)->At(i));
    lua_rawseti(state, -2, i + 1);
  }
  return 1;
}

// (v, i) -> i + 1, type i + 1; nil past the end.
int TypeVectorNextFunction(lua_State* state) {
  TypeVector* types = CheckTypeVector(state);
  const lua_Integer i = luaL_checkinteger(state, 2);
  if (i < 0 || i >= types->GetCount()) {
    lua_pushnil(state);
    return 1;
  }
  lua_pushinteger(state, i + 1);
  paLua::PushObject(state, &s_mapRecord, types->At(static_cast<int32_t>(i)));
  return 2;
}

int TypeVectorIterFunction(lua_State* state) {
  CheckTypeVector(state);
  lua_pushcfunction(state, TypeVectorNextFunction);
  lua_pushvalue(state, 1);
  lua_pushinteger(state, 0);
  return 3;
}

// ---- DataConfigMap --------------------------------------------------------------------

paDataConfigRegistry* GetInstance() { return &paDataConfigRegistry::Get(); }

// The argument after the registry when the function is called as a method
// (map:getOptionDict(name)), else the first (DataConfigMap.getOptionDict(name)).
int FirstArgument(lua_State* state) {
  return paLua::ToObject(state, &s_registryRecord, 1) && lua_type(state, 1) == LUA_TUSERDATA ? 2 : 1;
}

int GetOptionDictFunction(lua_State* state) {
  const char* name = luaL_checkstring(state, FirstArgument(state));
  return paLua::PushObject(state, &s_mapRecord, paDataConfigRegistry::Get().FindType(name));
}

int ReloadScriptsFunction(lua_State* state) {
  const int module = FirstArgument(state);
  luaL_checktype(state, module, LUA_TTABLE);
  lua_pushvalue(state, module);
  const int reference = luaL_ref(state, LUA_REGISTRYINDEX);
  const int32_t missing = paDataConfigRegistry::Get().ReloadScripts(state, reference);
  luaL_unref(state, LUA_REGISTRYINDEX, reference);
  lua_pushinteger(state, missing);
  return 1;
}

int IndexDictPropertyFunction(lua_State* state) {
  paDataConfigRegistry* registry = static_cast<paDataConfigRegistry*>(paLua::CheckObject(state, &s_registryRecord, 1));
  paNameHashMap* dict = &registry->GetOptionToIndexDict();
  return paLua::PushObject(state, &s_indexDictRecord, dict);
}

int DefinitionsPropertyFunction(lua_State* state) {
  paDataConfigRegistry* registry = static_cast<paDataConfigRegistry*>(paLua::CheckObject(state, &s_registryRecord, 1));
  return paLua::PushObject(state, &s_typeVectorRecord, &registry->GetOptionDefinitions());
}

paLuaBinder s_mapsBinder(&paLua::RegisterDataConfigMaps);

}  // namespace

namespace paLua {

paLuaClassRecord* GetDataConfigRegistryRecord() { return &s_registryRecord; }
paLuaClassRecord* GetDataConfigMapRecord() { return &s_mapRecord; }
paLuaClassRecord* GetDataConfigOptionRecord() { return &s_optionRecord; }
paLuaClassRecord* GetDataConfigOptionTypeRecord() { return &s_optionTypeRecord; }
paLuaClassRecord* GetDataConfigOptionDictRecord() { return &s_optionDictRecord; }
paLuaClassRecord* GetDataConfigIndexDictRecord() { return &s_indexDictRecord; }
paLuaClassRecord* GetDataConfigTypeVectorRecord() { return &s_typeVectorRecord; }

void RegisterDataConfigMaps(lua_State* state) {
  EnumClass(state, &s_optionTypeRecord, "DataConfigMapOptionType")
      .Add(Kind::Bool, "Bool")
      .Add(Kind::Integer, "Integer")
      .Add(Kind::Float, "Float")
      .Add(Kind::String, "String")
      .Add(Kind::Derived, "Derived")
      .Add(Kind::DataConfig, "DataConfig")
      .End(Kind::Count);

  OptionDictClass::Register(state, &s_optionDictRecord, "CDataConfigMapOptionDict");
  // Options come only from the design modules: the dictionary takes none.
  PushClassTable(&s_optionDictRecord, state);
  lua_pushnil(state);
  lua_setfield(state, -2, "insert");
  lua_pop(state, 1);
  IndexDictClass::Register(state, &s_indexDictRecord, "CDataConfigMapOptionDefinitionIndexDict");

  ReferenceClass<paDataConfigMapOption>(state, &s_optionRecord, "DataConfigMapOption")
      .Property<&OptionName>("optionName")
      .Property("luaFn", OptionLuaFnFunction)
      .Property<&OptionOffset>("offset")
      .Property("def", OptionDefaultFunction)
      .Property<&OptionByteSize>("byteSize")
      .Property<&OptionArraySize>("arraySize")
      .Property("entryType", OptionEntryTypeFunction)
      .Property<&OptionNoSave>("noSave")
      .Property<&OptionDeprecated>("deprecated")
      .Property<&OptionSigned>("signed")
      .Property<&OptionMin>("min")
      .Property<&OptionMax>("max")
      .End();

  ReferenceClass<paDataConfigMap>(state, &s_mapRecord, "CDataConfigMapOptionDefinition")
      .Property<&TypeBufferSize>("bufferSize")
      .Method("dict", TypeDictFunction)
      .End();

  auto vector = OwnedClass<TypeVector>(state, &s_typeVectorRecord, "CDataConfigMapOptionDefinitionVec");
  vector.Property("count", TypeVectorCountFunction)
      .Property("asTable", TypeVectorAsTableFunction)
      .Method("get", TypeVectorGetFunction)
      .Method("at", TypeVectorGetFunction)
      .Method("iter", TypeVectorIterFunction)
      .End();

  ReferenceClass<paDataConfigRegistry>(state, &s_registryRecord, "DataConfigMap")
      .Function<&GetInstance>("getInstance")
      .Function("reloadScripts", ReloadScriptsFunction)
      .Function("getOptionDict", GetOptionDictFunction)
      .Property("optionToIndexDict", IndexDictPropertyFunction)
      .Property("optionDefinitions", DefinitionsPropertyFunction)
      .End();
}

}  // namespace paLua
