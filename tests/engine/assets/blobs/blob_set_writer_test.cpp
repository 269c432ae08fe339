#include "tools/blobset/blob_set_writer.h"

#include <gtest/gtest.h>
#include <zstd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "blob_test_support.h"
#include "engine/assets/blobs/blob_name_hash.h"
#include "support/test_folder.h"

namespace {

using Bytes = paTestBytes;

uint32_t U32At(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

Bytes Le32(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 24)};
}
Bytes Le64(uint64_t value) {
  Bytes bytes = Le32(static_cast<uint32_t>(value));
  const Bytes high = Le32(static_cast<uint32_t>(value >> 32));
  bytes.insert(bytes.end(), high.begin(), high.end());
  return bytes;
}
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string ToText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }


struct Piece {
  uint32_t length = 0;  // with the 4-byte length field
  bool frame = false;   // a zstd frame, not the output bytes themselves
  uint32_t output = 0;
};

// Walks a piece stream of a part of `size` bytes as the engine's reader
// does: each piece yields 262144 bytes but the last. Fails the test on a
// malformed stream; answers the pieces and appends their output to `out`.
std::vector<Piece> ReadPieces(const Bytes& stream, size_t size, Bytes& out) {
  std::vector<Piece> pieces;
  size_t at = 0;
  size_t remaining = size;
  while (at < stream.size()) {
    Piece piece;
    EXPECT_LE(at + kBlobPieceLengthBytes, stream.size()) << "a length field cut short";
    if (at + kBlobPieceLengthBytes > stream.size()) break;
    piece.length = U32At(stream.data() + at);
    EXPECT_GE(piece.length, static_cast<uint32_t>(kBlobPieceLengthBytes));
    EXPECT_LE(at + piece.length, stream.size()) << "a piece runs past the stream";
    EXPECT_LE(piece.length, static_cast<uint32_t>(kBlobStagingBytes)) << "a piece must fit one staging buffer";
    if (piece.length < kBlobPieceLengthBytes || at + piece.length > stream.size()) break;
    piece.output = static_cast<uint32_t>(std::min(remaining, static_cast<size_t>(kBlobPieceOutputBytes)));
    EXPECT_GT(piece.output, 0u) << "more pieces than the part's size needs";
    const uint8_t* payload = stream.data() + at + kBlobPieceLengthBytes;
    const uint32_t payloadBytes = piece.length - kBlobPieceLengthBytes;
    piece.frame = payloadBytes < piece.output;
    const size_t start = out.size();
    out.resize(start + piece.output);
    if (piece.frame) {
      const size_t decoded = ZSTD_decompress(out.data() + start, piece.output, payload, payloadBytes);
      EXPECT_FALSE(ZSTD_isError(decoded)) << ZSTD_getErrorName(decoded);
      EXPECT_EQ(decoded, piece.output);
    } else {
      EXPECT_EQ(payloadBytes, piece.output) << "a stored piece holds exactly its output";
      memcpy(out.data() + start, payload, std::min(payloadBytes, piece.output));
    }
    pieces.push_back(piece);
    at += piece.length;
    remaining -= piece.output;
  }
  EXPECT_EQ(remaining, 0u) << "the pieces yield less than the part's size";
  return pieces;
}

class BlobSetWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }

  Bytes FileBytes(const std::string& name) const { return FromText(m_folder.ReadFile(name)); }

  paTestFolder m_folder;
};

TEST_F(BlobSetWriterTest, HashedStoredFileIsNamedByTheHashAndHoldsBothParts) {
  paBlobSetWriter writer(m_folder / "data", true);
  const std::string part1 = "hello";
  const std::string part2 = "texels!";
  ASSERT_TRUE(writer.Add("ABC", {part1.data(), 5, paBlobPartEncoding::Raw}, {part2.data(), 7, paBlobPartEncoding::Raw}))
      << writer.GetLastError();

  // Case of A to Z is folded: "ABC" is stored where "abc" is looked for.
  EXPECT_EQ(m_folder.ReadFile("data/e7/1fa2190541574b"), "hellotexels!");
  ASSERT_EQ(writer.GetHashes().size(), 1u);
  EXPECT_EQ(writer.GetHashes()[0], 0xE71FA2190541574Bull);
  const paBlobLocation& location = writer.GetLocations()[0];
  EXPECT_EQ(location.storedSize1, 5u);
  EXPECT_EQ(location.size1, 5u);
  EXPECT_EQ(location.storedSize2, 7u);
  EXPECT_EQ(location.size2, 7u);
}

TEST_F(BlobSetWriterTest, PlainStoredFileHasTheHeaderAndFoldersOfTheName) {
  paBlobSetWriter writer(m_folder.Path(), false);
  const Bytes part1 = paTestCompressible(300000);
  const std::string part2 = "raw";
  ASSERT_TRUE(writer.Add("ui\\menus/Main.layout",
                         {part1.data(), static_cast<uint32_t>(part1.size()), paBlobPartEncoding::CompressedPieces},
                         {part2.data(), 3, paBlobPartEncoding::Raw}))
      << writer.GetLastError();

  // The engine joins paths with '\', which the host layer turns into '/'.
  const Bytes file = FileBytes("ui/menus/Main.layout.pc");
  const Bytes stream = paBlobWriter::EncodePieces(part1.data(), part1.size(), true);
  const uint32_t stored1 = static_cast<uint32_t>(stream.size());
  EXPECT_LT(stored1, part1.size());
  const Bytes expected =
      Concat({FromText("BLOB"), Le32(stored1), Le32(300000), Le32(3), Le32(3), stream, FromText("raw")});
  EXPECT_EQ(file, expected);
}

TEST_F(BlobSetWriterTest, BlobSetListsHashesThenLocationsInTheOrderAdded) {
  paBlobSetWriter writer(m_folder.Path(), true);
  const std::string a = "first";
  const std::string b = "second!";
  ASSERT_TRUE(writer.Add("abc", {a.data(), 5}));
  ASSERT_TRUE(writer.Add("models/ball.model", {}, {b.data(), 7}));
  // A name added again is listed again: the later entry overrides when read.
  ASSERT_TRUE(writer.Add("ABC", {b.data(), 7}));
  ASSERT_TRUE(writer.WriteBlobSet("sets/data-0.blobset.pc")) << writer.GetLastError();

  const uint64_t ball = paBlobNameHash("models/ball.model");
  const Bytes expected = Concat({FromText("BLOB"), Le32(3), Le64(0xE71FA2190541574Bull), Le64(ball),
                                 Le64(0xE71FA2190541574Bull), Le32(5), Le32(5), Le32(0), Le32(0), Le32(0), Le32(0),
                                 Le32(7), Le32(7), Le32(7), Le32(7), Le32(0), Le32(0)});
  EXPECT_EQ(FileBytes("sets/data-0.blobset.pc"), expected);
  // The last Add rewrote the stored file.
  EXPECT_EQ(m_folder.ReadFile("e7/1fa2190541574b"), "second!");

  paBlobSetWriter empty(m_folder / "empty", true);
  ASSERT_TRUE(empty.WriteBlobSet("data-0.blobset.pc"));
  EXPECT_EQ(m_folder.ReadFile("empty/data-0.blobset.pc"), ToText(Concat({FromText("BLOB"), Le32(0)})));
}

TEST(BlobPieceStreamTest, PiecesCutTheOutputAt256KiBAndDecodeToTheInput) {
  struct Case {
    size_t size;
    std::vector<uint32_t> outputs;
  };
  const Case cases[] = {
      {0, {}},
      {1, {1}},
      {262144, {262144}},
      {262145, {262144, 1}},
      {3 * 262144 + 7, {262144, 262144, 262144, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const Bytes input = paTestCompressible(c.size);
    const Bytes stream = paBlobWriter::EncodePieces(input.data(), input.size(), true, 3);
    Bytes output;
    const std::vector<Piece> pieces = ReadPieces(stream, input.size(), output);
    std::vector<uint32_t> outputs;
    for (const Piece& piece : pieces) outputs.push_back(piece.output);
    EXPECT_EQ(outputs, c.outputs);
    EXPECT_EQ(output, input);
    // Whole pieces of records are frames; a piece of a few bytes cannot be.
    for (const Piece& piece : pieces) EXPECT_EQ(piece.frame, piece.output > 1000) << piece.output;
  }
}

TEST(BlobPieceStreamTest, IncompressibleOrStoredPiecesHoldTheirBytes) {
  const Bytes noise = paTestNoise(262144 + 5000);
  const Bytes records = paTestCompressible(262144 + 5000);
  struct Case {
    const char* what;
    const Bytes* input;
    paBlobPartEncoding encoding;
  };
  const Case cases[] = {
      {"noise, compressed", &noise, paBlobPartEncoding::CompressedPieces},
      {"records, stored", &records, paBlobPartEncoding::StoredPieces},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes stream = paBlobWriter::EncodePart({c.input->data(), static_cast<uint32_t>(c.input->size()), c.encoding});
    EXPECT_EQ(stream.size(), c.input->size() + 2 * kBlobPieceLengthBytes);
    Bytes output;
    for (const Piece& piece : ReadPieces(stream, c.input->size(), output)) EXPECT_FALSE(piece.frame);
    EXPECT_EQ(output, *c.input);
  }
}

TEST(BlobPieceStreamTest, EmptyAndRawPartsAreTheirBytes) {
  const std::string text = "abc";
  EXPECT_TRUE(paBlobWriter::EncodePart({nullptr, 0, paBlobPartEncoding::CompressedPieces}).empty());
  EXPECT_TRUE(paBlobWriter::EncodePart({nullptr, 0, paBlobPartEncoding::StoredPieces}).empty());
  EXPECT_EQ(ToText(paBlobWriter::EncodePart({text.data(), 3, paBlobPartEncoding::Raw})), "abc");
}

// A compressed stream exactly as long as its output would be taken for a raw
// part by the reader. Such data is found by growing a run of zeros after
// a little noise until the one frame is 4 bytes shorter than the output.
TEST(BlobPieceStreamTest, AStreamAsLongAsItsOutputIsWrittenWithStoredPieces) {
  const Bytes noise = paTestNoise(500, 11);
  Bytes input;
  for (size_t zeros = 0; zeros < 400 && input.empty(); ++zeros) {
    Bytes candidate = noise;
    candidate.resize(noise.size() + zeros, 0);
    if (paBlobWriter::EncodePieces(candidate.data(), candidate.size(), true).size() == candidate.size()) {
      input = candidate;
    }
  }
  ASSERT_FALSE(input.empty()) << "no input found whose stream is as long as itself";

  const Bytes stream =
      paBlobWriter::EncodePart({input.data(), static_cast<uint32_t>(input.size()), paBlobPartEncoding::CompressedPieces});
  EXPECT_NE(stream.size(), input.size());
  Bytes output;
  ReadPieces(stream, input.size(), output);
  EXPECT_EQ(output, input);
}

TEST_F(BlobSetWriterTest, EmptyPartsAreAbsentAndErrorsNameTheProblem) {
  paBlobSetWriter writer(m_folder.Path(), true);
  const std::string part2 = "only part two";
  ASSERT_TRUE(writer.Add("empty/first", {nullptr, 0, paBlobPartEncoding::CompressedPieces},
                         {part2.data(), 13, paBlobPartEncoding::StoredPieces}));
  const paBlobLocation& location = writer.GetLocations()[0];
  EXPECT_EQ(location.storedSize1, 0u);
  EXPECT_EQ(location.size1, 0u);
  EXPECT_EQ(location.storedSize2, 17u);
  EXPECT_EQ(location.size2, 13u);
  EXPECT_EQ(FileBytes(paBlobStoredFileName(paBlobNameHash("empty/first")).GetText()),
            Concat({Le32(17), FromText(part2)}));

  EXPECT_FALSE(writer.Add("", {part2.data(), 1}));
  EXPECT_FALSE(writer.Add("no/bytes", {nullptr, 4}));
  EXPECT_NE(writer.GetLastError().find("no/bytes"), std::string::npos) << writer.GetLastError();
  // A file where the folder should be.
  m_folder.WriteFile("blocked", "x");
  paBlobSetWriter blocked(m_folder / "blocked", false);
  EXPECT_FALSE(blocked.Add("a", {part2.data(), 1}));
  EXPECT_FALSE(blocked.GetLastError().empty());
  EXPECT_EQ(writer.GetHashes().size(), 1u) << "failed blobs are not listed";
}

}  // namespace
