#pragma once

#include "engine/luabind/dataconfig/data_config_base.h"
#include "engine/luabind/dataconfig/data_config_map.h"
#include "engine/luabind/dataconfig/data_config_option.h"
#include "engine/luabind/dataconfig/data_config_registry.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_stack.h"

struct lua_State;

// The data configuration in Lua: records ("CDataConfigBase"), the registry
// ("DataConfigMap"), config types ("CDataConfigMapOptionDefinition"), options
// ("DataConfigMapOption", kind enum "DataConfigMapOptionType") and the three
// dictionary classes over the registry's members. Every class is a reference
// class over engine-owned objects, apart from the dictionaries, which scripts
// may also make empty.
namespace paLua {

paLuaClassRecord* GetDataConfigBaseRecord();
paLuaClassRecord* GetDataConfigRegistryRecord();
paLuaClassRecord* GetDataConfigMapRecord();
paLuaClassRecord* GetDataConfigOptionRecord();
paLuaClassRecord* GetDataConfigOptionTypeRecord();
paLuaClassRecord* GetDataConfigOptionDictRecord();
paLuaClassRecord* GetDataConfigIndexDictRecord();
paLuaClassRecord* GetDataConfigTypeVectorRecord();

// The registrars the binding list runs (namespace table on the stack top).
void RegisterDataConfigBase(lua_State* state);
void RegisterDataConfigMaps(lua_State* state);

}  // namespace paLua

template <>
struct paLuaClassOf<paDataConfigBase> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetDataConfigBaseRecord(); }
};
template <>
struct paLuaClassOf<paDataConfigRegistry> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetDataConfigRegistryRecord(); }
};
template <>
struct paLuaClassOf<paDataConfigMap> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetDataConfigMapRecord(); }
};
template <>
struct paLuaClassOf<paDataConfigMapOption> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetDataConfigOptionRecord(); }
};
