#include "engine/core/math/vec4.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/fatal_error.h"

float paVec4::GetComponent(int32_t index) const {
  if (static_cast<uint32_t>(index) > 3u) paFatalStop();
  return (&x)[index];
}

void paVec4::SetComponent(int32_t index, float value) {
  if (static_cast<uint32_t>(index) > 3u) paFatalStop();
  (&x)[index] = value;
}

paVec4 paVec4::Normalised() const { return *this / std::sqrt(Dot(*this)); }

std::optional<paVec4> paVec4::FromText(const char* text) {
  const char* parts[4] = {text, nullptr, nullptr, nullptr};
  for (int i = 1; i < 4 && parts[i - 1]; ++i) {
    const char* comma = strchr(parts[i - 1], ',');
    parts[i] = comma ? comma + 1 : nullptr;
  }
  if (!parts[3]) return std::nullopt;
  // A comma cannot continue a number, so each part is read in place.
  return paVec4{static_cast<float>(atof(parts[0])), static_cast<float>(atof(parts[1])),
                static_cast<float>(atof(parts[2])), static_cast<float>(atof(parts[3]))};
}
