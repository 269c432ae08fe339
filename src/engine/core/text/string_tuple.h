#pragma once

#include <cstdint>

#include "engine/core/text/string.h"

// Records made of several strings. Each field starts as the empty string and
// the fields are released from the last to the first.
template <int32_t Count>
struct paStringTuple {
  paString m_values[Count];

  paString& operator[](int32_t index) { return m_values[index]; }
  const paString& operator[](int32_t index) const { return m_values[index]; }
};

using paStringTriple = paStringTuple<3>;
using paStringQuintuple = paStringTuple<5>;
