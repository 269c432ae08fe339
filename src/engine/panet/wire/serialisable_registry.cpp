#include "engine/panet/wire/serialisable_registry.h"

#include <cstdio>
#include <cstring>

#include "engine/core/fatal_error.h"
#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/marshaller.h"

namespace {

// The hooks recorded so far. Static binders run before main in any order,
// so the list is constant-initialised storage that is in place before the
// first of them runs; names are the binders' string literals.
constexpr int32_t kMaxRegisteredTypes = 256;

struct paRegisteredTypeList {
  paRegisteredSerialisableType m_types[kMaxRegisteredTypes];
  int32_t m_count;
};

constinit paRegisteredTypeList s_registered{};

}  // namespace

void paSerialisableRegistry::RegisterType(paSerialisableFamily family, const char* typeName,
                                          const paSerialisableCallbacks& callbacks) {
  for (int32_t i = 0; i < s_registered.m_count; ++i) {
    paRegisteredSerialisableType& type = s_registered.m_types[i];
    if (strcmp(type.m_name, typeName) != 0) continue;
    type.m_family = family;
    type.m_callbacks = callbacks;
    return;
  }
  if (s_registered.m_count == kMaxRegisteredTypes) {
    fprintf(stderr, "serialisable types: no room to register \"%s\"\n", typeName);
    paFatalStop();
  }
  s_registered.m_types[s_registered.m_count++] = {typeName, family, callbacks};
}

const paSerialisableCallbacks* paSerialisableRegistry::FindType(const char* typeName, paSerialisableFamily* family) {
  for (int32_t i = 0; i < s_registered.m_count; ++i) {
    const paRegisteredSerialisableType& type = s_registered.m_types[i];
    if (strcmp(type.m_name, typeName) != 0) continue;
    if (family) *family = type.m_family;
    return &type.m_callbacks;
  }
  return nullptr;
}

const paRegisteredSerialisableType* paSerialisableRegistry::GetTypes(int32_t* count) {
  *count = s_registered.m_count;
  return s_registered.m_types;
}

void paSerialisableRegistry::SerialiseObject(CMarshaller* marshaller, paBitSerialiser* serialiser,
                                             paSerialisable** object, bool pushWhenReading) {
  serialiser->SerialisePolymorphicInterface(object);
  if (serialiser->IsWriting()) return;
  if (!serialiser->IsGood()) {
    // A broken read leaves a whole default object behind: it is not the
    // caller's, since the message it belonged to is dropped.
    delete *object;
    *object = nullptr;
    return;
  }
  if (!pushWhenReading || !*object) return;
  const paMarshalTypeDescriptor* type = marshaller->GetType((*object)->GetTypeId());
  if (type && type->m_pushToLua) type->m_pushToLua(marshaller->GetLuaState(), *object);
}
