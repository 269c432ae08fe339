#pragma once

#include <cstdint>

#include "engine/panet/wire/serialisable.h"

class CMarshaller;
class paBitSerialiser;

// The family a registered type belongs to: which of the registrar's tables
// holds it and which callbacks it supplies.
enum class paSerialisableFamily : uint8_t {
  Message,          // serialiseObject, setTypeId
  Value,            // marshalValue
  Object,           // serialiseObject, pushToLua, marshalValue, setTypeId
  ScriptBase,       // marshalScriptTable, serialiseObject
  PolymorphicBase,  // marshalValue
};

struct paSerialisableCallbacks {
  paSerialiseObjectFn m_serialiseObject = nullptr;
  paSetTypeIdFn m_setTypeId = nullptr;
  paPushToLuaFn m_pushToLua = nullptr;
  paMarshalValueFn m_marshalValue = nullptr;
  paMarshalScriptTableFn m_marshalScriptTable = nullptr;
};

// One recorded hook: the name (a string with static storage), its family
// and its callbacks.
struct paRegisteredSerialisableType {
  const char* m_name;
  paSerialisableFamily m_family;
  paSerialisableCallbacks m_callbacks;
};

// Where each native type's callbacks come from. A class registers its own
// callbacks from its .cpp through a static paSerialisableBinder; the
// registrar then takes them in its fixed order of native type names
// (CMarshallingRegistrar::RegisterNativeTypes), so the wire ids never depend
// on the order in which static initialisers ran.
//
//   static const paSerialisableBinder s_binder(paSerialisableFamily::Message, "paTimeMessage",
//       {&SerialiseTimeMessage, &paTimeMessage::SetTypeId});
class paSerialisableRegistry {
 public:
  // Records a type's callbacks (a second call for a name replaces the first).
  static void RegisterType(paSerialisableFamily family, const char* typeName, const paSerialisableCallbacks& callbacks);
  // The callbacks recorded for a name, or null.
  static const paSerialisableCallbacks* FindType(const char* typeName, paSerialisableFamily* family = nullptr);
  // Every recorded hook, in the order of first registration.
  static const paRegisteredSerialisableType* GetTypes(int32_t* count);

  // paBitSerialiser::SerialisePolymorphic inside a marshal context; with
  // `pushWhenReading`, reading ends with the type's pushToLua so that the
  // decoded object lands on the Lua stack. A read that fails destroys the
  // object it made and answers null (nothing pushed).
  static void SerialiseObject(CMarshaller* marshaller, paBitSerialiser* serialiser, paSerialisable** object,
                              bool pushWhenReading);
};

struct paSerialisableBinder {
  paSerialisableBinder(paSerialisableFamily family, const char* typeName, const paSerialisableCallbacks& callbacks) {
    paSerialisableRegistry::RegisterType(family, typeName, callbacks);
  }
};
