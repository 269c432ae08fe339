#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/bytes/data_buffer.h"
#include "engine/core/serialise/serialisable_schema.h"
#include "engine/core/serialise/serialisable_type.h"
#include "engine/luabind/dataconfig/data_config_fixture.h"

namespace {

// Records written with one version of their types and read with another.
class SaveTest : public DataConfigTest {
 protected:
  // A blob holding the schema and the record after it.
  static paDataBuffer Write(const paDataConfigBase& record) {
    paSerialisableSchema schema;
    schema.RegisterBuiltInTypes();
    paDataConfigBase::BuildSchema(schema, *record.GetConfigType());
    paDataBuffer blob(static_cast<int32_t>(schema.GetHeaderSize() + schema.GetLargestTypeSize()));
    const uint32_t base = schema.WriteHeader(blob, 0);
    paDataConfigBase::Serialise(&record, schema, blob, base);
    return blob;
  }

  static void Read(paDataConfigBase& record, const paDataBuffer& blob) {
    paSerialisableSchema stored;
    const uint32_t at = stored.ReadHeader(blob, 0);
    ASSERT_NE(at, 0u);
    paDataConfigBase::Deserialise(&record, stored, blob, at);
  }

  uint32_t Integer(const paDataConfigBase& record, const char* name, int32_t element = 0) {
    return paDataConfigBase::GetInteger(&record, record.GetConfigType()->FindOption(name), element);
  }

  static constexpr const char* kVersion1 = R"(return { Data = {
      { Inner = { v = { type = "integer", byteSize = 2 } } },
      { Save = {
        keep = { type = "integer", byteSize = 4, default = 1 },
        grow = { type = "integer", byteSize = 1 },
        shrinkArr = { type = "integer", byteSize = 1, arraySize = 3 },
        growArr = { type = "integer", byteSize = 1, arraySize = 3 },
        gone = { type = "bool" },
        dep = { type = "integer", byteSize = 1 },
        name = { type = "string", byteSize = 8 },
        f = { type = "float", byteSize = 2, min = 0, max = 10, default = 0 },
        inner = { type = "dataConfig", mapName = "Inner", arraySize = 2 },
        skip = { type = "integer", byteSize = 1, noSave = true },
        calc = function() return 1 end } } } })";

  static constexpr const char* kVersion2 = R"(return { Data = {
      { Inner = { v = { type = "integer", byteSize = 2 }, w = { type = "integer", byteSize = 1, default = 6 } } },
      { Save = {
        keep = { type = "integer", byteSize = 4, default = 1 },
        grow = { type = "integer", byteSize = 2 },
        shrinkArr = { type = "integer", byteSize = 1, arraySize = 2 },
        growArr = { type = "integer", byteSize = 1, arraySize = 4, default = 7 },
        dep = { type = "integer", byteSize = 1, deprecated = true },
        name = { type = "string", byteSize = 4 },
        f = { type = "float", byteSize = 1, min = 0, max = 10, default = 0 },
        inner = { type = "dataConfig", mapName = "Inner", arraySize = 3 },
        skip = { type = "integer", byteSize = 1, noSave = true, default = 1 },
        added = { type = "integer", byteSize = 2, default = 42 } } } } })";
};

TEST_F(SaveTest, OptionsAddedRemovedResizedAndDeprecatedSinceTheSave) {
  MustDeclare(kVersion1);
  paDataConfigRecord<64> saved;
  paDataConfigBase::InitialiseType(&saved, "Save");
  Bind("r", saved);
  ASSERT_TRUE(Runs(R"(
      r:setOption('keep', 0xFFFFFFFF) r:setOption('grow', 200) r:setOption('dep', 9) r:setOption('skip', 5)
      for i = 1, 3 do r:setOption('shrinkArr', i, i) r:setOption('growArr', i + 3, i) end
      r:setOption('name', 'saved') r:setOption('f', 2.5)
      r:getOption('inner', 1):setOption('v', 11) r:getOption('inner', 2):setOption('v', 22))"));
  uint16_t storedF = 0;
  memcpy(&storedF, paDataConfigBase::GetOptionData(&saved, Option("Save", "f"), 0), 2);
  const paDataBuffer blob = Write(saved);

  paDataConfigRegistry::Get().Reset();
  MustDeclare(kVersion2);
  paDataConfigRecord<64> loaded;
  paDataConfigBase::InitialiseType(&loaded, "Save");
  Read(loaded, blob);
  EXPECT_EQ(Integer(loaded, "keep"), 0xFFFFFFFFu);
  EXPECT_EQ(Integer(loaded, "grow"), 200u);
  EXPECT_EQ(Integer(loaded, "shrinkArr", 0), 1u);
  EXPECT_EQ(Integer(loaded, "shrinkArr", 1), 2u);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Integer(loaded, "growArr", i), static_cast<uint32_t>(i + 4));
  EXPECT_EQ(Integer(loaded, "growArr", 3), 7u);
  EXPECT_EQ(Integer(loaded, "dep"), 9u);  // deprecated options are still read
  EXPECT_EQ(Integer(loaded, "skip"), 1u);  // never read from saves
  EXPECT_EQ(Integer(loaded, "added"), 42u);
  EXPECT_STREQ(paDataConfigBase::GetString(&loaded, Option("Save", "name"), 0).GetText(), "sav");
  // A quantised float whose width changed keeps the stored number, cut.
  EXPECT_EQ(*paDataConfigBase::GetOptionData(&loaded, Option("Save", "f"), 0), storedF & 0xFF);
  Bind("l", loaded);
  ExpectTexts({
      {"l:getOption('inner', 1):getOption('v')", "11"},
      {"l:getOption('inner', 2):getOption('v')", "22"},
      {"l:getOption('inner', 2):getOption('w')", "6"},
      {"l:getOption('inner', 3):getOption('v')", "0"},
      {"l:getOption('inner', 3):getOption('w')", "6"},
      {"l:getOption('inner', 3).configType", "0"},
  });

  // The new version no longer writes the deprecated option nor the unsaved one.
  paSerialisableSchema schema;
  schema.RegisterBuiltInTypes();
  const paSerialisableType* type =
      paDataConfigBase::BuildSchema(schema, *paDataConfigRegistry::Get().FindType("Save"));
  EXPECT_EQ(paDataConfigBase::BuildSchema(schema, *paDataConfigRegistry::Get().FindType("Save")), type);
  EXPECT_EQ(type->FindField("dep#0"), nullptr);
  EXPECT_EQ(type->FindField("skip#0"), nullptr);
  EXPECT_EQ(type->FindField("calc#0"), nullptr);
  ASSERT_NE(type->FindField("growArr#3"), nullptr);
  EXPECT_EQ(type->FindField("growArr#3")->m_count, 1);
  ASSERT_NE(type->FindField("inner"), nullptr);
  EXPECT_EQ(type->FindField("inner")->m_count, 3);
  EXPECT_NE(schema.FindType("paDataConfigBaseInner"), nullptr);
  paDataConfigBase::SetInteger(&loaded, Option("Save", "dep"), 1, 0);
  EXPECT_EQ(Integer(loaded, "dep"), 9u);
}

TEST_F(SaveTest, MissingTypeGivesDefaultsAndShortBlobsReadZeros) {
  MustDeclare(kVersion1);
  paDataConfigRecord<64> inner;
  paDataConfigBase::InitialiseType(&inner, "Inner");
  paDataConfigBase::SetInteger(&inner, Option("Inner", "v"), 5, 0);
  const paDataBuffer otherType = Write(inner);

  paDataConfigRecord<64> record;
  paDataConfigBase::InitialiseType(&record, "Save");
  paDataConfigBase::SetInteger(&record, Option("Save", "keep"), 77, 0);
  Read(record, otherType);
  EXPECT_EQ(Integer(record, "keep"), 1u);

  // Every field of a blob cut after its header reads as zero; nothing is read
  // past the end.
  paDataConfigBase::SetInteger(&record, Option("Save", "keep"), 0x01020304, 0);
  paDataConfigBase::SetString(&record, Option("Save", "name"), "text", 0);
  paDataBuffer blob = Write(record);
  paSerialisableSchema stored;
  const uint32_t at = stored.ReadHeader(blob, 0);
  ASSERT_NE(at, 0u);
  blob.Resize(at + 2);
  paDataConfigRecord<64> cut;
  paDataConfigBase::InitialiseType(&cut, "Save");
  paDataConfigBase::Deserialise(&cut, stored, blob, at);
  EXPECT_EQ(Integer(cut, "keep"), 0u);
  EXPECT_STREQ(paDataConfigBase::GetString(&cut, Option("Save", "name"), 0).GetText(), "");
  // A base position near the top of the range neither wraps nor reads.
  paDataConfigBase::Deserialise(&cut, stored, blob, UINT64_MAX - 4);
  EXPECT_EQ(Integer(cut, "grow"), 0u);

  // A record smaller than its type writes only what it holds.
  paDataConfigRecord<2> small;
  paDataConfigBase::InitialiseType(&small, "Save");
  paDataConfigBase::Deserialise(&small, stored, Write(record), at);
  EXPECT_EQ(small.GetBufferSize(), 2);
}

}  // namespace
