// Stand-in definitions of the registry of serialisable types, so that the
// wire's own types link and run before the registrar's full registry is in
// the build. They are weak: the registry's own definitions replace them at
// link time, and this file goes once that registry is merged.
#include <lua.hpp>

#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/marshaller.h"
#include "engine/panet/wire/serialisable_registry.h"

__attribute__((weak)) void paSerialisableRegistry::RegisterType(paSerialisableFamily, const char*,
                                                                 const paSerialisableCallbacks&) {}

__attribute__((weak)) const paSerialisableCallbacks* paSerialisableRegistry::FindType(const char*,
                                                                                     paSerialisableFamily*) {
  return nullptr;
}

__attribute__((weak)) void paSerialisableRegistry::SerialiseObject(CMarshaller* marshaller,
                                                                   paBitSerialiser* serialiser,
                                                                   paSerialisable** object, bool pushWhenReading) {
  serialiser->SerialisePolymorphicInterface(object);
  if (serialiser->IsWriting() || !pushWhenReading) return;
  lua_State* state = marshaller ? marshaller->GetLuaState() : nullptr;
  if (!state) return;
  const paMarshalTypeDescriptor* type = *object ? marshaller->GetType((*object)->GetTypeId()) : nullptr;
  if (!serialiser->IsGood() || !type || !type->m_pushToLua) {
    delete *object;
    *object = nullptr;
    lua_pushnil(state);
    return;
  }
  type->m_pushToLua(state, *object);
}
