#include "engine/core/serialise/serialisable_field.h"

#include <cstring>

#include "engine/core/serialise/blob_bytes.h"

namespace {

uint32_t CopySameWidth(const paSerialisableField& field, const paDataBuffer& blob, uint64_t base,
                       void* destination, int32_t n, bool native, uint32_t width) {
  if (n <= 0) return 0;
  const uint64_t start = base + field.m_offset;
  uint8_t* out = static_cast<uint8_t*>(destination);
  for (int32_t i = 0; i < n; ++i) {
    const uint64_t value = paBlobLoad(blob, start + uint64_t(i) * width, width, native);
    // The low `width` bytes of the value, in this machine's order.
    if (width == 2) {
      const uint16_t v = static_cast<uint16_t>(value);
      memcpy(out + size_t(i) * 2, &v, 2);
    } else if (width == 4) {
      const uint32_t v = static_cast<uint32_t>(value);
      memcpy(out + size_t(i) * 4, &v, 4);
    } else {
      memcpy(out + size_t(i) * 8, &value, 8);
    }
  }
  return static_cast<uint32_t>(uint64_t(n) * width);
}

}  // namespace

uint32_t paSerialisableField::CopyInt16Array(const paSerialisableField& field, const paDataBuffer& blob, uint64_t base,
                                             void* destination, int32_t n, bool native) {
  return CopySameWidth(field, blob, base, destination, n, native, 2);
}

uint32_t paSerialisableField::CopyInt32Array(const paSerialisableField& field, const paDataBuffer& blob, uint64_t base,
                                             void* destination, int32_t n, bool native) {
  return CopySameWidth(field, blob, base, destination, n, native, 4);
}

uint32_t paSerialisableField::CopyInt64Array(const paSerialisableField& field, const paDataBuffer& blob, uint64_t base,
                                             void* destination, int32_t n, bool native) {
  return CopySameWidth(field, blob, base, destination, n, native, 8);
}
