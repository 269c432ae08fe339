// Readers of one field: the stored width decides whether the value is taken
// as stored or converted; a missing field leaves the destination or writes
// the default.
#include "engine/core/serialise/blob_bytes.h"
#include "engine/core/serialise/serialisable_schema.h"
#include "engine/core/serialise/serialisable_type.h"

uint32_t paSerialisableType::ReadInt8(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                                      uint8_t* destination, paStringView name) const {
  uint32_t width = 0;
  const paSerialisableField* field = FindStored(schema, name, width);
  if (!field) return 0;
  return ConvertToInt8(width, *field, blob, base, destination, schema.IsNative());
}

uint32_t paSerialisableType::ReadInt8OrDefault(const paSerialisableSchema& schema, const paDataBuffer& blob,
                                               uint64_t base, uint8_t* destination, paStringView name,
                                               const uint8_t* defaultValue) const {
  uint32_t width = 0;
  const paSerialisableField* field = FindStored(schema, name, width);
  if (!field) {
    if (defaultValue) *destination = *defaultValue;
    return 0;
  }
  if (width == 1) return ConvertToInt8(width, *field, blob, base, destination, schema.IsNative());
  return ConvertField(width, *field, blob, base, destination, 1, schema.IsNative());
}

uint32_t paSerialisableType::ReadInt8OrDefault2(const paSerialisableSchema& schema, const paDataBuffer& blob,
                                                uint64_t base, uint8_t* destination, paStringView name,
                                                const uint8_t* defaultValue) const {
  uint32_t width = 0;
  const paSerialisableField* field = FindStored(schema, name, width);
  if (!field) {
    if (defaultValue) *destination = *defaultValue;
    return 0;
  }
  return ConvertToInt8Array(width, *field, blob, base, destination, 1, schema.IsNative());
}

uint32_t paSerialisableType::ReadBytes(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                                       uint8_t* destination, paStringView name, int32_t n) const {
  uint32_t width = 0;
  const paSerialisableField* field = FindStored(schema, name, width);
  if (!field) return 0;
  if (width == 1) return ConvertToInt8Array(width, *field, blob, base, destination, n, schema.IsNative());
  return ConvertField(width, *field, blob, base, destination, n, schema.IsNative());
}

uint32_t paSerialisableType::ReadBytes2(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                                        uint8_t* destination, paStringView name, int32_t n) const {
  uint32_t width = 0;
  const paSerialisableField* field = FindStored(schema, name, width);
  if (!field) return 0;
  return ConvertToInt8Array(width, *field, blob, base, destination, n, schema.IsNative());
}

uint32_t paSerialisableType::ReadInt16(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                                       paStringView name, uint16_t* destination, uint16_t defaultValue) const {
  constexpr uint32_t kCovered = 2;
  const paSerialisableField* field = FindField(name);
  const paSerialisableType* type = field && !field->IsRaw() ? schema.GetTypeById(field->m_typeId) : nullptr;
  if (!field || (!field->IsRaw() && !type)) {
    *destination = defaultValue;
    return kCovered;
  }
  // A raw field's width is its byte count.
  const uint32_t width = field->IsRaw() ? field->m_count : type->GetSize();
  if (width == 1 || width == 2 || width == 4) {
    const uint64_t value = paBlobLoad(blob, base + field->m_offset, width, m_native);
    *destination = static_cast<uint16_t>(value);
  }
  return kCovered;
}

uint32_t paSerialisableType::ReadInt16Array(const paSerialisableSchema& schema, const paDataBuffer& blob,
                                            uint64_t base, uint16_t* destination, paStringView name,
                                            int32_t n) const {
  uint32_t width = 0;
  const paSerialisableField* field = FindStored(schema, name, width);
  if (!field) return 0;
  if (width == 2) return paSerialisableField::CopyInt16Array(*field, blob, base, destination, n, schema.IsNative());
  return ConvertToInt16Array(width, *field, blob, base, destination, n, schema.IsNative());
}

uint32_t paSerialisableType::ReadInt16OrDefault(const paSerialisableSchema& schema, const paDataBuffer& blob,
                                                uint64_t base, uint16_t* destination, paStringView name,
                                                const uint16_t* defaultValue) const {
  uint32_t width = 0;
  if (!FindStored(schema, name, width)) {
    if (defaultValue) *destination = *defaultValue;
    return 0;
  }
  return ReadInt16Array(schema, blob, base, destination, name, 1);
}

uint32_t paSerialisableType::ReadFloat(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                                       float* destination, paStringView name) const {
  uint32_t width = 0;
  const paSerialisableField* field = FindStored(schema, name, width);
  if (!field) return 0;
  return ConvertToFloat(width, *field, blob, base, destination, schema.IsNative());
}

uint32_t paSerialisableType::ReadFloatOrDefault(const paSerialisableSchema& schema, const paDataBuffer& blob,
                                                uint64_t base, float* destination, paStringView name,
                                                const float* defaultValue) const {
  uint32_t width = 0;
  const paSerialisableField* field = FindStored(schema, name, width);
  if (!field) {
    if (defaultValue) *destination = *defaultValue;
    return 0;
  }
  return ConvertToFloat(width, *field, blob, base, destination, schema.IsNative());
}

uint32_t paSerialisableType::ReadEnum32(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                                        int32_t* destination, paStringView name) const {
  return ReadInt32Array(schema, blob, base, destination, name, 1);
}

uint32_t paSerialisableType::ReadInt32Array(const paSerialisableSchema& schema, const paDataBuffer& blob,
                                            uint64_t base, int32_t* destination, paStringView name,
                                            int32_t n) const {
  uint32_t width = 0;
  const paSerialisableField* field = FindStored(schema, name, width);
  if (!field) return 0;
  if (width == 4) return paSerialisableField::CopyInt32Array(*field, blob, base, destination, n, schema.IsNative());
  return ConvertToInt32Array(width, *field, blob, base, destination, n, schema.IsNative());
}

uint32_t paSerialisableType::ReadUInt32Array(const paSerialisableSchema& schema, const paDataBuffer& blob,
                                             uint64_t base, uint32_t* destination, paStringView name,
                                             int32_t n) const {
  uint32_t width = 0;
  const paSerialisableField* field = FindStored(schema, name, width);
  if (!field) return 0;
  if (width == 4) return paSerialisableField::CopyInt32Array(*field, blob, base, destination, n, schema.IsNative());
  return ConvertToUInt32Array(width, *field, blob, base, destination, n, schema.IsNative());
}

uint32_t paSerialisableType::ReadDouble(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                                        double* destination, paStringView name) const {
  uint32_t width = 0;
  const paSerialisableField* field = FindStored(schema, name, width);
  if (!field) return 0;
  if (width == 8) return paSerialisableField::CopyInt64Array(*field, blob, base, destination, 1, schema.IsNative());
  return ConvertToDouble(width, *field, blob, base, destination, schema.IsNative());
}
