// Conversions from the width a blob stored a field in to the width its
// reader wants: widening with or without sign, narrowing to the least
// significant part, float to and from double.
#include <cstring>

#include "engine/core/serialise/blob_bytes.h"
#include "engine/core/serialise/serialisable_type.h"

namespace {

bool IsNumberWidth(uint32_t width) { return width == 1 || width == 2 || width == 4 || width == 8; }

int64_t SignExtend(uint64_t value, uint32_t width) {
  switch (width) {
    case 1:
      return static_cast<int8_t>(value);
    case 2:
      return static_cast<int16_t>(value);
    case 4:
      return static_cast<int32_t>(value);
    default:
      return static_cast<int64_t>(value);
  }
}

// Reads n elements of `width` bytes (zero past the end, swapped unless
// native) and stores convert(value, width) for each.
template <typename Out, typename Convert>
uint32_t ConvertEach(uint32_t width, const paSerialisableField& field, const paDataBuffer& blob, uint64_t position,
                     Out* destination, int32_t n, bool native, Convert convert) {
  if (!IsNumberWidth(width) || n <= 0) return 0;
  const uint64_t start = position + field.m_offset;
  for (int32_t i = 0; i < n; ++i) {
    destination[i] = convert(paBlobLoad(blob, start + uint64_t(i) * width, width, native), width);
  }
  return static_cast<uint32_t>(uint64_t(n) * width);
}

float FloatFromBits(uint64_t bits) {
  const uint32_t low = static_cast<uint32_t>(bits);
  float value;
  memcpy(&value, &low, 4);
  return value;
}

double DoubleFromBits(uint64_t bits) {
  double value;
  memcpy(&value, &bits, 8);
  return value;
}

}  // namespace

uint32_t paSerialisableType::ConvertField(uint32_t width, const paSerialisableField& field, const paDataBuffer& blob,
                                          uint64_t position, uint8_t* destination, int32_t n, bool native) {
  return ConvertEach(width, field, blob, position, destination, n, native,
                     [](uint64_t value, uint32_t) { return static_cast<uint8_t>(value != 0); });
}

uint32_t paSerialisableType::ConvertToInt8(uint32_t width, const paSerialisableField& field, const paDataBuffer& blob,
                                           uint64_t position, uint8_t* destination, bool native) {
  return ConvertToInt8Array(width, field, blob, position, destination, 1, native);
}

uint32_t paSerialisableType::ConvertToInt8Array(uint32_t width, const paSerialisableField& field,
                                                const paDataBuffer& blob, uint64_t position, uint8_t* destination,
                                                int32_t n, bool native) {
  return ConvertEach(width, field, blob, position, destination, n, native,
                     [](uint64_t value, uint32_t) { return static_cast<uint8_t>(value); });
}

uint32_t paSerialisableType::ConvertToInt16Array(uint32_t width, const paSerialisableField& field,
                                                 const paDataBuffer& blob, uint64_t position, uint16_t* destination,
                                                 int32_t n, bool native) {
  return ConvertEach(width, field, blob, position, destination, n, native,
                     [](uint64_t value, uint32_t) { return static_cast<uint16_t>(value); });
}

uint32_t paSerialisableType::ConvertToInt32(uint32_t width, const paSerialisableField& field, const paDataBuffer& blob,
                                            uint64_t position, int32_t* destination, bool native) {
  return ConvertToInt32Array(width, field, blob, position, destination, 1, native);
}

uint32_t paSerialisableType::ConvertToInt32Array(uint32_t width, const paSerialisableField& field,
                                                 const paDataBuffer& blob, uint64_t position, int32_t* destination,
                                                 int32_t n, bool native) {
  return ConvertEach(width, field, blob, position, destination, n, native, [](uint64_t value, uint32_t w) {
    return static_cast<int32_t>(static_cast<uint32_t>(SignExtend(value, w)));
  });
}

uint32_t paSerialisableType::ConvertToUInt32Array(uint32_t width, const paSerialisableField& field,
                                                  const paDataBuffer& blob, uint64_t position, uint32_t* destination,
                                                  int32_t n, bool native) {
  return ConvertEach(width, field, blob, position, destination, n, native,
                     [](uint64_t value, uint32_t) { return static_cast<uint32_t>(value); });
}

uint32_t paSerialisableType::ConvertToInt64Array(uint32_t width, const paSerialisableField& field,
                                                 const paDataBuffer& blob, uint64_t position, uint64_t* destination,
                                                 int32_t n, bool native) {
  return ConvertEach(width, field, blob, position, destination, n, native,
                     [](uint64_t value, uint32_t) { return value; });
}

uint32_t paSerialisableType::ConvertToSignedInt64Array(uint32_t width, const paSerialisableField& field,
                                                       const paDataBuffer& blob, uint64_t position,
                                                       int64_t* destination, int32_t n, bool native) {
  return ConvertEach(width, field, blob, position, destination, n, native, SignExtend);
}

uint32_t paSerialisableType::ConvertToFloat(uint32_t width, const paSerialisableField& field, const paDataBuffer& blob,
                                            uint64_t position, float* destination, bool native) {
  if (width != 4 && width != 8) return 0;
  return ConvertEach(width, field, blob, position, destination, 1, native, [](uint64_t bits, uint32_t w) {
    return w == 4 ? FloatFromBits(bits) : static_cast<float>(DoubleFromBits(bits));
  });
}

uint32_t paSerialisableType::ConvertToDouble(uint32_t width, const paSerialisableField& field,
                                             const paDataBuffer& blob, uint64_t position, double* destination,
                                             bool native) {
  if (width != 4 && width != 8) return 0;
  return ConvertEach(width, field, blob, position, destination, 1, native, [](uint64_t bits, uint32_t w) {
    return w == 4 ? static_cast<double>(FloatFromBits(bits)) : DoubleFromBits(bits);
  });
}
