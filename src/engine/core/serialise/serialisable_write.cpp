// Writers of a field: values go in this machine's byte order (the header's
// magic records it), each element only when it fits in the blob.
#include "engine/core/serialise/blob_bytes.h"
#include "engine/core/serialise/serialisable_type.h"

namespace {

template <typename T>
uint32_t StoreEach(const paSerialisableField* field, paDataBuffer& blob, uint64_t base, const T* source, int32_t n) {
  if (!field || n <= 0) return 0;
  const uint64_t start = base + field->m_offset;
  uint32_t written = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (paBlobStore(blob, start + uint64_t(i) * sizeof(T), source[i], sizeof(T))) written += sizeof(T);
  }
  return written;
}

}  // namespace

uint32_t paSerialisableType::WriteBytes(paDataBuffer& blob, uint64_t base, const uint8_t* source, paStringView name,
                                        int32_t n) const {
  return StoreEach(FindField(name), blob, base, source, n);
}

uint32_t paSerialisableType::WriteInt16Array(paDataBuffer& blob, uint64_t base, const uint16_t* source,
                                             paStringView name, int32_t n) const {
  return StoreEach(FindField(name), blob, base, source, n);
}

uint32_t paSerialisableType::WriteInt32Array(paDataBuffer& blob, uint64_t base, const uint32_t* source,
                                             paStringView name, int32_t n) const {
  return StoreEach(FindField(name), blob, base, source, n);
}
