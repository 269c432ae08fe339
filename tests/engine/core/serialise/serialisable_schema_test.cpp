#include <gtest/gtest.h>

#include <string>

#include "engine/core/text/name_hash.h"
#include "engine/core/serialise/counted_array.h"
#include "engine/core/serialise/serialisable_context.h"
#include "engine/core/serialise/serialisable_schema.h"
#include "engine/core/serialise/serialisable_test_support.h"

namespace {

struct BuiltIn {
  const char* name;
  uint32_t size;
};

constexpr BuiltIn kBuiltIns[] = {{"bool", 1}, {"char", 1}, {"s8", 1},  {"u8", 1},    {"s16", 2},    {"u16", 2},     {"s32", 4},
                                 {"u32", 4},  {"s64", 8},  {"u64", 8}, {"float", 4}, {"double", 8}, {"Vector3", 16}};

}  // namespace

TEST(SerialisableSchema, AFreshSchemaHoldsTheThirteenBuiltInTypes) {
  paSerialisableSchema schema;
  EXPECT_EQ(schema.GetOwnTypeCount(), 0);
  EXPECT_FALSE(schema.IsNative());
  for (size_t i = 0; i < std::size(kBuiltIns); ++i) {
    SCOPED_TRACE(kBuiltIns[i].name);
    const paSerialisableType* type = schema.FindType(kBuiltIns[i].name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetId(), 65000 + i);
    EXPECT_EQ(schema.GetTypeById(static_cast<uint16_t>(65000 + i)), type);
    EXPECT_EQ(type->GetSize(), kBuiltIns[i].size);
    EXPECT_TRUE(type->IsNative());
    // One raw field named after the type, spanning it.
    const paSerialisableField* field = type->FindField(kBuiltIns[i].name);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->m_offset, 0u);
    EXPECT_TRUE(field->IsRaw());
    EXPECT_EQ(field->m_count, kBuiltIns[i].size);
  }
  EXPECT_EQ(schema.GetTypeById(0xFFFF), schema.FindType("u8"));
  // Ids that name nothing, as a damaged blob may hold them.
  for (uint16_t id : {0, 1, 64999, 65013, 65534}) EXPECT_EQ(schema.GetTypeById(id), nullptr) << id;
  EXPECT_EQ(schema.GetHeaderSize(), 8u);
  EXPECT_EQ(schema.GetLargestTypeSize(), 0u);
}

TEST(SerialisableSchema, OwnTypesTakeIdsInOrderAndAreFoundByEitherHash) {
  paSerialisableSchema schema;
  paSerialisableType* first = paTestAddType(schema, "Career", {});
  paSerialisableType* second = paTestAddType(schema, "Club", {});
  EXPECT_EQ(first->GetId(), 0);
  EXPECT_EQ(second->GetId(), 1);
  EXPECT_EQ(schema.GetTypeById(1), second);
  EXPECT_EQ(schema.GetTypeById(2), nullptr);
  EXPECT_EQ(paTestAddType(schema, "Career", {}), first);  // built once
  EXPECT_STREQ(schema.GetTypeName(0).GetText(), "Career");

  // Renaming takes over the caller's reference and replaces the old name.
  paString name = paString::FromCString("Career2");
  schema.SetTypeName(0, name);
  EXPECT_TRUE(name.IsNull());
  EXPECT_STREQ(schema.GetTypeName(0).GetText(), "Career2");
  EXPECT_TRUE(schema.GetTypeName(7).IsNull());

  // A type entered under its MurmurHash2 is found by GetType only.
  const paString murmurName = paString::FromCString("Venue");
  paSerialisableType* venue = schema.AddType(murmurName.GetHash());
  EXPECT_EQ(schema.FindType("Venue"), nullptr);
  EXPECT_EQ(schema.GetType("Venue"), venue);
  EXPECT_EQ(schema.GetType(murmurName), venue);
  // Own types are looked at before built-in ones.
  EXPECT_EQ(schema.GetType("u8"), schema.GetTypeById(65003));
  EXPECT_EQ(schema.GetType("nothing"), nullptr);
}

TEST(SerialisableSchema, FieldsFollowOneAnotherWithoutPadding) {
  paSerialisableSchema schema;
  paSerialisableType* type = schema.AddType(paFnvHashString("Record"));
  type->AddField(schema, paFnvHashString("a"), 65005, 1, "a");                                  // u16
  type->AddField(schema, paFnvHashString("b"), paSerialisableField::kRawTypeId, 3, "b");        // 3 raw bytes
  type->AddField(schema, paFnvHashString("c"), 65007, 2, "c");                                  // 2 x u32
  const paSerialisableField* a = type->FindField("a");
  const paSerialisableField* b = type->FindField("b");
  const paSerialisableField* c = type->FindField("c");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->m_offset, 0u);
  EXPECT_EQ(b->m_offset, 2u);
  EXPECT_EQ(c->m_offset, 5u);
  EXPECT_EQ(c->m_count, 2);
  EXPECT_EQ(type->GetSize(), 13u);
  EXPECT_EQ(type->FindField("d"), nullptr);

  // Adding a field again moves it to the end; its earlier bytes stay unused.
  type->AddField(schema, paFnvHashString("a"), 65005, 1, "a");
  EXPECT_EQ(type->FindField("a")->m_offset, 13u);
  EXPECT_EQ(type->GetSize(), 15u);
  EXPECT_EQ(type->GetFieldCount(), 3);

  // A nested own type counts with its whole size.
  paSerialisableType* outer = schema.AddType(paFnvHashString("Outer"));
  outer->AddField(schema, paFnvHashString("inner"), type->GetId(), 2, "inner");
  EXPECT_EQ(outer->GetSize(), 30u);
  EXPECT_EQ(schema.GetLargestTypeSize(), 30u);

  // A field entered under the MurmurHash2 of its name is found too.
  const paString murmurName = paString::FromCString("legacy");
  outer->AddField(schema, murmurName.GetHash(), 65002, 1, murmurName);
  EXPECT_EQ(outer->FindField("legacy")->m_offset, 30u);

  type->Clear();
  EXPECT_EQ(type->GetFieldCount(), 0);
  EXPECT_EQ(type->FindField("c"), nullptr);
  EXPECT_EQ(type->GetSize(), 15u);
}

TEST(SerialisableSchema, AddersUseTheirBuiltInTypesAndTheTimeStruct) {
  paSerialisableSchema schema;
  paSerialisableType* type = schema.AddType(paFnvHashString("Record"));
  type->AddBoolField(schema, "flags", 3);
  type->AddU8Field(schema, "bytes", 2);
  type->AddU16Field(schema, "words", 1);
  type->AddFloatField(schema, "ratio");
  type->AddTimeValueField(schema, "start");
  type->AddTimeValueField(schema, "end");
  EXPECT_EQ(type->FindField("flags")->m_typeId, 65000);
  EXPECT_EQ(type->FindField("bytes")->m_typeId, 65003);
  EXPECT_EQ(type->FindField("words")->m_typeId, 65005);
  EXPECT_EQ(type->FindField("ratio")->m_offset, 7u);
  // One "paTimeValue" type serves both fields.
  const paSerialisableType* timeValue = schema.FindType("paTimeValue");
  ASSERT_NE(timeValue, nullptr);
  EXPECT_EQ(schema.GetOwnTypeCount(), 2);
  EXPECT_STREQ(schema.GetTypeName(timeValue->GetId()).GetText(), "paTimeValue");
  EXPECT_EQ(timeValue->FindField("m_microseconds")->m_typeId, 65008);
  EXPECT_EQ(timeValue->GetSize(), 8u);
  EXPECT_EQ(type->FindField("start")->m_typeId, timeValue->GetId());
  EXPECT_EQ(type->FindField("end")->m_offset, 19u);
  EXPECT_EQ(type->GetSize(), 27u);
}

TEST(SerialisableSchema, CountedArraysAddTheirCountFieldThenTheirValues) {
  paSerialisableSchema schema;
  paSerialisableType* type = schema.AddType(paFnvHashString("Record"));
  paSerialisableContext context{type, &schema};
  context.AddU32Array8("ids");
  context.AddU32Array128("big");
  context.AddU32Array(3, "few");
  context.AddStringField(20, "name");
  struct Expected {
    const char* name;
    uint32_t offset;
    uint16_t typeId;
    uint16_t count;
  };
  const Expected expected[] = {{"idsCount", 0, 65005, 1},    {"idsValues", 2, 65007, 8},
                               {"bigCount", 34, 65005, 1},   {"bigValues", 36, 65007, 128},
                               {"fewCount", 548, 65005, 1},  {"fewValues", 550, 65007, 3},
                               {"nameCount", 562, 65005, 1}, {"nameValues", 564, 65003, 20}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const paSerialisableField* field = type->FindField(e.name);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->m_offset, e.offset);
    EXPECT_EQ(field->m_typeId, e.typeId);
    EXPECT_EQ(field->m_count, e.count);
  }

  // The suffix is appended as far as the 261-byte name has room.
  const std::string longName(258, 'x');
  EXPECT_EQ(std::string(paCountedArray::MakeFieldName(longName.c_str(), "Count").GetText()),
            longName + "Cou");
  EXPECT_EQ(paCountedArray::MakeFieldName(std::string(261, 'y').c_str(), "Values").GetLength(), 261);
}
