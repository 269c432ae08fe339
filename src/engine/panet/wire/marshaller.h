#pragma once

#include <cstdint>

#include "engine/core/text/string.h"
#include "engine/panet/wire/serialisable.h"

struct lua_State;
class CMarshallingRegistrar;

// One entry of the marshaller's type table: a type that has an id on the
// wire. Native object and message types carry an object serialiser (and
// object types a Lua push); script-defined types carry a Lua-table handler.
struct paMarshalTypeDescriptor {
  int32_t m_id = -1;
  paString m_name{nullptr};
  paMarshalScriptTableFn m_tableHandler = nullptr;
  paSerialiseObjectFn m_serialiseObject = nullptr;
  paPushToLuaFn m_pushToLua = nullptr;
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
class CMarshaller {
 public:
  static constexpr int32_t kMaxTypes = 1024;

  CMarshaller();
  ~CMarshaller();
  CMarshaller(const CMarshaller&) = delete;
  CMarshaller& operator=(const CMarshaller&) = delete;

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

  // Empties the table and the name map (shut-down).
  void Clear();

 private:
  paMarshalTypeDescriptor* m_types;
  int32_t m_typeCount = 0;
  lua_State* m_luaState = nullptr;
};
