#include "engine/core/runtime/uuid.h"

#include <cstring>
#include <utility>

#include "engine/core/serialise/blob_bytes.h"
#include "engine/core/serialise/serialisable_schema.h"
#include "engine/core/serialise/serialisable_type.h"
#include "engine/core/serialise/serialised_object.h"
#include "engine/core/text/fixed_string.h"
#include "engine/core/text/name_hash.h"

namespace {

// The text form prints the time fields first, then the clock sequence and
// node.
constexpr int32_t kTextByteOrder[paUuid::kByteCount] = {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7};

int32_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsHyphenPosition(int32_t position) { return position == 8 || position == 13 || position == 18 || position == 23; }

constexpr const char* kTypeName = "paUuid";
constexpr const char* kLowName = "m_low";
constexpr const char* kHighName = "m_high";
constexpr uint32_t kHalfBytes = 8;

// Where the id of the record's field `name` starts, and the stored "paUuid"
// type; false when either is missing.
bool FindInstance(const paSerialisableSchema& schema, const paSerialisedObject& record, paStringView name,
                  const paSerialisableType*& uuidType, uint64_t& instance) {
  const paSerialisableField* field = record.m_type ? record.m_type->FindField(name) : nullptr;
  uuidType = schema.GetType(kTypeName);
  if (!field || !uuidType) return false;
  instance = record.m_base + field->m_offset;
  return true;
}

// One half, by name, in whatever width the writer stored it.
uint64_t ReadHalf(const paSerialisableSchema& schema, const paSerialisableType& uuidType, const paDataBuffer& blob,
                  uint64_t instance, const char* name) {
  const paSerialisableField* member = uuidType.FindField(name);
  if (!member) return 0;
  const paSerialisableType* memberType = schema.GetTypeById(member->m_typeId);
  if (!memberType) return 0;  // a type id that names no type of the blob
  const uint32_t width = memberType->GetSize();
  if (width == kHalfBytes) return paBlobLoad(blob, instance + member->m_offset, kHalfBytes, schema.IsNative());
  uint64_t value = 0;
  paSerialisableType::ConvertToInt64Array(width, *member, blob, instance, &value, 1, schema.IsNative());
  return value;
}

}  // namespace

paUuid paUuid::FromBytes(const uint8_t (&bytes)[kByteCount]) {
  paUuid id;
  for (int32_t index = 7; index >= 0; --index) {
    id.m_low = (id.m_low << 8) | bytes[index];
    id.m_high = (id.m_high << 8) | bytes[index + 8];
  }
  return id;
}

void paUuid::ToBytes(uint8_t (&bytes)[kByteCount]) const {
  for (int32_t index = 0; index < 8; ++index) {
    bytes[index] = static_cast<uint8_t>(m_low >> (8 * index));
    bytes[index + 8] = static_cast<uint8_t>(m_high >> (8 * index));
  }
}

uint8_t paUuid::GetByte(int32_t index) const {
  if (index < 0 || index >= kByteCount) return 0;
  const uint64_t half = index < 8 ? m_low : m_high;
  return static_cast<uint8_t>(half >> (8 * (index & 7)));
}

paString paUuid::ToString() const {
  uint8_t b[kByteCount];
  ToBytes(b);
  paFixedString text;
  text.Format("%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[8], b[9], b[10], b[11], b[12],
              b[13], b[14], b[15], b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
  return text.ToString();
}

paString paUuid::ToShortString() const {
  paFixedString text;
  text.Format("%016llx%016llx", static_cast<unsigned long long>(m_high), static_cast<unsigned long long>(m_low));
  return text.ToString();
}

bool paUuid::FromString(const char* text) {
  if (!text || strlen(text) != static_cast<size_t>(kTextLength)) return false;
  uint8_t bytes[kByteCount] = {};
  int32_t digit = 0;
  for (int32_t position = 0; position < kTextLength; ++position) {
    if (IsHyphenPosition(position)) {
      if (text[position] != '-') return false;
      continue;
    }
    const int32_t value = HexDigit(text[position]);
    if (value < 0) return false;
    uint8_t& byte = bytes[kTextByteOrder[digit / 2]];
    byte = static_cast<uint8_t>((byte << 4) | value);
    ++digit;
  }
  *this = FromBytes(bytes);
  return true;
}

paSerialisableType* paUuid::BuildSchema(paSerialisableSchema& schema) {
  if (paSerialisableType* type = schema.FindType(kTypeName)) return type;
  paSerialisableType* type = schema.AddType(paFnvHashString(kTypeName));
  paString typeName = paString::FromCString(kTypeName);
  schema.SetTypeName(type->GetId(), typeName);
  const uint16_t u64 = schema.GetType("u64")->GetId();
  type->AddField(schema, paFnvHashString(kLowName), u64, 1, kLowName);
  type->AddField(schema, paFnvHashString(kHighName), u64, 1, kHighName);
  return type;
}

void paUuid::Deserialise(const paSerialisableSchema& schema, const paSerialisedObject& record, paStringView name) {
  m_low = 0;
  m_high = 0;
  const paSerialisableType* uuidType = nullptr;
  uint64_t instance = 0;
  if (!record.m_blob || !FindInstance(schema, record, name, uuidType, instance)) return;
  m_low = ReadHalf(schema, *uuidType, *record.m_blob, instance, kLowName);
  m_high = ReadHalf(schema, *uuidType, *record.m_blob, instance, kHighName);
}

void paUuid::Serialise(const paSerialisableSchema& schema, const paSerialisedObject& record,
                       paStringView name) const {
  const paSerialisableType* uuidType = nullptr;
  uint64_t instance = 0;
  if (!record.m_blob || !FindInstance(schema, record, name, uuidType, instance)) return;
  for (const auto& [memberName, half] : {std::pair{kLowName, m_low}, std::pair{kHighName, m_high}}) {
    const paSerialisableField* member = uuidType->FindField(memberName);
    if (member) paBlobStore(*record.m_blob, instance + member->m_offset, half, kHalfBytes);
  }
}
