#pragma once

#include <cstdint>
#include <iterator>

#include "engine/core/bytes/data_buffer.h"
#include "engine/core/serialise/serialisable_context.h"
#include "engine/core/serialise/serialisable_schema.h"
#include "engine/core/serialise/serialised_object.h"
#include "engine/core/runtime/time.h"
#include "engine/core/serialise/serialisable_test_support.h"

// The record the seed blobs hold, and every name the fuzz target asks a blob
// for: mutated blobs keep the names' hashes, so the readers find fields in
// them and convert whatever widths and offsets the mutations left.

inline constexpr const char* kBlobFuzzFieldNames[] = {
    "flag",       "small",     "word",          "count",   "ratio",          "precise",  "big",
    "signed",     "vector",    "raw",           "when",    "decal",          "tags",     "played",
    "sex",        "slot",      "idsCount",      "idsValues", "nameCount",    "nameValues", "year",
    "month",      "minute",    "m_decalId",     "m_iconCategory", "m_iconIndex", "tagsCount", "tagsValues",
    "m_microseconds", "sexType", "index",
};

inline constexpr const char* kBlobFuzzArrayNames[] = {"ids", "name", "tags"};

// The widths a program version gave its members: the current one, or an
// older one with narrower numbers.
enum class paBlobFuzzLayout { Current, Older };

inline paSerialisableType* paBlobFuzzBuildSchema(paSerialisableSchema& schema, paBlobFuzzLayout layout) {
  const bool older = layout == paBlobFuzzLayout::Older;
  paTestAddType(schema, "Career::DateTime",
                {{"year", "u16", 1}, {"month", "u8", 1}, {"day", "u8", 1}, {"hour", "u8", 1}, {"minute", "u8", 1}});
  paTestAddType(schema, "paDecalIdOrIcon",
                {{"m_decalId", "u32", 1}, {"m_iconCategory", "u8", 1}, {"m_iconIndex", "u16", 1}});
  paSerialisableType* tags = paTestAddType(schema, "paSharingSearchTags", {});
  paSerialisableContext{tags, &schema}.AddStringField(3, "tags");
  paTestAddType(schema, "paTimeValue", {{"m_microseconds", older ? "s32" : "s64", 1}});
  paTestAddType(schema, "paSex", {{"sexType", "u8", 1}});
  paTestAddType(schema, "paIndex", {{"index", older ? "s16" : "s32", 1}});
  paSerialisableType* record = paTestAddType(schema, "FuzzRecord",
                                             {{"flag", "bool", 1},
                                              {"small", "s8", 2},
                                              {"word", older ? "u8" : "u16", 1},
                                              {"count", older ? "u16" : "u32", 1},
                                              {"ratio", older ? "float" : "double", 1},
                                              {"precise", "double", 1},
                                              {"big", "u64", 1},
                                              {"signed", "s64", 1},
                                              {"vector", "Vector3", 1},
                                              {"when", "Career::DateTime", 1},
                                              {"decal", "paDecalIdOrIcon", 1},
                                              {"tags", "paSharingSearchTags", 1},
                                              {"played", "paTimeValue", 2},
                                              {"sex", "paSex", 1},
                                              {"slot", "paIndex", 1}});
  record->AddField(schema, paFnvHashString("raw"), paSerialisableField::kRawTypeId, 5, "raw");
  paSerialisableContext context{record, &schema};
  context.AddU32Array8("ids");
  context.AddStringField(12, "name");
  return record;
}

// A blob of the record with every member set.
inline paDataBuffer paBlobFuzzWriteRecord(paBlobFuzzLayout layout, bool withTypeNames) {
  paSerialisableSchema schema;
  paSerialisableType* record = paBlobFuzzBuildSchema(schema, layout);
  if (withTypeNames) schema.SetFlags(paSerialisableSchema::kFlagTypeNames);
  uint32_t h = 0;
  paDataBuffer blob = paTestStartBlob(schema, h);
  const uint8_t flag = 1;
  const uint8_t small[2] = {0x80, 0x7F};
  const uint16_t word = 0xBEEF;
  const uint32_t count = 123456;
  const double ratio = 0.3;
  const double precise = -1e300;
  const uint64_t big = 0x0123456789ABCDEFu;
  const int64_t signedValue = -42;
  const float vector[4] = {1.5f, -2.5f, 3.25f, 0};
  const uint8_t raw[5] = {'r', 'a', 'w', 0, 0xFF};
  const uint32_t ids[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
  const uint8_t tagBytes[3] = {7, 8, 9};
  record->WriteBytes(blob, h, &flag, "flag", 1);
  record->WriteBytes(blob, h, small, "small", 2);
  record->WriteRaw(blob, h, "word", &word, layout == paBlobFuzzLayout::Older ? 1 : 2);
  record->WriteRaw(blob, h, "count", &count, layout == paBlobFuzzLayout::Older ? 2 : 4);
  if (layout == paBlobFuzzLayout::Older) {
    const float narrow = static_cast<float>(ratio);
    record->WriteRaw(blob, h, "ratio", &narrow, 4);
  } else {
    record->WriteRaw(blob, h, "ratio", &ratio, 8);
  }
  record->WriteRaw(blob, h, "precise", &precise, 8);
  record->WriteRaw(blob, h, "big", &big, 8);
  record->WriteRaw(blob, h, "signed", &signedValue, 8);
  record->WriteRaw(blob, h, "vector", vector, 16);
  record->WriteRaw(blob, h, "raw", raw, 5);
  record->WriteDateTime(schema, blob, h, {2031, 12, 31, 23, 59}, "when");
  record->WriteDecalIdOrIcon(schema, blob, h, {77, 2, 300}, "decal");
  record->WriteSharingSearchTags(schema, blob, h, tagBytes, "tags");
  const paSerialisableType* timeValue = schema.FindType("paTimeValue");
  const int64_t played[2] = {-5000000, 90000000};
  for (uint32_t i = 0; i < 2; ++i) {
    timeValue->WriteRaw(blob, h + record->FindField("played")->m_offset + i * timeValue->GetSize(), "m_microseconds",
                        &played[i], timeValue->GetSize());
  }
  const uint8_t sex = 1;
  record->WriteRaw(blob, h, "sex", &sex, 1);
  const int32_t slot = 3;
  const paSerialisableType* index = schema.FindType("paIndex");
  index->WriteRaw(blob, h + record->FindField("slot")->m_offset, "index", &slot, index->GetSize());
  const paSerialisedObject object{record, &schema, &blob, h};
  object.WriteUInt32Array(8, ids, "ids");
  object.WriteString(9, reinterpret_cast<const uint8_t*>("Decider 1"), "name");
  return blob;
}
