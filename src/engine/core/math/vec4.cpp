#include "engine/core/math/vec4.h"

#include "engine/core/fatal_error.h"

float paVec4::GetComponent(int32_t index) const {
  if (static_cast<uint32_t>(index) > 3u) paFatalStop();
  return (&x)[index];
}

void paVec4::SetComponent(int32_t index, float value) {
  if (static_cast<uint32_t>(index) > 3u) paFatalStop();
  (&x)[index] = value;
}
