#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/bytes/data_buffer.h"
#include "engine/core/serialise/blob_bytes.h"
#include "engine/core/serialise/serialisable_field.h"
#include "engine/core/serialise/serialisable_schema.h"
#include "engine/core/serialise/serialisable_type.h"
#include "engine/core/text/fixed_string.h"
#include "engine/core/text/name_hash.h"
#include "engine/luabind/dataconfig/data_config_base.h"
#include "engine/luabind/dataconfig/data_config_element.h"
#include "engine/luabind/dataconfig/data_config_registry.h"

// A record is saved as the schema type "paDataConfigBase<TypeName>": one raw
// field "option#i" per element of each saved option (its count the element's
// byte size), one field of the nested type per DataConfig option (its count
// the array size). Readers find every field by name, so the layout of the
// storage is never saved and may change between versions.

namespace {

using Kind = DataConfigMapOptionType;

void SchemaTypeName(paFixedString& name, const paDataConfigMap& type) {
  name.Format("paDataConfigBase%s", type.GetName().GetText());
}

void ElementFieldName(paFixedString& name, const paDataConfigMapOption& option, int32_t element) {
  name.Format("%s#%d", option.optionName.GetText(), element);
}

// The element's bytes inside the record's storage, or null.
uint8_t* ElementAt(paDataConfigBase* record, const paDataConfigMapOption& option, int32_t element) {
  const int64_t start = static_cast<int64_t>(option.offset) + static_cast<int64_t>(element) * option.byteSize;
  if (option.offset < 0 || start + option.byteSize > record->GetBufferSize()) return nullptr;
  return record->GetStorage() + start;
}

// The nested record of a DataConfig element with its header set to the
// option's nested type, or null when the element is not inside the record.
paDataConfigBase* PrepareNested(paDataConfigBase* record, const paDataConfigMapOption& option, int32_t element) {
  uint8_t* bytes = ElementAt(record, option, element);
  if (!bytes || option.byteSize < paDataConfigBase::kHeaderBytes) return nullptr;
  paDataConfigBase* nested = reinterpret_cast<paDataConfigBase*>(bytes);
  nested->m_type = option.nestedType;
  nested->SetBufferSize(static_cast<uint16_t>(option.byteSize - paDataConfigBase::kHeaderBytes));
  return nested;
}

// base + offset, held at the top of the range instead of wrapping: a position
// there lies past the end of every blob, so nothing is read or written.
uint64_t Advance(uint64_t base, uint64_t offset) { return base > UINT64_MAX - offset ? UINT64_MAX : base + offset; }

// Where element `element` of a struct field of `size`-byte instances lies.
uint64_t NestedPosition(uint64_t base, const paSerialisableField& field, uint32_t size, int32_t element) {
  return Advance(Advance(base, field.m_offset), static_cast<uint64_t>(size) * static_cast<uint64_t>(element));
}

}  // namespace

paSerialisableType* paDataConfigBase::BuildSchema(paSerialisableSchema& schema, const paDataConfigMap& type) {
  paFixedString typeName;
  SchemaTypeName(typeName, type);
  if (paSerialisableType* found = schema.FindType(typeName.GetText())) return found;
  paSerialisableType* schemaType = schema.AddType(paFnvHashString(typeName.GetText()));
  paString interned = typeName.ToString();
  schema.SetTypeName(schemaType->GetId(), interned);

  paFixedString fieldName;
  type.ForEachOption([&](const paDataConfigMapOption& option) {
    if (!option.IsSaved()) return;
    if (option.entryType == Kind::DataConfig) {
      const paDataConfigMap* nested = paDataConfigRegistry::Get().GetType(option.nestedType);
      if (!nested) return;
      const paSerialisableType* nestedSchema = BuildSchema(schema, *nested);
      const char* name = option.optionName.GetText();
      schemaType->AddField(schema, paFnvHashString(name), nestedSchema->GetId(), option.arraySize, name);
      return;
    }
    for (int32_t i = 0; i < option.arraySize; ++i) {
      ElementFieldName(fieldName, option, i);
      schemaType->AddField(schema, paFnvHashString(fieldName.GetText()), paSerialisableField::kRawTypeId,
                           option.byteSize, fieldName.GetText());
    }
  });
  return schemaType;
}

void paDataConfigBase::Serialise(const paDataConfigBase* record, const paSerialisableSchema& schema,
                                 paDataBuffer& blob, uint64_t base) {
  const paDataConfigMap* type = record->GetConfigType();
  if (!type) return;
  paFixedString name;
  SchemaTypeName(name, *type);
  const paSerialisableType* schemaType = schema.GetType(name.GetText());
  if (!schemaType) return;
  paDataConfigBase* source = const_cast<paDataConfigBase*>(record);
  type->ForEachOption([&](const paDataConfigMapOption& option) {
    if (!option.IsSaved()) return;
    if (option.entryType == Kind::DataConfig) {
      const paSerialisableField* field = schemaType->FindField(option.optionName.GetText());
      const paSerialisableType* fieldType = field ? schema.GetTypeById(field->m_typeId) : nullptr;
      if (!fieldType) return;
      for (int32_t i = 0; i < option.arraySize; ++i) {
        uint8_t* bytes = ElementAt(source, option, i);
        if (!bytes || option.byteSize < kHeaderBytes) continue;
        Serialise(reinterpret_cast<const paDataConfigBase*>(bytes), schema, blob,
                  NestedPosition(base, *field, fieldType->GetSize(), i));
      }
      return;
    }
    for (int32_t i = 0; i < option.arraySize; ++i) {
      ElementFieldName(name, option, i);
      const paSerialisableField* field = schemaType->FindField(name.GetText());
      const uint8_t* bytes = ElementAt(source, option, i);
      if (!field || !bytes) continue;
      const uint64_t position = Advance(base, field->m_offset);
      if (paBlobFits(blob, position, option.byteSize)) memcpy(blob.GetData() + position, bytes, option.byteSize);
    }
  });
}

void paDataConfigBase::Deserialise(paDataConfigBase* record, const paSerialisableSchema& stored,
                                   const paDataBuffer& blob, uint64_t base) {
  const paDataConfigMap* type = record->GetConfigType();
  if (!type) return;
  paFixedString name;
  SchemaTypeName(name, *type);
  const paSerialisableType* storedType = stored.GetType(name.GetText());
  if (!storedType) {
    SetDefaults(record);
    return;
  }
  const bool native = storedType->IsNative();
  type->ForEachOption([&](const paDataConfigMapOption& option) {
    // Deprecated options are no longer written but still read.
    if (option.entryType == Kind::Derived || option.noSave) return;
    if (option.entryType == Kind::DataConfig) {
      const paSerialisableField* field = storedType->FindField(option.optionName.GetText());
      const paSerialisableType* fieldType = field ? stored.GetTypeById(field->m_typeId) : nullptr;
      const int32_t readCount = fieldType ? std::min<int32_t>(field->m_count, option.arraySize) : 0;
      for (int32_t i = 0; i < option.arraySize; ++i) {
        paDataConfigBase* nested = i < readCount ? PrepareNested(record, option, i) : nullptr;
        if (!nested) {
          SetOptionDefault(record, &option, i);
          continue;
        }
        Deserialise(nested, stored, blob, NestedPosition(base, *field, fieldType->GetSize(), i));
      }
      return;
    }
    for (int32_t i = 0; i < option.arraySize; ++i) {
      ElementFieldName(name, option, i);
      const paSerialisableField* field = storedType->FindField(name.GetText());
      uint8_t* bytes = ElementAt(record, option, i);
      if (!bytes) continue;
      if (!field) {
        SetOptionDefault(record, &option, i);
        continue;
      }
      const uint32_t storedWidth = field->m_count;
      const uint64_t position = Advance(base, field->m_offset);
      if (option.entryType == Kind::String) {
        const uint32_t length = std::min<uint32_t>(storedWidth, option.byteSize);
        if (paBlobFits(blob, position, length)) {
          memcpy(bytes, blob.GetData() + position, length);
        } else {
          memset(bytes, 0, length);
        }
        if (option.byteSize > 0) bytes[option.byteSize - 1] = 0;
      } else if (storedWidth == 1 || storedWidth == 2 || storedWidth == 4) {
        // Zero-extended from the stored width, truncated to the current one;
        // a quantised Float whose width changed keeps the number unscaled.
        paStoreDataConfigElement(bytes, option.byteSize, static_cast<uint32_t>(paBlobLoad(blob, position, storedWidth, native)));
      } else {
        SetOptionDefault(record, &option, i);
      }
    }
  });
}
