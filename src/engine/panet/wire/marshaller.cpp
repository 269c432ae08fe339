#include "engine/panet/wire/marshaller.h"

#include <cstring>

CMarshaller::CMarshaller() : m_types(new paMarshalTypeDescriptor[kMaxTypes]) {}

CMarshaller::~CMarshaller() { delete[] m_types; }

int32_t CMarshaller::AddType(const paMarshalTypeDescriptor& descriptor) {
  if (m_typeCount >= kMaxTypes) return -1;
  paMarshalTypeDescriptor& entry = m_types[m_typeCount];
  entry = descriptor;
  entry.m_id = m_typeCount;
  return m_typeCount++;
}

const paMarshalTypeDescriptor* CMarshaller::GetType(int32_t id) const {
  if (id < 0 || id >= m_typeCount) return nullptr;
  return &m_types[id];
}

int32_t CMarshaller::GetTypeForName(const paString& name) const {
  // Interned names are equal exactly when they share a record.
  for (int32_t id = 0; id < m_typeCount; ++id) {
    if (m_types[id].m_name == name) return id;
  }
  return -1;
}

int32_t CMarshaller::GetTypeForName(const char* name) const {
  return GetTypeForName(paString::FromCString(name));
}

void CMarshaller::Clear() {
  for (int32_t id = 0; id < m_typeCount; ++id) m_types[id] = paMarshalTypeDescriptor();
  m_typeCount = 0;
}
