#include "engine/luabind/dataconfig/data_config_base.h"

#include <algorithm>

#include "engine/core/text/utf8.h"
#include "engine/luabind/dataconfig/data_config_derived.h"
#include "engine/luabind/dataconfig/data_config_element.h"
#include "engine/luabind/dataconfig/data_config_registry.h"

void paQuantiseFloat(uint8_t* destination, int32_t width, float value, float min, float max) {
  if (width == 4) {
    memcpy(destination, &value, sizeof(value));
    return;
  }
  if (width != 1 && width != 2) return;
  float t;
  if (min < max) {
    t = value <= min ? 0.0f : value >= max ? 1.0f : (value - min) / (max - min);
  } else {
    t = value >= min ? 0.0f : value <= max ? 1.0f : (value - min) / (max - min);
  }
  if (!(t >= 0.0f)) t = 0.0f;  // NaN (a NaN value or limit) stores 0
  if (t > 1.0f) t = 1.0f;
  if (width == 1) {
    const uint32_t q = static_cast<uint32_t>(t * 255.0f + 0.5f);
    destination[0] = static_cast<uint8_t>(q > 255 ? 255 : q);
  } else {
    const uint32_t q = static_cast<uint32_t>(t * 65535.0f + 0.5f);
    const uint16_t stored = static_cast<uint16_t>(q > 65535 ? 65535 : q);
    memcpy(destination, &stored, sizeof(stored));
  }
}

float paDequantiseFloat(uint32_t stored, int32_t width, float min, float max) {
  float t;
  switch (width) {
    case 1:
      t = stored == 0 ? 0.0f : stored >= 255 ? 1.0f : static_cast<float>(stored) * 0.003921569f;
      break;
    case 2:
      t = stored == 0 ? 0.0f : stored >= 65535 ? 1.0f : static_cast<float>(stored) * 1.5259022e-05f;
      break;
    case 4: {
      float value;
      memcpy(&value, &stored, sizeof(value));
      return value;
    }
    default:
      return -1.0f;
  }
  return (max - min) * t + min;
}

namespace {

using Kind = DataConfigMapOptionType;

// The bytes of element `index` (-2: element 0; -1: the whole array) and
// their width, or null when the option has no storage or the bytes do not lie
// inside the record's storage. Every access to a record goes through here.
const uint8_t* ElementBytes(const paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index,
                            int32_t& width) {
  if (!record || !option || option->offset < 0) return nullptr;
  int64_t start = option->offset;
  if (index == paDataConfigBase::kAll) {
    width = option->GetStorageBytes();
  } else {
    if (index == paDataConfigBase::kFirst) index = 0;
    if (index < 0 || index >= option->arraySize) return nullptr;
    start += static_cast<int64_t>(index) * option->byteSize;
    width = option->byteSize;
  }
  if (start + width > record->GetBufferSize()) return nullptr;
  return record->GetStorage() + start;
}

uint8_t* ElementBytes(paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index, int32_t& width) {
  return const_cast<uint8_t*>(ElementBytes(static_cast<const paDataConfigBase*>(record), option, index, width));
}

// The embedded record of a DataConfig element, or null when the element lies
// outside the record or its header claims more storage than the element has.
const paDataConfigBase* NestedRecord(const paDataConfigBase* record, const paDataConfigMapOption* option,
                                     int32_t index) {
  if (!option || option->entryType != Kind::DataConfig) return nullptr;
  int32_t width = 0;
  const uint8_t* bytes = ElementBytes(record, option, index, width);
  if (!bytes || width < paDataConfigBase::kHeaderBytes) return nullptr;
  const paDataConfigBase* nested = reinterpret_cast<const paDataConfigBase*>(bytes);
  if (nested->GetBufferSize() + paDataConfigBase::kHeaderBytes > width) return nullptr;
  return nested;
}

paDataConfigBase* NestedRecord(paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index) {
  return const_cast<paDataConfigBase*>(NestedRecord(static_cast<const paDataConfigBase*>(record), option, index));
}

// Runs write(bytes, width) on element `index`, or on every element for -1.
template <typename Write>
void ForElements(paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index, const Write& write) {
  if (!option) return;
  const int32_t first = index == paDataConfigBase::kAll ? 0 : index;
  const int32_t last = index == paDataConfigBase::kAll ? option->arraySize - 1 : index;
  for (int32_t i = first; i <= last; ++i) {
    int32_t width = 0;
    if (uint8_t* bytes = ElementBytes(record, option, i, width)) write(bytes, width);
  }
}

}  // namespace

paDataConfigMap* paDataConfigBase::GetConfigType() const { return paDataConfigRegistry::Get().GetType(m_type); }

// ---- Types and defaults -------------------------------------------------------

void paDataConfigBase::InitialiseType(paDataConfigBase* record, const paStringView& typeName) {
  const paDataConfigMap* type = paDataConfigRegistry::Get().FindType(typeName);
  if (!type) return;
  record->m_type = type->GetIndex();
  SetDefaults(record);
}

void paDataConfigBase::SetDefaults(paDataConfigBase* record) {
  const paDataConfigMap* type = record->GetConfigType();
  if (!type) return;
  type->ForEachOption([record](const paDataConfigMapOption& option) { SetOptionDefault(record, &option, kAll); });
}

void paDataConfigBase::SetOptionDefault(paDataConfigBase* record, const paDataConfigMapOption* option,
                                        int32_t index) {
  if (!option) return;
  switch (option->entryType) {
    case Kind::Bool:
    case Kind::Integer: {
      const uint32_t value = paDataConfigMapOption::ReadUInt(option->def);
      ForElements(record, option, index, [value](uint8_t* bytes, int32_t width) { paStoreDataConfigElement(bytes, width, value); });
      break;
    }
    case Kind::Float: {
      const float value = paDataConfigMapOption::ReadFloat(option->def);
      const float min = option->GetMinNumber();
      const float max = option->GetMaxNumber();
      ForElements(record, option, index,
                  [&](uint8_t* bytes, int32_t width) { paQuantiseFloat(bytes, width, value, min, max); });
      break;
    }
    case Kind::String: {
      char text[paDataConfigMapOption::kValueBytes + 1] = {};
      memcpy(text, option->def, paDataConfigMapOption::kValueBytes);
      ForElements(record, option, index, [&text](uint8_t* bytes, int32_t width) {
        paUtf8::CopyChars(reinterpret_cast<char*>(bytes), width, text, INT32_MAX);
      });
      break;
    }
    case Kind::DataConfig: {
      const int32_t first = index == kAll ? 0 : index == kFirst ? 0 : index;
      const int32_t last = index == kAll ? option->arraySize - 1 : first;
      for (int32_t i = first; i <= last; ++i) {
        int32_t width = 0;
        uint8_t* bytes = ElementBytes(record, option, i, width);
        if (!bytes || width < kHeaderBytes) continue;
        paDataConfigBase* nested = reinterpret_cast<paDataConfigBase*>(bytes);
        nested->m_type = option->nestedType;
        nested->SetBufferSize(static_cast<uint16_t>(width - kHeaderBytes));
        SetDefaults(nested);
      }
      break;
    }
    default:
      break;
  }
}

void paDataConfigBase::CopyConstruct(paDataConfigBase* record, uint16_t capacity, const paDataConfigBase* source) {
  record->SetBufferSize(capacity);
  record->m_type = source->m_type;
  SetDefaults(record);
  memcpy(record->GetStorage(), source->GetStorage(), std::min(source->GetBufferSize(), capacity));
}

void paDataConfigBase::CopyFrom(paDataConfigBase* record, const paDataConfigBase* source) {
  if (record == source) return;
  record->m_type = source->m_type;
  memmove(record->GetStorage(), source->GetStorage(), std::min(source->GetBufferSize(), record->GetBufferSize()));
}

// ---- Reading ------------------------------------------------------------------

bool paDataConfigBase::GetBool(const paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index) {
  if (option && option->entryType == Kind::Derived) {
    lua_State* state = PushDerived(record, option, index);
    return state ? paDataConfigPopBool(state) : false;
  }
  int32_t width = 0;
  const uint8_t* bytes = ElementBytes(record, option, index, width);
  return bytes && paLoadDataConfigElement(bytes, width) != 0;
}

uint32_t paDataConfigBase::GetInteger(const paDataConfigBase* record, const paDataConfigMapOption* option,
                                      int32_t index) {
  if (option && option->entryType == Kind::Derived) {
    lua_State* state = PushDerived(record, option, index);
    return state ? paDataConfigPopInteger(state) : 0;
  }
  int32_t width = 0;
  const uint8_t* bytes = ElementBytes(record, option, index, width);
  return bytes ? paLoadDataConfigElement(bytes, width) : 0;
}

float paDataConfigBase::GetFloat(const paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index) {
  if (!option) return -1.0f;
  if (option->entryType == Kind::Derived) {
    lua_State* state = PushDerived(record, option, index);
    return state ? paDataConfigPopFloat(state) : 0.0f;
  }
  int32_t width = 0;
  const uint8_t* bytes = ElementBytes(record, option, index, width);
  // The whole array (-1) is read at its full width, then scaled by the
  // element's.
  const uint32_t stored = bytes ? paLoadDataConfigElement(bytes, width) : 0;
  return paDequantiseFloat(stored, option->byteSize, option->GetMinNumber(), option->GetMaxNumber());
}

paStringView paDataConfigBase::GetString(const paDataConfigBase* record, const paDataConfigMapOption* option,
                                         int32_t index) {
  if (option && option->entryType == Kind::Derived) {
    lua_State* state = PushDerived(record, option, index);
    return state ? paDataConfigPopString(state) : paStringView();
  }
  int32_t width = 0;
  const uint8_t* bytes = ElementBytes(record, option, index, width);
  // The element's last byte is its terminator; a text without one (written
  // by hand) is cut there on a copy rather than read past the element.
  if (!bytes || width <= 0) return paStringView();
  if (memchr(bytes, 0, static_cast<size_t>(width))) return paStringView(reinterpret_cast<const char*>(bytes));
  return paStringView();
}

// ---- Writing ------------------------------------------------------------------

void paDataConfigBase::SetBool(paDataConfigBase* record, const paDataConfigMapOption* option, bool value,
                               int32_t index) {
  if (!option || option->deprecated) return;
  ForElements(record, option, index, [value](uint8_t* bytes, int32_t width) { paStoreDataConfigElement(bytes, width, value); });
}

void paDataConfigBase::SetInteger(paDataConfigBase* record, const paDataConfigMapOption* option, int32_t value,
                                  int32_t index) {
  if (!option || option->deprecated) return;
  ForElements(record, option, index, [value](uint8_t* bytes, int32_t width) {
    paStoreDataConfigElement(bytes, width, static_cast<uint32_t>(value));
  });
}

void paDataConfigBase::SetFloat(paDataConfigBase* record, const paDataConfigMapOption* option, float value,
                                int32_t index) {
  if (!option || option->deprecated) return;
  const float min = option->GetMinNumber();
  const float max = option->GetMaxNumber();
  ForElements(record, option, index,
              [&](uint8_t* bytes, int32_t width) { paQuantiseFloat(bytes, width, value, min, max); });
}

void paDataConfigBase::SetString(paDataConfigBase* record, const paDataConfigMapOption* option,
                                 const paStringView& text, int32_t index) {
  if (!option || option->entryType != Kind::String) return;
  const char* source = text.GetText();
  ForElements(record, option, index, [source](uint8_t* bytes, int32_t width) {
    paUtf8::CopyChars(reinterpret_cast<char*>(bytes), width, source, INT32_MAX);
  });
}

void paDataConfigBase::SetBoolByName(paDataConfigBase* record, const paStringView& name, bool value) {
  paDataConfigMap* type = record->GetConfigType();
  if (!type) return;
  int32_t element = 0;
  const paDataConfigMapOption* option = type->FindOption(name, element);
  SetBool(record, option, value, element);
}

void paDataConfigBase::SetIntegerByName(paDataConfigBase* record, const paStringView& name, int32_t value) {
  paDataConfigMap* type = record->GetConfigType();
  if (!type) return;
  int32_t element = 0;
  const paDataConfigMapOption* option = type->FindOption(name, element);
  SetInteger(record, option, value, element);
}

void paDataConfigBase::SetStringByName(paDataConfigBase* record, const paStringView& name, paString& text) {
  if (paDataConfigMap* type = record->GetConfigType()) {
    int32_t element = 0;
    const paDataConfigMapOption* option = type->FindOption(name, element);
    SetString(record, option, paStringView(text), element);
  }
  text.Reset();
}

void paDataConfigBase::SetIntegerElementByName(paDataConfigBase* record, const paStringView& name, uint16_t value) {
  paDataConfigMap* type = record->GetConfigType();
  if (!type) return;
  int32_t element = 0;
  const paDataConfigMapOption* option = type->FindOption(name, element);
  if (!option || option->deprecated) return;
  ForElements(record, option, element, [value](uint8_t* bytes, int32_t width) { paStoreDataConfigElement(bytes, width, value); });
}

void paDataConfigBase::SetName(paDataConfigBase* record, const paStringView& text) {
  paDataConfigMap* type = record->GetConfigType();
  if (!type) return;
  SetString(record, type->FindOption("name"), text, 0);
}

paStringView paDataConfigBase::GetName(const paDataConfigBase* record) {
  paDataConfigMap* type = record->GetConfigType();
  if (!type) return paStringView();
  const paDataConfigMapOption* option = type->FindOption("name");
  return option ? GetString(record, option, 0) : paStringView();
}

uint8_t* paDataConfigBase::GetOptionData(paDataConfigBase* record, const paDataConfigMapOption* option,
                                         int32_t index) {
  int32_t width = 0;
  return ElementBytes(record, option, index == kAll ? 0 : index, width);
}

uint8_t* paDataConfigBase::GetOptionDataByName(paDataConfigBase* record, const paStringView& name, int32_t index) {
  paDataConfigMap* type = record->GetConfigType();
  if (!type) return nullptr;
  if (index == kFirst) {
    int32_t element = 0;
    const paDataConfigMapOption* option = type->FindOption(name, element);
    return GetOptionData(record, option, element);
  }
  return GetOptionData(record, type->FindOption(name), index);
}

paDataConfigBase* paDataConfigBase::GetNestedRecord(paDataConfigBase* record, const paDataConfigMapOption* option,
                                                    int32_t index) {
  return NestedRecord(record, option, index == kAll ? 0 : index);
}

// ---- Vectors --------------------------------------------------------------------

bool paDataConfigBase::ReadLanes(const paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index,
                                 float* lanes, int32_t laneCount) {
  if (!option) return true;
  if (option->entryType == Kind::Derived) return false;
  const int32_t start = std::max(index, 0);
  const float min = option->GetMinNumber();
  const float max = option->GetMaxNumber();
  for (int32_t k = 0; k < laneCount && start + k < option->arraySize; ++k) {
    int32_t width = 0;
    const uint8_t* bytes = ElementBytes(record, option, start + k, width);
    const uint32_t stored = bytes ? paLoadDataConfigElement(bytes, width) : 0;
    const bool carriesValue = width == 1 || width == 2 || width == 4;
    lanes[k] = carriesValue ? paDequantiseFloat(stored, width, min, max) : 0.0f;
  }
  return true;
}

namespace {

template <typename Vector, int32_t N>
Vector ReadVector(const paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index, Vector fill) {
  float lanes[4] = {};
  memcpy(lanes, static_cast<const void*>(&fill), sizeof(float) * N);
  if (!paDataConfigBase::ReadLanes(record, option, index, lanes, N)) {
    if (lua_State* state = paDataConfigBase::PushDerived(record, option, index)) paDataConfigPopLanes(state, lanes, N);
  }
  memcpy(static_cast<void*>(&fill), lanes, sizeof(float) * N);
  return fill;
}

}  // namespace

paVec2 paDataConfigBase::GetVec2(const paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index,
                                 paVec2 fill) {
  return ReadVector<paVec2, 2>(record, option, index, fill);
}

paVec3 paDataConfigBase::GetVec3(const paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index,
                                 paVec3 fill) {
  return ReadVector<paVec3, 3>(record, option, index, fill);
}

paVec4 paDataConfigBase::GetVec4(const paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index,
                                 paVec4 fill) {
  return ReadVector<paVec4, 4>(record, option, index, fill);
}

// ---- Whole records ----------------------------------------------------------------

void paDataConfigBase::CopyOptionsByName(paDataConfigBase* destination, const paDataConfigBase* source) {
  const paDataConfigMap* sourceType = source->GetConfigType();
  paDataConfigMap* destinationType = destination->GetConfigType();
  if (!sourceType || !destinationType) return;
  sourceType->ForEachOption([&](const paDataConfigMapOption& from) {
    const paDataConfigMapOption* to = destinationType->FindOption(paStringView(from.optionName));
    if (!to) return;
    const int32_t count = std::min(from.arraySize, to->arraySize);
    for (int32_t i = 0; i < count; ++i) {
      switch (from.entryType) {
        case Kind::Bool:
          SetBool(destination, to, GetBool(source, &from, i), i);
          break;
        case Kind::Integer:
          SetInteger(destination, to, static_cast<int32_t>(GetInteger(source, &from, i)), i);
          break;
        case Kind::Float:
          SetFloat(destination, to, GetFloat(source, &from, i), i);
          break;
        case Kind::String:
          SetString(destination, to, GetString(source, &from, i), i);
          break;
        case Kind::DataConfig: {
          paDataConfigBase* nestedTo = NestedRecord(destination, to, i);
          const paDataConfigBase* nestedFrom = NestedRecord(source, &from, i);
          if (nestedTo && nestedFrom) CopyOptionsByName(nestedTo, nestedFrom);
          break;
        }
        default:
          break;
      }
    }
  });
}

bool paDataConfigBase::Matches(const paDataConfigBase* a, const paDataConfigBase* b, bool whole) {
  if (a->m_type != b->m_type) return false;
  if (whole) {
    // Equal over b's bufferSize: a shorter a does not have those bytes.
    if (a->GetBufferSize() < b->GetBufferSize()) return false;
    return memcmp(a->GetStorage(), b->GetStorage(), b->GetBufferSize()) == 0;
  }
  const paDataConfigMap* type = a->GetConfigType();
  if (!type) return true;
  bool same = true;
  type->GetOptions().ForEach([&](const paDataConfigMapOptionEntry& entry) {
    const paDataConfigMapOption& option = entry.option;
    if (!option.IsSaved()) return true;
    if (option.entryType == Kind::DataConfig) {
      for (int32_t i = 0; i < option.arraySize && same; ++i) {
        const paDataConfigBase* nestedA = NestedRecord(a, &option, i);
        const paDataConfigBase* nestedB = NestedRecord(b, &option, i);
        same = (!nestedA && !nestedB) || (nestedA && nestedB && Matches(nestedA, nestedB, false));
      }
      return same;
    }
    int32_t widthA = 0;
    int32_t widthB = 0;
    const uint8_t* bytesA = ElementBytes(a, &option, kAll, widthA);
    const uint8_t* bytesB = ElementBytes(b, &option, kAll, widthB);
    same = (!bytesA && !bytesB) || (bytesA && bytesB && memcmp(bytesA, bytesB, static_cast<size_t>(widthA)) == 0);
    return same;
  });
  return same;
}

namespace {

// ASCII letters folded to lower case; nothing else.
bool EqualsAsciiNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
    const char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
    if (x != y) return false;
    if (!x) return true;
  }
}

}  // namespace

paDataConfigBase* paDataConfigBase::FindInArrayByName(paDataConfigBase* first, paDataConfigBase* end, size_t stride,
                                                      const char* text) {
  if (stride == 0) return end;
  for (uint8_t* at = reinterpret_cast<uint8_t*>(first); at < reinterpret_cast<uint8_t*>(end); at += stride) {
    paDataConfigBase* record = reinterpret_cast<paDataConfigBase*>(at);
    const paDataConfigMap* type = record->GetConfigType();
    const paDataConfigMapOption* option = type ? type->FindOption("name") : nullptr;
    const paStringView name = option ? GetString(record, option, 0) : paStringView();
    const bool hasName = name.HasRecord() || name.GetLength() > 0 || (option && option->entryType == Kind::String);
    if (!hasName ? !text : (text && EqualsAsciiNoCase(name.GetText(), text))) return record;
  }
  return end;
}

uint32_t paDataConfigBase::SumOptionValues(const paDataConfigBase* record) {
  const paDataConfigMap* budget = paDataConfigRegistry::Get().FindType("PlayerAttributesCountTowardsBudget");
  const paDataConfigMap* type = record->GetConfigType();
  if (!budget || !type) return 0;
  uint32_t sum = 0;
  budget->ForEachOption([&](const paDataConfigMapOption& counted) {
    // A name the record's type lacks counts nothing.
    if (const paDataConfigMapOption* option = type->FindOption(paStringView(counted.optionName))) {
      sum += GetInteger(record, option, 0) & 0xFFu;
    }
  });
  return sum;
}
