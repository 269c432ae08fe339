#include "engine/core/serialise/serialisable_schema.h"

#include <memory>
#include <new>

#include "engine/core/fatal_error.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/text/name_hash.h"

namespace {

struct BuiltInType {
  const char* m_name;
  uint32_t m_size;
};

// In id order from 65000; blobs store these ids.
constexpr BuiltInType kBuiltInTypes[paSerialisableSchema::kBuiltInCount] = {
    {"bool", 1}, {"char", 1}, {"s8", 1},  {"u8", 1},    {"s16", 2},    {"u16", 2},     {"s32", 4},
    {"u32", 4},  {"s64", 8},  {"u64", 8}, {"float", 4}, {"double", 8}, {"Vector3", 16},
};

constexpr uint16_t kU8Id = paSerialisableSchema::kFirstBuiltInId + 3;

uint32_t FnvHash(paStringView name) { return paFnvHashBytes(name.GetText(), name.GetLength()); }

}  // namespace

paSerialisableSchema::paSerialisableSchema()
    : m_typeNames(kTypeNameEmptyKey, paShortDict::kDouble),
      m_ownHashes(-1, paDict::kDouble),
      m_builtInHashes(-1, paDict::kDouble) {
  RegisterBuiltInTypes();
}

paSerialisableSchema::~paSerialisableSchema() {
  m_typeNames.ForEach([](TypeNameEntry& entry) { std::destroy_at(&entry.m_name); });
  for (paSerialisableType* type : m_ownTypes) DestroyType(type);
  for (paSerialisableType* type : m_builtInTypes) DestroyType(type);
}

void paSerialisableSchema::RegisterBuiltInTypes() {
  for (int32_t i = 0; i < kBuiltInCount; ++i) {
    const BuiltInType& builtIn = kBuiltInTypes[i];
    const uint16_t id = static_cast<uint16_t>(kFirstBuiltInId + i);
    EnterHash(m_builtInHashes, paFnvHashString(builtIn.m_name), id);
    paSerialisableType* type = CreateType(id, true);
    // The one raw field spans the whole value.
    type->AddField(*this, paFnvHashString(builtIn.m_name), paSerialisableField::kRawTypeId,
                   static_cast<uint16_t>(builtIn.m_size), builtIn.m_name);
    m_builtInTypes.PushBackOrStop(type);
  }
}

paSerialisableType* paSerialisableSchema::AddType(uint32_t nameHash) {
  const uint16_t id = static_cast<uint16_t>(m_ownHashes.GetCount());
  EnterHash(m_ownHashes, nameHash, id);
  paSerialisableType* type = CreateType(id, m_native);
  m_ownTypes.PushBackOrStop(type);
  return type;
}

void paSerialisableSchema::SetTypeName(uint16_t id, paString& name) { StoreTypeName(id, name); }

paString paSerialisableSchema::GetTypeName(uint16_t id) const {
  const TypeNameEntry* entry = m_typeNames.Find(id);
  return entry ? entry->m_name : paString(nullptr);
}

void paSerialisableSchema::StoreTypeName(uint16_t id, paString& name) {
  // The id marking free slots cannot be a key; a blob naming it is ignored.
  if (id == kTypeNameEmptyKey) {
    name.Reset();
    return;
  }
  bool added = false;
  TypeNameEntry* entry = m_typeNames.FindOrAdd(id, added);
  if (added) ::new (static_cast<void*>(&entry->m_name)) paString(nullptr);
  entry->m_name.MoveAssign(name);
}

paSerialisableType* paSerialisableSchema::FindType(paStringView name) const {
  const uint32_t hash = FnvHash(name);
  paSerialisableType* type = OwnTypeByHash(hash);
  return type ? type : BuiltInTypeByHash(hash);
}

paSerialisableType* paSerialisableSchema::GetType(paStringView name) const {
  const uint32_t fnv = FnvHash(name);
  const uint32_t murmur = name.GetHash();
  if (paSerialisableType* type = OwnTypeByHash(fnv)) return type;
  if (paSerialisableType* type = OwnTypeByHash(murmur)) return type;
  if (paSerialisableType* type = BuiltInTypeByHash(fnv)) return type;
  return BuiltInTypeByHash(murmur);
}

paSerialisableType* paSerialisableSchema::GetTypeById(uint16_t id) const {
  if (id == paSerialisableField::kRawTypeId) id = kU8Id;
  if (id < kFirstBuiltInId) return GetOwnType(id);
  paSerialisableType* const* type = m_builtInTypes.At(id - kFirstBuiltInId);
  return type ? *type : nullptr;
}

uint32_t paSerialisableSchema::GetLargestTypeSize() const {
  uint32_t largest = 0;
  for (const paSerialisableType* type : m_ownTypes) largest = type->GetSize() > largest ? type->GetSize() : largest;
  return largest;
}

int32_t paSerialisableSchema::FindId(const TypeHashMap& hashes, uint32_t nameHash) {
  const TypeHashEntry* entry = hashes.Find(static_cast<int32_t>(nameHash));
  return entry ? entry->m_id : -1;
}

void paSerialisableSchema::EnterHash(TypeHashMap& hashes, uint32_t nameHash, uint16_t id) {
  // The hash marking free slots cannot be a key; a blob naming it is ignored.
  if (static_cast<int32_t>(nameHash) == hashes.GetEmptyKey()) return;
  hashes.FindOrAdd(static_cast<int32_t>(nameHash))->m_id = id;
}

paSerialisableType* paSerialisableSchema::OwnTypeByHash(uint32_t nameHash) const {
  const int32_t id = FindId(m_ownHashes, nameHash);
  return id < 0 ? nullptr : GetOwnType(id);
}

paSerialisableType* paSerialisableSchema::BuiltInTypeByHash(uint32_t nameHash) const {
  const int32_t id = FindId(m_builtInHashes, nameHash);
  return id < 0 ? nullptr : GetTypeById(static_cast<uint16_t>(id));
}

paSerialisableType* paSerialisableSchema::CreateType(uint16_t id, bool native) {
  void* block = paAlloc(sizeof(paSerialisableType));
  if (!block) paFatalStop();
  return ::new (block) paSerialisableType(id, native);
}

void paSerialisableSchema::DestroyType(paSerialisableType* type) {
  std::destroy_at(type);
  paHeap::Free(type);
}
