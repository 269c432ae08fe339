#pragma once

#include <cstdint>
#include <cstring>

// The numbers of a record's elements: little-endian, in widths 1, 2 and 4.
// Other widths carry no value: they load as 0 and are never written. The
// record operations and the save reader share these, so a stored element and
// a set one agree byte for byte.

// The unsigned value of `width` bytes.
inline uint32_t paLoadDataConfigElement(const uint8_t* bytes, int32_t width) {
  switch (width) {
    case 1:
      return bytes[0];
    case 2: {
      uint16_t value;
      memcpy(&value, bytes, sizeof(value));
      return value;
    }
    case 4: {
      uint32_t value;
      memcpy(&value, bytes, sizeof(value));
      return value;
    }
    default:
      return 0;
  }
}

// Stores the low `width` bytes of `value`.
inline void paStoreDataConfigElement(uint8_t* bytes, int32_t width, uint32_t value) {
  switch (width) {
    case 1:
      bytes[0] = static_cast<uint8_t>(value);
      break;
    case 2: {
      const uint16_t narrow = static_cast<uint16_t>(value);
      memcpy(bytes, &narrow, sizeof(narrow));
      break;
    }
    case 4:
      memcpy(bytes, &value, sizeof(value));
      break;
    default:
      break;
  }
}
