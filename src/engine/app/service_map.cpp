#include "engine/app/service_map.h"

#include "engine/core/fatal_error.h"

paServiceMap::paServiceMap() {
  // Without its table the engine has nowhere to keep its services.
  if (!m_entries.Reserve(kCapacity)) paFatalStop();
}

paServiceMap::~paServiceMap() { Clear(); }

void paServiceMap::Set(const char* name, void* service) { Set(paString::FromCString(name ? name : ""), service); }

void paServiceMap::Set(const paString& name, void* service) {
  // A full fixed map stops the program inside FindOrAdd.
  m_entries.FindOrAdd(name)->service = service;
}

void* paServiceMap::Find(const char* name) const {
  const Entry* entry = name ? m_entries.FindByView(paStringView(name)) : nullptr;
  return entry ? entry->service : nullptr;
}

bool paServiceMap::Contains(const char* name) const {
  return name && m_entries.FindByView(paStringView(name)) != nullptr;
}

void paServiceMap::Clear() { m_entries.Clear(); }
