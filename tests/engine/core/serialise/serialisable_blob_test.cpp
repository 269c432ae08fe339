#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/serialise/blob_bytes.h"
#include "engine/core/text/name_hash.h"
#include "engine/core/serialise/serialisable_schema.h"
#include "engine/core/serialise/serialisable_test_support.h"

namespace {

std::vector<uint8_t> Bytes(const paDataBuffer& blob) {
  return std::vector<uint8_t>(blob.GetData(), blob.GetData() + blob.GetSize());
}

void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) { memcpy(bytes.data() + at, &value, 2); }
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) { memcpy(bytes.data() + at, &value, 4); }

// The example of the format's description: one own type {u32, u8 x 3}.
struct SmallBlob {
  SmallBlob() {
    paTestAddType(schema, "Small", {{"value", "u32", 1}, {"tag", "u8", 3}});
    blob = paTestStartBlob(schema, headerLength);
    const paSerialisableType* type = schema.FindType("Small");
    const uint32_t value = 0xA1B2C3D4;
    const uint8_t tag[3] = {7, 8, 9};
    type->WriteInt32Array(blob, headerLength, &value, "value", 1);
    type->WriteBytes(blob, headerLength, tag, "tag", 3);
  }

  paSerialisableSchema schema;
  paDataBuffer blob;
  uint32_t headerLength = 0;
};

// The value and tag of a read-back "Small" record.
void ExpectSmallRecord(const paSerialisableSchema& schema, const paDataBuffer& blob, uint32_t headerLength) {
  const paSerialisableType* type = schema.FindType("Small");
  ASSERT_NE(type, nullptr);
  uint32_t value = 0;
  uint8_t tag[3] = {};
  EXPECT_EQ(type->ReadUInt32Array(schema, blob, headerLength, &value, "value", 1), 4u);
  EXPECT_EQ(type->ReadBytes(schema, blob, headerLength, tag, "tag", 3), 3u);
  EXPECT_EQ(value, 0xA1B2C3D4u);
  EXPECT_EQ(tag[0], 7);
  EXPECT_EQ(tag[2], 9);
}

}  // namespace

TEST(SaveBlob, HeaderBytesDescribeTheWritersSchema) {
  SmallBlob small;
  EXPECT_EQ(small.headerLength, 44u);
  EXPECT_EQ(small.schema.GetHeaderSize(), 44u);
  EXPECT_EQ(small.blob.GetSize(), 51u);
  const std::vector<uint8_t> bytes = Bytes(small.blob);
  const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 8);
  EXPECT_EQ(head, (std::vector<uint8_t>{0xBC, 0xED, 0x34, 0x12, 0x01, 0x00, 0x01, 0x00}));
  // Type-hash entry, then the type's description.
  uint32_t hash = 0;
  memcpy(&hash, &bytes[8], 4);
  EXPECT_EQ(hash, paFnvHashString("Small"));
  EXPECT_EQ(bytes[12] | bytes[13] << 8, 0);
  EXPECT_EQ(bytes[14] | bytes[15] << 8, 2);
  EXPECT_EQ(bytes[16], 7);
  // The two field entries in table order: {hash, offset, type id, count}.
  bool sawValue = false;
  bool sawTag = false;
  for (size_t at = 20; at < 44; at += 12) {
    uint32_t fieldHash = 0;
    uint32_t offset = 0;
    uint16_t typeId = 0;
    uint16_t count = 0;
    memcpy(&fieldHash, &bytes[at], 4);
    memcpy(&offset, &bytes[at + 4], 4);
    memcpy(&typeId, &bytes[at + 8], 2);
    memcpy(&count, &bytes[at + 10], 2);
    if (fieldHash == paFnvHashString("value")) {
      sawValue = offset == 0 && typeId == 65007 && count == 1;
    } else if (fieldHash == paFnvHashString("tag")) {
      sawTag = offset == 4 && typeId == 65003 && count == 3;
    }
  }
  EXPECT_TRUE(sawValue);
  EXPECT_TRUE(sawTag);
  // The record, in this machine's order.
  EXPECT_EQ(bytes[44], 0xD4);
  EXPECT_EQ(bytes[47], 0xA1);
  EXPECT_EQ(bytes[50], 9);
}

TEST(SaveBlob, ReadsBackInEitherByteOrder) {
  SmallBlob small;
  const paDataBuffer swapped = paTestSwapBlob(small.blob);
  const std::vector<uint8_t> swappedBytes = Bytes(swapped);
  EXPECT_EQ(std::vector<uint8_t>(swappedBytes.begin(), swappedBytes.begin() + 8),
            (std::vector<uint8_t>{0x12, 0x34, 0xED, 0xBC, 0x01, 0x00, 0x00, 0x01}));
  EXPECT_EQ(swappedBytes[44], 0xA1);

  struct Case {
    const char* order;
    const paDataBuffer* blob;
    bool native;
  };
  for (const Case& c : {Case{"native", &small.blob, true}, Case{"swapped", &swapped, false}}) {
    SCOPED_TRACE(c.order);
    paSerialisableSchema schema;
    ASSERT_EQ(schema.ReadHeader(*c.blob, 0), 44u);
    EXPECT_EQ(schema.IsNative(), c.native);
    ASSERT_EQ(schema.GetOwnTypeCount(), 1);
    const paSerialisableType* type = schema.GetOwnType(0);
    EXPECT_EQ(type->GetSize(), 7u);
    EXPECT_EQ(type->IsNative(), c.native);
    EXPECT_EQ(type->GetFieldCount(), 2);
    ExpectSmallRecord(schema, *c.blob, 44);
  }
}

TEST(SaveBlob, TypeNameSectionIsWrittenReadAndCut) {
  paSerialisableSchema writer;
  paTestAddType(writer, "Small", {{"value", "u32", 1}, {"tag", "u8", 3}});
  writer.SetFlags(paSerialisableSchema::kFlagTypeNames);
  EXPECT_EQ(writer.GetHeaderSize(), 44u + 6 + 5);
  uint32_t headerLength = 0;
  paDataBuffer blob = paTestStartBlob(writer, headerLength);
  EXPECT_EQ(headerLength, 55u);
  const paDataBuffer swapped = paTestSwapBlob(blob);
  for (const paDataBuffer* order : {static_cast<const paDataBuffer*>(&blob), &swapped}) {
    paSerialisableSchema reader;
    EXPECT_EQ(reader.ReadHeader(*order, 0), 55u);
    EXPECT_EQ(reader.GetFlags(), 1);
    EXPECT_STREQ(reader.GetTypeName(0).GetText(), "Small");
  }

  // A name longer than 512 bytes keeps 512; the rest is read as what follows.
  std::vector<uint8_t> bytes = Bytes(blob);
  bytes.resize(44);
  bytes.resize(44 + 6 + 600, 'n');
  Put16(bytes, 44, 0);
  Put32(bytes, 46, 600);
  paSerialisableSchema reader;
  const paExactBytes exact(bytes.data(), bytes.size());
  EXPECT_EQ(reader.ReadHeader(exact.Wrap(), 0), 44u + 6 + 512);
  EXPECT_EQ(reader.GetTypeName(0).GetLength(), 512);

  // Characters past the end read as zeros and count as unread.
  bytes.resize(44 + 6 + 10);
  paSerialisableSchema truncated;
  const paExactBytes cut(bytes.data(), bytes.size());
  EXPECT_EQ(truncated.ReadHeader(cut.Wrap(), 0), 44u + 6);
  EXPECT_EQ(truncated.GetTypeName(0).GetLength(), 512);
  EXPECT_EQ(truncated.GetTypeName(0).GetText()[0], 0);
}

TEST(SaveBlob, BytesThatAreNoHeaderReadAsNoBlob) {
  SmallBlob small;
  std::vector<uint8_t> bytes = Bytes(small.blob);
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    bool leavesNative;
  };
  const Case cases[] = {{"bad magic", 0, 0xBD, false}, {"version 2", 4, 2, true}, {"version 255", 4, 255, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> damaged = bytes;
    damaged[c.at] = c.value;
    const paExactBytes exact(damaged.data(), damaged.size());
    paSerialisableSchema schema;
    EXPECT_EQ(schema.ReadHeader(exact.Wrap(), 0), 0u);
    EXPECT_EQ(schema.GetOwnTypeCount(), 0);
    EXPECT_EQ(schema.IsNative(), c.leavesNative);
    EXPECT_EQ(schema.FindType("Small"), nullptr);
  }
  paSerialisableSchema empty;
  EXPECT_EQ(empty.ReadHeader(paDataBuffer(), 0), 0u);
  const paExactBytes three(bytes.data(), 3);
  EXPECT_EQ(empty.ReadHeader(three.Wrap(), 0), 0u);
  // Version 0 is still a blob.
  bytes[4] = 0;
  const paExactBytes version0(bytes.data(), bytes.size());
  EXPECT_EQ(empty.ReadHeader(version0.Wrap(), 0), 44u);
}

TEST(SaveBlob, EveryCutOfABlobReadsWithinItsBytes) {
  SmallBlob small;
  const std::vector<uint8_t> whole = Bytes(small.blob);
  for (size_t length = 0; length <= whole.size(); ++length) {
    SCOPED_TRACE(length);
    const paExactBytes exact(whole.data(), length);
    const paDataBuffer blob = exact.Wrap();
    paSerialisableSchema schema;
    const uint32_t headerLength = schema.ReadHeader(blob, 0);
    if (length < 4) {
      EXPECT_EQ(headerLength, 0u);
      continue;
    }
    // Numbers past the end read as 0: no types below 8 bytes, an empty type
    // description below 16.
    EXPECT_EQ(headerLength, length < 8 ? 8u : length < 16 ? 20u : 44u);
    const paSerialisableType* type = schema.FindType("Small");
    if (length < 12) {
      EXPECT_EQ(type, nullptr);
      continue;
    }
    ASSERT_NE(type, nullptr);
    int32_t value = 1;
    uint8_t tag[3] = {1, 1, 1};
    type->ReadEnum32(schema, blob, headerLength, &value, "value");
    type->ReadBytes(schema, blob, headerLength, tag, "tag", 3);
    if (length == 44) {
      // Cut just after the header: the fields exist and read as zero, so
      // the readers with defaults take zero too.
      EXPECT_EQ(value, 0);
      EXPECT_EQ(tag[0], 0);
      uint8_t byte = 5;
      const uint8_t fallback = 6;
      EXPECT_EQ(type->ReadInt8OrDefault(schema, blob, headerLength, &byte, "tag", &fallback), 1u);
      EXPECT_EQ(byte, 0);
    }
    if (length == whole.size()) ExpectSmallRecord(schema, blob, headerLength);
  }
}

TEST(SaveBlob, HostileHeaderNumbersReadAsMissingOrZero) {
  // One type whose field entries the cases rewrite: "value" {offset, type id, count}.
  SmallBlob small;
  std::vector<uint8_t> bytes = Bytes(small.blob);
  size_t valueEntry = 0;
  for (size_t at = 20; at < 44; at += 12) {
    uint32_t hash = 0;
    memcpy(&hash, &bytes[at], 4);
    if (hash == paFnvHashString("value")) valueEntry = at;
  }
  ASSERT_NE(valueEntry, 0u);
  struct Case {
    const char* what;
    uint32_t offset;
    uint16_t typeId;
    uint16_t count;
    bool present;
  };
  const Case cases[] = {
      {"type id past the built-in types", 0, 65013, 1, false},
      {"own type id past the own types", 0, 1, 1, false},
      {"type id 64999", 0, 64999, 1, false},
      {"type id 0xFFFE", 0, 0xFFFE, 1, false},
      {"offset near 4 GiB", 0xFFFFFFFCu, 65007, 0xFFFF, true},
      {"offset one past the end", 7, 65007, 1, true},
      {"the record type itself", 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> damaged = bytes;
    Put32(damaged, valueEntry + 4, c.offset);
    Put16(damaged, valueEntry + 8, c.typeId);
    Put16(damaged, valueEntry + 10, c.count);
    const paExactBytes exact(damaged.data(), damaged.size());
    const paDataBuffer blob = exact.Wrap();
    paSerialisableSchema schema;
    ASSERT_EQ(schema.ReadHeader(blob, 0), 44u);
    const paSerialisableType* type = schema.GetOwnType(0);
    int32_t enumValue = 17;
    uint32_t values[4] = {5, 5, 5, 5};
    uint16_t word = 3;
    const uint16_t fallback = 99;
    const uint32_t covered = type->ReadEnum32(schema, blob, 44, &enumValue, "value");
    type->ReadUInt32Array(schema, blob, 44, values, "value", 4);
    type->ReadInt16OrDefault(schema, blob, 44, &word, "value", &fallback);
    if (!c.present) {
      EXPECT_EQ(covered, 0u);
      EXPECT_EQ(enumValue, 17);
      EXPECT_EQ(values[0], 5u);
      EXPECT_EQ(word, 99);
    } else if (c.typeId == 0) {
      // A struct read as a number converts to nothing.
      EXPECT_EQ(covered, 0u);
      EXPECT_EQ(enumValue, 17);
    } else {
      EXPECT_EQ(enumValue, 0);
      EXPECT_EQ(values[3], 0u);
      EXPECT_EQ(word, 0);
    }
  }

  // Hashes and ids of the type-hash section that cannot be entered.
  std::vector<uint8_t> damaged = bytes;
  Put16(damaged, 12, 500);  // the type's id
  const paExactBytes exact(damaged.data(), damaged.size());
  paSerialisableSchema schema;
  EXPECT_EQ(schema.ReadHeader(exact.Wrap(), 0), 44u);
  EXPECT_EQ(schema.FindType("Small"), nullptr);
  EXPECT_EQ(schema.GetOwnTypeCount(), 1);
  Put32(damaged, 8, 0xFFFFFFFFu);
  Put32(damaged, valueEntry, 0xFFFFFFFFu);
  const paExactBytes emptyKeys(damaged.data(), damaged.size());
  paSerialisableSchema other;
  EXPECT_EQ(other.ReadHeader(emptyKeys.Wrap(), 0), 44u);
  EXPECT_EQ(other.GetOwnType(0)->GetFieldCount(), 1);
}

TEST(SaveBlob, LargeCountsInATinyBlobStayBounded) {
  // Two types, the first claiming 65535 fields and a size of 4 GiB - 1, in
  // 26 bytes.
  std::vector<uint8_t> bytes(26, 0);
  Put32(bytes, 0, paSerialisableSchema::kMagic);
  bytes[4] = 1;
  bytes[5] = paSerialisableSchema::kFlagTypeNames;
  Put16(bytes, 6, 2);
  Put32(bytes, 8, paFnvHashString("Root"));
  Put16(bytes, 12, 0);
  Put32(bytes, 14, paFnvHashString("Other"));
  Put16(bytes, 18, 1);
  Put16(bytes, 20, 0xFFFF);
  Put32(bytes, 22, 0xFFFFFFFFu);
  const paExactBytes exact(bytes.data(), bytes.size());
  const paDataBuffer blob = exact.Wrap();
  paSerialisableSchema schema;
  const uint32_t headerLength = schema.ReadHeader(blob, 0);
  // Head, hashes, the long type, the empty one, two name heads.
  EXPECT_EQ(headerLength, 8u + 12 + (6 + 12 * 65535) + 6 + 12);
  const paSerialisableType* root = schema.FindType("Root");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetSize(), 0xFFFFFFFFu);
  EXPECT_EQ(root->GetFieldCount(), 1);  // every entry past the end reads as hash 0
  uint32_t value = 3;
  EXPECT_EQ(root->ReadUInt32Array(schema, blob, headerLength, &value, "missing", 1), 0u);
  EXPECT_EQ(value, 3u);

  // 65535 types announced in 8 bytes: as many empty types, nothing more.
  Put16(bytes, 6, 0xFFFF);
  const paExactBytes head(bytes.data(), 8);
  paSerialisableSchema many;
  EXPECT_EQ(many.ReadHeader(head.Wrap(), 0), 8u + 18 * 65535);
  EXPECT_EQ(many.GetOwnTypeCount(), 65535);
  EXPECT_EQ(many.GetOwnType(65534)->GetFieldCount(), 0);
  EXPECT_EQ(many.FindType("Root"), nullptr);
}

TEST(SaveBlob, WritingStopsAtTheEndOfTheBuffer) {
  SmallBlob small;
  // A header cut at the first number that does not fit.
  for (uint32_t size : {0u, 7u, 10u, 14u, 20u, 43u}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> storage(size + 8, 0xEE);
    paDataBuffer blob = paDataBuffer::Wrap(storage.data(), size);
    const uint32_t written = small.schema.WriteHeader(blob, 0);
    // Each number is an item: 7 holds magic, version and flags; 10 the head;
    // 43 everything up to the last count.
    const uint32_t expected = size == 7 ? 6 : size == 10 ? 8 : size == 43 ? 42 : size;
    EXPECT_EQ(written, expected);
    for (size_t i = written; i < storage.size(); ++i) ASSERT_EQ(storage[i], 0xEE) << i;
  }

  // Values that would pass the end leave the buffer unchanged.
  const paSerialisableType* type = small.schema.FindType("Small");
  const std::vector<uint8_t> before = Bytes(small.blob);
  const uint32_t value = 1;
  const uint8_t tag[3] = {1, 2, 3};
  EXPECT_EQ(type->WriteInt32Array(small.blob, 48, &value, "value", 1), 0u);
  EXPECT_EQ(type->WriteBytes(small.blob, 46, tag, "tag", 3), 1u);  // only the first byte fits
  EXPECT_EQ(small.blob.GetData()[50], 1);
  EXPECT_EQ(type->WriteRaw(small.blob, 44, "tag", "\x07\x08\x09", 3), 3u);  // puts the tag back
  EXPECT_EQ(type->WriteRaw(small.blob, 48, "value", &value, 4), 0u);
  EXPECT_EQ(type->WriteRaw(small.blob, 44, "none", &value, 4), 0u);
  EXPECT_EQ(Bytes(small.blob), before);
}

TEST(SaveBlob, RawFieldsCopyBytesOrZeros) {
  SmallBlob small;
  paSerialisableSchema schema;
  const uint32_t headerLength = schema.ReadHeader(small.blob, 0);
  const paSerialisableType* type = schema.GetOwnType(0);
  uint8_t bytes[4] = {};
  EXPECT_EQ(type->ReadRaw(schema, small.blob, headerLength, "value", bytes, 4), 4u);
  EXPECT_EQ(bytes[0], 0xD4);
  uint8_t past[4] = {1, 1, 1, 1};
  EXPECT_EQ(type->ReadRaw(schema, small.blob, headerLength, "tag", past, 4), 4u);  // one byte past the end
  EXPECT_EQ(past[0], 0);
  uint8_t untouched = 9;
  EXPECT_EQ(type->ReadRaw(schema, small.blob, headerLength, "none", &untouched, 1), 0u);
  EXPECT_EQ(untouched, 9);
}
