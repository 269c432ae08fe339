#include "engine/core/serialise/serialisable_type.h"

#include <new>

#include "engine/core/serialise/blob_bytes.h"
#include "engine/core/fatal_error.h"
#include "engine/core/text/name_hash.h"
#include "engine/core/serialise/serialisable_schema.h"

namespace {

uint32_t FnvHash(paStringView name) { return paFnvHashBytes(name.GetText(), name.GetLength()); }

constexpr const char* kTimeValueTypeName = "paTimeValue";

}  // namespace

paSerialisableType::paSerialisableType(uint16_t id, bool native)
    : m_fields(-1, paDict::kDouble),
      m_id(id),
      m_native(native) {}

paSerialisableType::~paSerialisableType() { m_fields.ReleaseStringValues(); }

paSerialisableFieldEntry* paSerialisableType::EnterField(uint32_t nameHash) {
  // The hash that marks free slots cannot be a key: such a field is never
  // found, as if it were missing.
  if (static_cast<int32_t>(nameHash) == m_fields.GetEmptyKey()) return nullptr;
  bool added = false;
  paSerialisableFieldEntry* entry = m_fields.FindOrAdd(static_cast<int32_t>(nameHash), added);
  if (added) {
    ::new (static_cast<void*>(&entry->m_name)) paString();
    entry->m_field = {0, 0, 0};
  }
  return entry;
}

void paSerialisableType::AddField(const paSerialisableSchema& schema, uint32_t nameHash, uint16_t typeId,
                                  uint16_t count, paStringView name) {
  uint32_t elementSize = 1;
  if (typeId != paSerialisableField::kRawTypeId) {
    const paSerialisableType* type = schema.GetTypeById(typeId);
    // A schema-building function naming a type its schema lacks is a fault
    // of the program, not of data.
    if (!type) paFatalStop();
    elementSize = type->GetSize();
  }
  paSerialisableFieldEntry* entry = EnterField(nameHash);
  if (!entry) return;
  entry->m_name = name.ToString();
  entry->m_field = {m_size, typeId, count};
  m_size += uint32_t{count} * elementSize;
}

const paSerialisableField* paSerialisableType::FindField(paStringView name) const {
  const paSerialisableFieldEntry* entry = m_fields.Find(static_cast<int32_t>(FnvHash(name)));
  if (!entry) entry = m_fields.Find(static_cast<int32_t>(name.GetHash()));
  return entry ? &entry->m_field : nullptr;
}

void paSerialisableType::Clear() { m_fields.ReleaseStringValues(); }

const paSerialisableField* paSerialisableType::FindStored(const paSerialisableSchema& schema, paStringView name,
                                                          uint32_t& width) const {
  const paSerialisableField* field = FindField(name);
  if (!field) return nullptr;
  const paSerialisableType* type = schema.GetTypeById(field->m_typeId);
  if (!type) return nullptr;
  width = type->GetSize();
  return field;
}

void paSerialisableType::AddBuiltInField(paSerialisableSchema& schema, paStringView name, const char* typeName,
                                         uint16_t count) {
  const paSerialisableType* type = schema.GetType(typeName);
  AddField(schema, FnvHash(name), type->GetId(), count, name);
}

void paSerialisableType::AddBoolField(paSerialisableSchema& schema, paStringView name, uint16_t count) {
  AddBuiltInField(schema, name, "bool", count);
}

void paSerialisableType::AddU8Field(paSerialisableSchema& schema, paStringView name, uint16_t count) {
  AddBuiltInField(schema, name, "u8", count);
}

void paSerialisableType::AddU16Field(paSerialisableSchema& schema, paStringView name, uint16_t count) {
  AddBuiltInField(schema, name, "u16", count);
}

void paSerialisableType::AddFloatField(paSerialisableSchema& schema, paStringView name) {
  AddBuiltInField(schema, name, "float", 1);
}

void paSerialisableType::AddTimeValueField(paSerialisableSchema& schema, paStringView name) {
  if (!schema.FindType(kTimeValueTypeName)) {
    paSerialisableType* timeValue = schema.AddType(paFnvHashString(kTimeValueTypeName));
    paString typeName = paString::FromCString(kTimeValueTypeName);
    schema.SetTypeName(timeValue->GetId(), typeName);
    timeValue->AddBuiltInField(schema, "m_microseconds", "s64", 1);
  }
  AddBuiltInField(schema, name, kTimeValueTypeName, 1);
}

uint32_t paSerialisableType::GetLayoutSize() const {
  return kLayoutHeadBytes + kFieldEntryBytes * static_cast<uint32_t>(m_fields.GetCount());
}

uint32_t paSerialisableType::WriteLayout(paDataBuffer& blob, uint32_t position) const {
  paBlobWriteCursor out(blob, position);
  out.U16(static_cast<uint16_t>(m_fields.GetCount()));
  out.U32(m_size);
  m_fields.ForEach([&out](const paSerialisableFieldEntry& entry) {
    if (!out.IsOk()) return false;
    out.U32(entry.m_nameHash);
    out.U32(entry.m_field.m_offset);
    out.U16(entry.m_field.m_typeId);
    out.U16(entry.m_field.m_count);
    return true;
  });
  return static_cast<uint32_t>(out.GetWritten());
}

uint64_t paSerialisableType::ReadLayout(const paDataBuffer& blob, uint64_t position) {
  return ReadLayoutInOrder(blob, position, true);
}

uint64_t paSerialisableType::ReadLayoutSwapped(const paDataBuffer& blob, uint64_t position) {
  return ReadLayoutInOrder(blob, position, false);
}

uint64_t paSerialisableType::ReadLayoutInOrder(const paDataBuffer& blob, uint64_t position, bool native) {
  paBlobCursor in(blob, position, native);
  const uint16_t fieldCount = in.U16();
  m_size = in.U32();
  for (uint32_t i = 0; i < fieldCount; ++i) {
    // Entries wholly past the end all read as the same zero entry: entering
    // it once leaves the table as entering each would, and a damaged count
    // costs no more than the bytes that are there.
    if (!paBlobFits(blob, in.GetPosition(), 1)) {
      if (paSerialisableFieldEntry* entry = EnterField(0)) entry->m_field = {0, 0, 0};
      break;
    }
    const uint32_t nameHash = in.U32();
    const uint32_t offset = in.U32();
    const uint16_t typeId = in.U16();
    const uint16_t count = in.U16();
    if (paSerialisableFieldEntry* entry = EnterField(nameHash)) entry->m_field = {offset, typeId, count};
  }
  m_native = native;
  return kLayoutHeadBytes + uint64_t{kFieldEntryBytes} * fieldCount;
}

uint32_t paSerialisableType::ReadRaw(const paSerialisableSchema&, const paDataBuffer& blob, uint64_t base,
                                     paStringView name, void* destination, uint32_t length) const {
  const paSerialisableField* field = FindField(name);
  if (!field) return 0;
  paBlobCopyOut(blob, base + field->m_offset, destination, length);
  return length;
}

uint32_t paSerialisableType::WriteRaw(paDataBuffer& blob, uint64_t base, paStringView name, const void* source,
                                      uint32_t length) const {
  const paSerialisableField* field = FindField(name);
  if (!field || !paBlobCopyIn(blob, base + field->m_offset, source, length)) return 0;
  return length;
}
