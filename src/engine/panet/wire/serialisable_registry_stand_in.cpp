// Stands in for the registry's recording of static registrations until the
// registry itself is built: weak definitions, so the registry's own (strong)
// definitions take their place as soon as they are linked in. Delete this
// file then.

#include <map>
#include <string>

#include "engine/panet/wire/serialisable_registry.h"

namespace {

struct Entry {
  paSerialisableFamily m_family;
  paSerialisableCallbacks m_callbacks;
};

std::map<std::string, Entry>& Entries() {
  static std::map<std::string, Entry> entries;
  return entries;
}

}  // namespace

__attribute__((weak)) void paSerialisableRegistry::RegisterType(paSerialisableFamily family, const char* typeName,
                                                                const paSerialisableCallbacks& callbacks) {
  Entries()[typeName] = {family, callbacks};
}

__attribute__((weak)) const paSerialisableCallbacks* paSerialisableRegistry::FindType(const char* typeName,
                                                                                   paSerialisableFamily* family) {
  const auto found = Entries().find(typeName);
  if (found == Entries().end()) return nullptr;
  if (family) *family = found->second.m_family;
  return &found->second.m_callbacks;
}
