#include "engine/luabind/dataconfig/data_config_option.h"

#include <cstring>

void paDataConfigMapOption::Reset() {
  optionName.Reset();
  luaFn = kNoLuaFunction;
  offset = kNoOffset;
  memset(def, 0, sizeof(def));
  memset(min, 0, sizeof(min));
  memset(max, 0, sizeof(max));
  // An unparsed option's values read as 128 in every width.
  WriteInt(def, 128);
  WriteInt(min, 128);
  WriteInt(max, 128);
  entryType = DataConfigMapOptionType::Integer;
  byteSize = 0;
  nestedType = kNoNestedType;
  arraySize = 1;
  noSave = false;
  deprecated = false;
  isSigned = false;
}

int32_t paDataConfigMapOption::ReadInt(const uint8_t* value) {
  int32_t number;
  memcpy(&number, value, sizeof(number));
  return number;
}

uint32_t paDataConfigMapOption::ReadUInt(const uint8_t* value) {
  uint32_t number;
  memcpy(&number, value, sizeof(number));
  return number;
}

float paDataConfigMapOption::ReadFloat(const uint8_t* value) {
  float number;
  memcpy(&number, value, sizeof(number));
  return number;
}

void paDataConfigMapOption::WriteInt(uint8_t* value, int32_t number) { memcpy(value, &number, sizeof(number)); }
void paDataConfigMapOption::WriteUInt(uint8_t* value, uint32_t number) { memcpy(value, &number, sizeof(number)); }
void paDataConfigMapOption::WriteFloat(uint8_t* value, float number) { memcpy(value, &number, sizeof(number)); }

float paDataConfigMapOption::LimitNumber(const uint8_t* value, float otherKinds) const {
  switch (entryType) {
    case DataConfigMapOptionType::Bool:
      return static_cast<float>(ReadInt(value));
    case DataConfigMapOptionType::Integer:
      return static_cast<float>(ReadUInt(value));
    case DataConfigMapOptionType::Float:
      return ReadFloat(value);
    default:
      return otherKinds;
  }
}
