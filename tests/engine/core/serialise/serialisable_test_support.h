#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/core/serialise/blob_bytes.h"
#include "engine/core/bytes/data_buffer.h"
#include "engine/core/text/name_hash.h"
#include "engine/core/serialise/serialisable_schema.h"

// Helpers shared by the blob tests and the fuzz seed writer.

struct paTestMember {
  const char* m_name;
  const char* m_typeName;
  uint16_t m_count;
};

// Builds a struct or record type by the pattern every schema-building
// function follows: found when built already, else added, named and filled
// member by member.
inline paSerialisableType* paTestAddType(paSerialisableSchema& schema, const char* name,
                                         std::initializer_list<paTestMember> members) {
  if (paSerialisableType* type = schema.FindType(name)) return type;
  paSerialisableType* type = schema.AddType(paFnvHashString(name));
  paString typeName = paString::FromCString(name);
  schema.SetTypeName(type->GetId(), typeName);
  for (const paTestMember& member : members) {
    type->AddField(schema, paFnvHashString(member.m_name), schema.GetType(member.m_typeName)->GetId(),
                   member.m_count, member.m_name);
  }
  return type;
}

// A zero-filled blob of header + largest type, with the header written;
// `headerLength` receives H.
inline paDataBuffer paTestStartBlob(const paSerialisableSchema& schema, uint32_t& headerLength) {
  paDataBuffer blob(static_cast<int32_t>(schema.GetHeaderSize() + schema.GetLargestTypeSize()));
  headerLength = schema.WriteHeader(blob, 0);
  return blob;
}

// Bytes in a block of exactly their size from malloc, so that the sanitizer
// build sees any read one byte past the end (engine heap blocks carry no red
// zones).
class paExactBytes {
 public:
  paExactBytes(const void* bytes, size_t n) : m_bytes(static_cast<uint8_t*>(malloc(n ? n : 1))), m_size(n) {
    if (n) memcpy(m_bytes, bytes, n);
  }
  ~paExactBytes() { free(m_bytes); }
  paExactBytes(const paExactBytes&) = delete;
  paExactBytes& operator=(const paExactBytes&) = delete;

  paDataBuffer Wrap() const { return paDataBuffer::Wrap(m_bytes, static_cast<uint32_t>(m_size)); }
  uint8_t* GetBytes() const { return m_bytes; }

 private:
  uint8_t* m_bytes;
  size_t m_size;
};

namespace paTestBlobSwap {

inline void SwapAt(paDataBuffer& blob, uint64_t position, uint32_t width) {
  if (paBlobFits(blob, position, width)) std::reverse(blob.GetData() + position, blob.GetData() + position + width);
}

// Every number of one instance of `type` at `position`, recursing into own
// struct types; raw bytes and single bytes stay.
inline void SwapInstance(const paSerialisableSchema& schema, const paSerialisableType& type, paDataBuffer& blob,
                         uint64_t position) {
  type.GetFields().ForEach([&](const paSerialisableFieldEntry& entry) {
    const paSerialisableField& field = entry.m_field;
    if (field.IsRaw()) return;
    const paSerialisableType* fieldType = schema.GetTypeById(field.m_typeId);
    const uint64_t start = position + field.m_offset;
    const uint32_t size = fieldType->GetSize();
    if (field.m_typeId < paSerialisableSchema::kFirstBuiltInId) {
      for (uint32_t i = 0; i < field.m_count; ++i) SwapInstance(schema, *fieldType, blob, start + uint64_t(i) * size);
      return;
    }
    // "Vector3" is four float lanes.
    const uint32_t lane = size == 16 ? 4 : size;
    for (uint64_t at = start; at < start + uint64_t(field.m_count) * size; at += lane) SwapAt(blob, at, lane);
  });
}

}  // namespace paTestBlobSwap

// The blob as a machine of the other byte order would have written it: every
// number of the header and of the record (an instance of the largest own
// type) reversed. The blob must have been written on this machine.
inline paDataBuffer paTestSwapBlob(const paDataBuffer& native) {
  using paTestBlobSwap::SwapAt;
  paSerialisableSchema schema;
  const uint32_t headerLength = schema.ReadHeader(native, 0);
  paDataBuffer blob(native);
  paBlobCursor in(native, 0, true);
  SwapAt(blob, 0, 4);
  SwapAt(blob, 6, 2);
  in.Skip(6);
  const uint16_t typeCount = in.U16();
  for (uint32_t i = 0; i < typeCount; ++i, in.Skip(6)) {
    SwapAt(blob, in.GetPosition(), 4);
    SwapAt(blob, in.GetPosition() + 4, 2);
  }
  for (uint32_t i = 0; i < typeCount; ++i) {
    SwapAt(blob, in.GetPosition(), 2);
    const uint16_t fieldCount = in.U16();
    SwapAt(blob, in.GetPosition(), 4);
    in.Skip(4);
    for (uint32_t f = 0; f < fieldCount; ++f, in.Skip(12)) {
      for (uint32_t at : {0u, 4u}) SwapAt(blob, in.GetPosition() + at, 4);
      for (uint32_t at : {8u, 10u}) SwapAt(blob, in.GetPosition() + at, 2);
    }
  }
  if (schema.GetFlags() & paSerialisableSchema::kFlagTypeNames) {
    for (uint32_t i = 0; i < typeCount; ++i) {
      SwapAt(blob, in.GetPosition(), 2);
      SwapAt(blob, in.GetPosition() + 2, 4);
      in.Skip(2);
      in.Skip(in.U32());
    }
  }
  const paSerialisableType* root = nullptr;
  for (int32_t id = 0; id < schema.GetOwnTypeCount(); ++id) {
    const paSerialisableType* type = schema.GetOwnType(id);
    if (!root || type->GetSize() > root->GetSize()) root = type;
  }
  if (root) paTestBlobSwap::SwapInstance(schema, *root, blob, headerLength);
  return blob;
}
