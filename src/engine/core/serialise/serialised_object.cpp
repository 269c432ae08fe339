#include "engine/core/serialise/serialised_object.h"

#include "engine/core/serialise/counted_array.h"
#include "engine/core/serialise/serialisable_schema.h"
#include "engine/core/serialise/serialisable_type.h"

namespace {

// Stores the count of a counted array in its 16-bit count field.
void WriteArrayCount(const paSerialisedObject& object, int32_t count, paStringView name) {
  const paFixedString countName = paCountedArray::MakeFieldName(name, paCountedArray::kCountSuffix);
  const uint16_t stored = static_cast<uint16_t>(count);
  object.m_type->WriteInt16Array(*object.m_blob, object.m_base, &stored, countName.GetText(), 1);
}

}  // namespace

int32_t paSerialisedObject::GetArrayCount(paStringView name) const {
  const paFixedString countName = paCountedArray::MakeFieldName(name, paCountedArray::kCountSuffix);
  uint16_t count = 0;
  m_type->ReadInt16(*m_schema, *m_blob, m_base, countName.GetText(), &count, 0);
  return count;
}

int32_t paSerialisedObject::ReadValuesUInt32(int32_t max, int32_t count, uint32_t* destination,
                                             paStringView name) const {
  const paFixedString valuesName =
      paCountedArray::MakeFieldName(name, paCountedArray::kValuesSuffix);
  const int32_t n = count < max ? count : max;
  if (n <= 0) return 0;
  return m_type->ReadUInt32Array(*m_schema, *m_blob, m_base, destination, valuesName.GetText(), n) ? n : 0;
}

int32_t paSerialisedObject::WriteUInt32Array(int32_t count, const uint32_t* values, paStringView name) const {
  const paFixedString valuesName =
      paCountedArray::MakeFieldName(name, paCountedArray::kValuesSuffix);
  WriteArrayCount(*this, count, name);
  m_type->WriteInt32Array(*m_blob, m_base, values, valuesName.GetText(), count);
  return count;
}

int32_t paSerialisedObject::WriteString(int32_t length, const uint8_t* bytes, paStringView name) const {
  const paFixedString valuesName =
      paCountedArray::MakeFieldName(name, paCountedArray::kValuesSuffix);
  WriteArrayCount(*this, length, name);
  m_type->WriteBytes(*m_blob, m_base, bytes, valuesName.GetText(), length);
  return length;
}

void paSerialisedObject::WriteArray5(const uint8_t* bytes, paStringView name) const { WriteString(5, bytes, name); }
