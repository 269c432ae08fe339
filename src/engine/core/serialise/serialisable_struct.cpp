// Fields whose type is one of the small struct types that many records
// share. Members are found by name in the schema's struct type, so a blob
// whose struct lacks a member (or the whole struct type) reads as the
// callers' defaults.
#include "engine/core/serialise/blob_bytes.h"
#include "engine/core/serialise/serialised_object.h"
#include "engine/core/serialise/serialisable_schema.h"
#include "engine/core/serialise/serialisable_type.h"
#include "engine/core/runtime/time.h"

namespace {

// Stores the member `name` of the struct instance at `instance` when the
// struct type has it and it fits.
void StoreMember(const paSerialisableType& structType, paDataBuffer& blob, uint64_t instance, const char* name,
                 uint64_t value, uint32_t width) {
  const paSerialisableField* member = structType.FindField(name);
  if (member) paBlobStore(blob, instance + member->m_offset, value, width);
}

}  // namespace

uint32_t paSerialisableType::WriteDateTime(const paSerialisableSchema& schema, paDataBuffer& blob, uint64_t base,
                                           const paSerialisableDateTime& value, paStringView name) const {
  uint32_t size = 0;
  const paSerialisableField* field = FindStored(schema, name, size);
  if (!field) return 0;
  const paSerialisableType* structType = schema.GetType("Career::DateTime");
  if (!structType) return size;
  const uint64_t instance = base + field->m_offset;
  StoreMember(*structType, blob, instance, "year", value.m_year, 2);
  StoreMember(*structType, blob, instance, "month", value.m_month, 1);
  StoreMember(*structType, blob, instance, "day", value.m_day, 1);
  StoreMember(*structType, blob, instance, "hour", value.m_hour, 1);
  StoreMember(*structType, blob, instance, "minute", value.m_minute, 1);
  return size;
}

uint32_t paSerialisableType::WriteDecalIdOrIcon(const paSerialisableSchema& schema, paDataBuffer& blob, uint64_t base,
                                                const paSerialisableDecalIdOrIcon& value, paStringView name) const {
  uint32_t size = 0;
  const paSerialisableField* field = FindStored(schema, name, size);
  if (!field) return 0;
  const paSerialisableType* structType = schema.GetType("paDecalIdOrIcon");
  if (!structType) return size;
  const uint64_t instance = base + field->m_offset;
  StoreMember(*structType, blob, instance, "m_decalId", value.m_decalId, 4);
  StoreMember(*structType, blob, instance, "m_iconCategory", value.m_iconCategory, 1);
  StoreMember(*structType, blob, instance, "m_iconIndex", value.m_iconIndex, 2);
  return size;
}

uint32_t paSerialisableType::WriteSharingSearchTags(const paSerialisableSchema& schema, paDataBuffer& blob,
                                                    uint64_t base, const uint8_t* tags, paStringView name) const {
  constexpr int32_t kTagCount = 3;
  uint32_t size = 0;
  const paSerialisableField* field = FindStored(schema, name, size);
  if (!field) return 0;
  paSerialisableType* structType = schema.GetType("paSharingSearchTags");
  if (!structType) return size;
  paSerialisedObject instance{structType, const_cast<paSerialisableSchema*>(&schema), &blob, base + field->m_offset};
  instance.WriteString(kTagCount, tags, "tags");
  return size;
}

uint32_t paSerialisableType::ReadTimeValue(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                                           paTime* destination, paStringView name) const {
  uint32_t size = 0;
  const paSerialisableField* field = FindStored(schema, name, size);
  if (!field) return 0;
  const paSerialisableType* structType = schema.GetType("paTimeValue");
  uint32_t width = 0;
  const paSerialisableField* member = structType ? structType->FindStored(schema, "m_microseconds", width) : nullptr;
  if (!member) return size;
  const uint64_t instance = base + field->m_offset;
  int64_t microseconds = 0;
  if (width == 8) {
    paSerialisableField::CopyInt64Array(*member, blob, instance, &microseconds, 1, schema.IsNative());
  } else if (!ConvertToSignedInt64Array(width, *member, blob, instance, &microseconds, 1, schema.IsNative())) {
    return size;  // a member of a width that is no number
  }
  *destination = paTime(microseconds);
  return size;
}

uint32_t paSerialisableType::ReadSex(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t position,
                                     uint8_t* destination) {
  const paSerialisableType* structType = schema.GetType("paSex");
  uint32_t width = 0;
  const paSerialisableField* member = structType ? structType->FindStored(schema, "sexType", width) : nullptr;
  if (!member) return 0;
  return ConvertToInt8(width, *member, blob, position, destination, schema.IsNative());
}

uint32_t paSerialisableType::ReadIndex(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t position,
                                       int32_t* destination) {
  const paSerialisableType* structType = schema.GetType("paIndex");
  if (!structType) return 0;
  uint32_t width = 0;
  const paSerialisableField* member = structType->FindStored(schema, "index", width);
  if (!member) {
    *destination = -1;
    return 0;
  }
  if (width == 4) return paSerialisableField::CopyInt32Array(*member, blob, position, destination, 1, schema.IsNative());
  return ConvertToInt32Array(width, *member, blob, position, destination, 1, schema.IsNative());
}
