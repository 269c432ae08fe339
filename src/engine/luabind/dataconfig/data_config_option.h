#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/text/string.h"

// The kind of a data configuration option: how its elements are stored.
enum class DataConfigMapOptionType : int32_t {
  Bool = 0,
  Integer = 1,
  Float = 2,
  String = 3,
  Derived = 4,     // no storage: the value is the result of a Lua function
  DataConfig = 5,  // each element is an embedded record of a nested type
  Count = 6,
};

// One option of a config type: where its elements lie in a record's option
// storage and how their bytes are read. The layout is the one the option
// dictionary's 88-byte slots hold (an 8-byte key, then this).
struct paDataConfigMapOption {
  static constexpr int32_t kValueBytes = 16;
  // The default's text holds at most this many bytes and its terminator.
  static constexpr int32_t kMaxDefaultTextBytes = kValueBytes - 1;
  static constexpr uint8_t kNoNestedType = 255;
  static constexpr int32_t kNoLuaFunction = -1;
  static constexpr int32_t kNoOffset = -1;

  paString optionName;
  int32_t luaFn = kNoLuaFunction;  // registry reference of a Derived option's function
  int32_t offset = kNoOffset;      // element 0 within the option storage
  uint8_t def[kValueBytes] = {};
  uint8_t min[kValueBytes] = {};
  uint8_t max[kValueBytes] = {};
  DataConfigMapOptionType entryType = DataConfigMapOptionType::Integer;
  uint16_t byteSize = 0;
  uint8_t nestedType = kNoNestedType;
  uint8_t arraySize = 1;
  bool noSave = false;
  bool deprecated = false;
  bool isSigned = false;

  // Empty name, no function, no offset, def/min/max each {int32 128, zeros},
  // Integer, byteSize 0, no nested type, one element, no flags.
  void Reset();

  // The bytes all elements take: arraySize x byteSize.
  int32_t GetStorageBytes() const { return static_cast<int32_t>(arraySize) * byteSize; }
  bool IsSaved() const {
    return entryType != DataConfigMapOptionType::Derived && !noSave && !deprecated;
  }

  // The first four bytes of a 16-byte value, by type.
  static int32_t ReadInt(const uint8_t* value);
  static uint32_t ReadUInt(const uint8_t* value);
  static float ReadFloat(const uint8_t* value);
  static void WriteInt(uint8_t* value, int32_t number);
  static void WriteUInt(uint8_t* value, uint32_t number);
  static void WriteFloat(uint8_t* value, float number);

  // The limits as numbers, the way every Float conversion reads them: Bool
  // as signed 32-bit integers, Integer as unsigned ones, Float as floats;
  // any other kind gives 0 and 1.
  float GetMinNumber() const { return LimitNumber(min, 0.0f); }
  float GetMaxNumber() const { return LimitNumber(max, 1.0f); }

 private:
  float LimitNumber(const uint8_t* value, float otherKinds) const;
};

// One slot of a config type's option dictionary: the name, then the option.
struct paDataConfigMapOptionEntry {
  paString key;
  paDataConfigMapOption option;
};

static_assert(sizeof(paDataConfigMapOption) == 80, "name, function, offset, three 16-byte values, kind and sizes");
static_assert(sizeof(paDataConfigMapOptionEntry) == 88, "88-byte option slots");
static_assert(offsetof(paDataConfigMapOptionEntry, option) == 8, "the option follows its key");
