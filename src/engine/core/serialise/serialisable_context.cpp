#include "engine/core/serialise/serialisable_context.h"

#include "engine/core/serialise/counted_array.h"
#include "engine/core/text/name_hash.h"
#include "engine/core/serialise/serialisable_schema.h"
#include "engine/core/serialise/serialised_object.h"

void paSerialisableContext::AddCountedArray(const char* valuesType, uint16_t count, paStringView name) {
  const paFixedString countName = paCountedArray::MakeFieldName(name, paCountedArray::kCountSuffix);
  const paFixedString valuesName = paCountedArray::MakeFieldName(name, paCountedArray::kValuesSuffix);
  const uint16_t countType = m_schema->GetType("u16")->GetId();
  const uint16_t valuesTypeId = m_schema->GetType(valuesType)->GetId();
  m_type->AddField(*m_schema, paFnvHashString(countName.GetText()), countType, 1, countName.GetText());
  m_type->AddField(*m_schema, paFnvHashString(valuesName.GetText()), valuesTypeId, count, valuesName.GetText());
}

void paSerialisableContext::AddU32Array(uint16_t count, paStringView name) { AddCountedArray("u32", count, name); }

void paSerialisableContext::AddStringField(uint16_t maxLength, paStringView name) {
  AddCountedArray("u8", maxLength, name);
}

int32_t paSerialisableContext::ReadU32Array8(const paDataBuffer& blob, uint64_t base, int32_t count,
                                             uint32_t* destination, paStringView name) const {
  constexpr int32_t kMax = 8;
  const paSerialisedObject object{m_type, m_schema, const_cast<paDataBuffer*>(&blob), base};
  return object.ReadValuesUInt32(kMax, count, destination, name);
}
