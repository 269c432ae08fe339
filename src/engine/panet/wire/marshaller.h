#pragma once

#include <cstdint>

#include "engine/core/containers/name_hash_map.h"
#include "engine/core/text/string.h"
#include "engine/panet/wire/serialisable.h"

struct lua_State;
class CMarshallingRegistrar;
struct paMarshallingRegistrarHolder;
struct paMarshalFieldDescriptor;

// One entry of the marshaller's type table: a type that has an id on the
// wire. Native object and message types carry an object serialiser (and
// object types a Lua push); script-defined types carry a Lua-table handler
// and their member declarations (and, with a native base, the base's object
// serialiser).
struct paMarshalTypeDescriptor {
  int32_t m_id = -1;
  paString m_name{nullptr};
  paMarshalScriptTableFn m_tableHandler = nullptr;
  paSerialiseObjectFn m_serialiseObject = nullptr;
  paPushToLuaFn m_pushToLua = nullptr;
  // Script types: the members in declaration order (owned by the marshaller).
  const paMarshalFieldDescriptor* m_fields = nullptr;
  int32_t m_fieldCount = 0;
};

// The marshaller: the table of every type with a wire id (id = position),
// built once at start-up from the registry of serialisable types and the
// script types bound to it. Peers agree on the ids because they run the same
// registrations and bind the same script types in the same order.
//
//   CMarshaller marshaller;
//   CMarshaller::Build(&registrarHolder, state, &marshaller);
//   int32_t id = marshaller.GetTypeForName("paSimulationPackage");
//   paBitSerialiser serialiser(&stream, &marshaller, paBitSerialiser::kWriting);
//   serialiser.SerialisePolymorphic(message);  // its id, then its fields
//
// Script types are declared in Lua by their class tables:
//
//   MyMessage = { __type = "MyMessage", __ctype = "CMessage",   -- a native base, or none
//                 Members = { ByIndex = {
//                   { name = "score", __marshalling_type = 1 },
//                   { name = "tags", __marshalling_type = 8,
//                     encapsulated_type = { __marshalling_type = 2 } } } } }
//   registrar:bind("MyMessage", MyMessage)
class CMarshaller {
 public:
  static constexpr int32_t kMaxTypes = 1024;

  CMarshaller();
  ~CMarshaller();
  CMarshaller(const CMarshaller&) = delete;
  CMarshaller& operator=(const CMarshaller&) = delete;

  // Builds the table: the bound script types (reading each class table's
  // "__ctype" and "Members.ByIndex", writing its "__type_id"), then the
  // object types, then the message types, each family in table order, and
  // calls each native type's setTypeId. Replaces what the table held. A
  // "__ctype" that names no script base, a kind 6 member of no value or
  // object type, or more than kMaxTypes types stop the program: the
  // registrations and scripts are part of the build.
  static void Build(paMarshallingRegistrarHolder* holder, lua_State* state, CMarshaller* marshaller);
  // Resolves the member declaration at `index` into `field`.
  static void BuildFieldDescriptor(const CMarshallingRegistrar* registrar, lua_State* state, int index,
                                   paMarshalFieldDescriptor* field);
  // Marshals each member of a script type, in declaration order and by
  // name, into or from the table on the stack top (left in place).
  static void MarshalFields(paMarshalContext* context, const paMarshalTypeDescriptor* type);
  // Reading only: gives the table on the stack top its class, "_CLASSES"
  // [type name], or that class's "__immutableMT" when its "__immutable" is
  // true.
  static void MarshalValue(paMarshalContext* context, const paMarshalTypeDescriptor* type);

  // Appends a type with id = the current count and maps its name to it.
  // Answers the id, or -1 when the table is full.
  int32_t AddType(const paMarshalTypeDescriptor& descriptor);
  int32_t GetTypeCount() const { return m_typeCount; }
  // The descriptor of an id below the count, else null.
  const paMarshalTypeDescriptor* GetType(int32_t id) const;
  // The id of a name, or -1 for a name the marshaller does not know.
  int32_t GetTypeForName(const paString& name) const;
  int32_t GetTypeForName(const char* name) const;

  // The Lua state handed to every callback through the marshal context.
  lua_State* GetLuaState() const { return m_luaState; }
  void SetLuaState(lua_State* state) { m_luaState = state; }
  paMarshallingRegistrarHolder* GetRegistrarHolder() const { return m_registrarHolder; }

  // Empties the table and the name map (shut-down).
  void Clear();

 private:
  paMarshalTypeDescriptor* m_types;
  int32_t m_typeCount = 0;
  // Name to id: slots of the key and the id.
  paNameHashMap m_ids;
  lua_State* m_luaState = nullptr;
  paMarshallingRegistrarHolder* m_registrarHolder = nullptr;
};

namespace paLua {

// The Lua class "CMarshaller" ("getTypeForName").
void RegisterMarshaller(lua_State* state);
void PushMarshaller(lua_State* state, CMarshaller* marshaller);

}  // namespace paLua
