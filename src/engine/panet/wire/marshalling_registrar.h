#pragma once

#include <cstdint>

#include "engine/core/containers/name_hash_map.h"
#include "engine/core/text/string.h"
#include "engine/panet/wire/serialisable.h"
#include "engine/panet/wire/serialisable_registry.h"

struct lua_State;
class CMarshallingRegistrar;

// The registrar as the engine object and the scripts hold it: one pointer.
struct paMarshallingRegistrarHolder {
  CMarshallingRegistrar* m_registrar = nullptr;
};

// The registry of serialisable types: every native type that can cross the
// network or the Lua boundary through the marshaller, by name, in six
// tables, plus the script-defined types the scripts bind. The marshaller is
// built from it once at start-up (CMarshaller::Build); afterwards only
// "isNativeType" still reads it.
//
//   paMarshallingRegistrarHolder holder{new CMarshallingRegistrar};
//   CMarshallingRegistrar::RegisterNativeTypes(&holder);  // the fixed native order
//   // the scripts: registrar:bind("MyMessage", MyMessage)
//   CMarshaller::Build(&holder, state, &marshaller);
//   ...
//   holder.m_registrar->Clear();                          // shut-down
//
// Each table is a paNameHashMap; its entries hold the key, a second
// reference to the same name and the callbacks. Adding a name a table holds
// replaces that entry's callbacks. Table order (the slot order) is what the
// marshaller's ids follow, so every peer must insert in the same order.
class CMarshallingRegistrar {
 public:
  struct MessageType {
    paString m_name;
    paSerialiseObjectFn m_serialiseObject;
    paSetTypeIdFn m_setTypeId;
  };
  struct ValueType {
    paString m_name;
    paMarshalValueFn m_marshalValue;
  };
  struct ObjectType {
    paString m_name;
    paSerialiseObjectFn m_serialiseObject;
    paPushToLuaFn m_pushToLua;
    paMarshalValueFn m_marshalValue;
    paSetTypeIdFn m_setTypeId;
  };
  struct ScriptBaseType {
    paString m_name;
    paMarshalScriptTableFn m_marshalScriptTable;
    paSerialiseObjectFn m_serialiseObject;
  };
  struct BoundScriptType {
    paString m_name;
    int32_t m_classTableRef;  // registry reference of the Lua class table
  };
  struct PolymorphicBaseType {
    paString m_name;
    paMarshalValueFn m_marshalValue;
  };

  // The fixed order of the native types: the one authority for which names
  // exist and in which family.
  struct NativeTypeName {
    paSerialisableFamily m_family;
    const char* m_name;
  };
  static constexpr int32_t kNativeTypeCount = 123;
  static const NativeTypeName* GetNativeTypeNames();

  CMarshallingRegistrar();
  ~CMarshallingRegistrar();
  CMarshallingRegistrar(const CMarshallingRegistrar&) = delete;
  CMarshallingRegistrar& operator=(const CMarshallingRegistrar&) = delete;

  // Fills the tables from the hooks recorded through paSerialisableRegistry,
  // in the fixed native order. A name without a hook is skipped; a hook
  // whose name is not in the order, or whose family differs, stops the
  // program (start-up: the build itself is wrong).
  static void RegisterNativeTypes(paMarshallingRegistrarHolder* holder);
  // The same from a given list of hooks.
  static void RegisterNativeTypes(paMarshallingRegistrarHolder* holder, const paRegisteredSerialisableType* hooks,
                                  int32_t hookCount);

  // Insert or replace.
  void AddMessageType(const paString& name, paSerialiseObjectFn serialiseObject, paSetTypeIdFn setTypeId);
  void AddObjectType(const paString& name, paSerialiseObjectFn serialiseObject, paPushToLuaFn pushToLua,
                     paMarshalValueFn marshalValue, paSetTypeIdFn setTypeId);
  void AddValueType(const paString& name, paMarshalValueFn marshalValue);
  void AddScriptBaseType(const paString& name, paMarshalScriptTableFn marshalScriptTable,
                         paSerialiseObjectFn serialiseObject);
  void AddPolymorphicBaseType(const paString& name, paMarshalValueFn marshalValue);
  // Enters a script-defined type with a registry reference to the class
  // table at `index`; a second bind of the name releases the old reference.
  void BindScriptType(const paString& name, lua_State* state, int index);

  // True when the name stands in the message, script-base, object,
  // polymorphic-base or value table (bound script types are not native).
  bool IsNativeType(const paString& name) const;

  // Lookups (null when absent).
  const MessageType* FindMessageType(const paString& name) const;
  const ValueType* FindValueType(const paString& name) const;
  const ObjectType* FindObjectType(const paString& name) const;
  const ScriptBaseType* FindScriptBaseType(const paString& name) const;
  const PolymorphicBaseType* FindPolymorphicBaseType(const paString& name) const;

  // Visits each entry of a table in table (slot) order.
  template <typename Visit>
  void ForEachBoundScriptType(Visit visit) const {
    ForEach<BoundScriptType>(m_boundScriptTypes, visit);
  }
  template <typename Visit>
  void ForEachObjectType(Visit visit) const {
    ForEach<ObjectType>(m_objectTypes, visit);
  }
  template <typename Visit>
  void ForEachMessageType(Visit visit) const {
    ForEach<MessageType>(m_messageTypes, visit);
  }

  // Empties the six tables, releasing the names and the registry references
  // of the bound script types (shut-down).
  void Clear();

 private:
  template <typename Entry>
  static Entry* Insert(paNameHashMap& table, const paString& name, bool* replaced = nullptr);
  template <typename Entry>
  static const Entry* Find(const paNameHashMap& table, const paString& name);
  template <typename Entry, typename Visit>
  static void ForEach(const paNameHashMap& table, Visit& visit) {
    for (paNameHashMap::Iterator it = table.Iterate(); it.Next();) {
      visit(*const_cast<paNameHashMap&>(table).GetValue<Entry>(it.GetSlot()));
    }
  }
  template <typename Entry>
  static void ReleaseNames(paNameHashMap& table);

  paNameHashMap m_messageTypes;
  paNameHashMap m_valueTypes;
  paNameHashMap m_objectTypes;
  paNameHashMap m_scriptBaseTypes;
  paNameHashMap m_boundScriptTypes;
  paNameHashMap m_polymorphicBaseTypes;
  // The state the bound types' references belong to.
  lua_State* m_luaState = nullptr;
};

namespace paLua {

// The Lua class "CMarshallingRegistrar" ("bind", "isNativeType").
void RegisterMarshallingRegistrar(lua_State* state);
// Pushes the registrar as its Lua object.
void PushMarshallingRegistrar(lua_State* state, CMarshallingRegistrar* registrar);

}  // namespace paLua
