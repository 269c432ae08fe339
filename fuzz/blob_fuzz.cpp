// Feeds arbitrary bytes to the save-blob reader and every typed reader and
// writer. Blobs come from disk and from other players: whatever the bytes,
// nothing may read or write outside them, crash or hang.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "blob_fuzz_record.h"
#include "engine/core/serialise/serialisable_schema.h"
#include "engine/core/serialise/serialised_object.h"
#include "engine/core/runtime/time.h"

namespace {

// Destinations hold this many elements; array reads ask for no more.
constexpr int32_t kMaxElements = 256;
// Own types beyond this many are read as a header but not field by field.
constexpr int32_t kMaxTypesVisited = 8;

// Bytes in a block of exactly their size from malloc, where the address
// sanitizer sees a read or write one byte past the end. Engine heap blocks
// carry no red zones.
// Without data, the block is zero-filled.
struct ExactCopy {
  ExactCopy(const uint8_t* data, size_t size) : bytes(static_cast<uint8_t*>(malloc(size ? size : 1))), size(size) {
    if (size) data ? memcpy(bytes, data, size) : memset(bytes, 0, size);
  }
  ExactCopy(const ExactCopy&) = delete;
  ExactCopy& operator=(const ExactCopy&) = delete;
  ~ExactCopy() { free(bytes); }
  paDataBuffer Wrap() const { return paDataBuffer::Wrap(bytes, static_cast<uint32_t>(size)); }

  uint8_t* bytes;
  size_t size;
};

int32_t ElementCount(const paSerialisableType& type, const char* name) {
  const paSerialisableField* field = type.FindField(name);
  const int32_t count = field ? field->m_count : 1;
  return count < kMaxElements ? count : kMaxElements;
}

// Nested struct fields are read as records of their own type, this many
// level deep (a hostile blob may nest a type in itself).
constexpr int32_t kMaxNesting = 1;

void ReadFields(const paSerialisableSchema& schema, const paSerialisableType& type, const paDataBuffer& blob,
                uint64_t base, int32_t depth) {
  static uint8_t bytes[kMaxElements];
  static uint16_t words[kMaxElements];
  static int32_t ints[kMaxElements];
  static uint32_t uints[kMaxElements];
  const uint8_t defaultByte = 1;
  const uint16_t defaultWord = 2;
  const float defaultFloat = 3;
  for (const char* name : kBlobFuzzFieldNames) {
    // Missing fields take the same short path in every reader: try one.
    if (!type.FindField(name) && name != kBlobFuzzFieldNames[0]) continue;
    const int32_t n = ElementCount(type, name);
    float f = 0;
    double d = 0;
    paTime time;
    type.ReadInt8(schema, blob, base, bytes, name);
    type.ReadInt8OrDefault(schema, blob, base, bytes, name, &defaultByte);
    type.ReadInt8OrDefault2(schema, blob, base, bytes, name, &defaultByte);
    type.ReadBytes(schema, blob, base, bytes, name, n);
    type.ReadBytes2(schema, blob, base, bytes, name, n);
    type.ReadInt16(schema, blob, base, name, words, defaultWord);
    type.ReadInt16Array(schema, blob, base, words, name, n);
    type.ReadInt16OrDefault(schema, blob, base, words, name, &defaultWord);
    type.ReadFloat(schema, blob, base, &f, name);
    type.ReadFloatOrDefault(schema, blob, base, &f, name, &defaultFloat);
    type.ReadEnum32(schema, blob, base, ints, name);
    type.ReadInt32Array(schema, blob, base, ints, name, n);
    type.ReadUInt32Array(schema, blob, base, uints, name, n);
    type.ReadDouble(schema, blob, base, &d, name);
    type.ReadRaw(schema, blob, base, name, bytes, static_cast<uint32_t>(n));
    type.ReadTimeValue(schema, blob, base, &time, name);
    if (const paSerialisableField* field = type.FindField(name)) {
      const uint64_t instance = base + field->m_offset;
      paSerialisableType::ReadSex(schema, blob, instance, bytes);
      paSerialisableType::ReadIndex(schema, blob, instance, ints);
      uint64_t wide[1];
      int64_t signedWide[1];
      if (const paSerialisableType* fieldType = schema.GetTypeById(field->m_typeId)) {
        const uint32_t width = fieldType->GetSize();
        paSerialisableType::ConvertToInt64Array(width, *field, blob, base, wide, 1, schema.IsNative());
        paSerialisableType::ConvertToSignedInt64Array(width, *field, blob, base, signedWide, 1, schema.IsNative());
        if (depth < kMaxNesting && field->m_typeId < paSerialisableSchema::kFirstBuiltInId) {
          ReadFields(schema, *fieldType, blob, instance, depth + 1);
        }
      }
    }
  }
  paSerialisedObject object{const_cast<paSerialisableType*>(&type), const_cast<paSerialisableSchema*>(&schema),
                            const_cast<paDataBuffer*>(&blob), base};
  for (const char* name : kBlobFuzzArrayNames) {
    const int32_t count = object.GetArrayCount(name);
    object.ReadValuesUInt32(kMaxElements, count, uints, name);
    paSerialisableContext{object.m_type, object.m_schema}.ReadU32Array8(blob, base, count, uints, name);
  }
}

// Every writer with the blob's own layout: hostile offsets and counts must
// still keep each store inside the blob.
void WriteFields(const paSerialisableSchema& schema, const paSerialisableType& type, paDataBuffer& blob,
                 uint64_t base) {
  static const uint8_t bytes[kMaxElements] = {};
  static const uint16_t words[kMaxElements] = {};
  static const uint32_t uints[kMaxElements] = {};
  for (const char* name : kBlobFuzzFieldNames) {
    if (!type.FindField(name)) continue;
    const int32_t n = ElementCount(type, name);
    type.WriteBytes(blob, base, bytes, name, n);
    type.WriteInt16Array(blob, base, words, name, n);
    type.WriteInt32Array(blob, base, uints, name, n);
    type.WriteRaw(blob, base, name, bytes, static_cast<uint32_t>(n));
    type.WriteDateTime(schema, blob, base, {1, 2, 3, 4, 5}, name);
    type.WriteDecalIdOrIcon(schema, blob, base, {6, 7, 8}, name);
    type.WriteSharingSearchTags(schema, blob, base, bytes, name);
  }
  const paSerialisedObject object{const_cast<paSerialisableType*>(&type), const_cast<paSerialisableSchema*>(&schema),
                                  &blob, base};
  object.WriteUInt32Array(8, uints, "ids");
  object.WriteString(12, bytes, "name");
  object.WriteArray5(bytes, "tags");
}

// A schema read from a blob writes back as a header of the size it reports,
// and without a type-name section reads back to the same length.
void CheckHeaderRewrite(const paSerialisableSchema& schema) {
  const uint32_t size = schema.GetHeaderSize();
  const ExactCopy copy(nullptr, size);
  paDataBuffer blob = copy.Wrap();
  const uint32_t written = schema.WriteHeader(blob, 0);
  if (written != size) __builtin_trap();
  if (schema.GetFlags() & paSerialisableSchema::kFlagTypeNames) return;
  paSerialisableSchema reread;
  if (reread.ReadHeader(blob, 0) != written) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  const ExactCopy input(data, size);
  const paDataBuffer blob = input.Wrap();
  paSerialisableSchema schema;
  const uint32_t headerLength = schema.ReadHeader(blob, 0);
  const int32_t visited = schema.GetOwnTypeCount() < kMaxTypesVisited ? schema.GetOwnTypeCount() : kMaxTypesVisited;
  for (int32_t id = 0; id < visited; ++id) ReadFields(schema, *schema.GetOwnType(id), blob, headerLength, 0);
  if (const paSerialisableType* record = schema.GetType("FuzzRecord")) {
    ReadFields(schema, *record, blob, headerLength, 0);
    const ExactCopy writable(data, size);
    paDataBuffer target = writable.Wrap();
    WriteFields(schema, *record, target, headerLength);
  }
  CheckHeaderRewrite(schema);
  return 0;
}
