#include "engine/assets/blobs/blob_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "blob_test_support.h"
#include "tools/blobset/blob_set_writer.h"

namespace {

class BlobTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }
  void TearDown() override {
    m_files.Open();
    m_manager.reset();
  }
  void Make(bool hashed) { m_packs.Make(hashed); }

  // Writes the blobs with the project's writer and loads their set.
  void Write(bool hashed, const paTestBlobList& blobs) {
    if (!m_manager) Make(hashed);
    m_packs.WriteBlobs("set.blobset.pc", blobs);
  }
  // A hashed blob whose stored bytes and location are given as they are.
  void WriteDamaged(const char* name, const paTestBytes& stored, const paBlobLocation& location) {
    ASSERT_TRUE(paTestWriteHashedStoredFile(m_folder.Path(), name, stored));
    ASSERT_TRUE(paTestWriteFile(m_folder / "damaged.pc", paTestBlobSet({paBlobNameHash(name)}, {location})));
    ASSERT_TRUE(m_manager->AddBlobset("damaged.pc"));
  }
  bool AddSet(const paTestBytes& bytes) {
    EXPECT_TRUE(paTestWriteFile(m_folder / "x.blobset.pc", bytes));
    return m_manager->AddBlobset("x.blobset.pc");
  }
  int64_t PieceJobs() { return m_manager->GetReader().GetDecompressor().GetPieceJobCount(); }

  paTestBlobPacks<paTestGatedFiles> m_packs{2};
  paTestFolder& m_folder = m_packs.folder;
  paTestGatedFiles& m_files = m_packs.files;
  std::unique_ptr<paBlobManager>& m_manager = m_packs.blobs;
};

bool Holds(const paDataBuffer& buffer, const paTestBytes& bytes) {
  return buffer.GetSize() == bytes.size() && memcmp(buffer.GetData(), bytes.data(), bytes.size()) == 0;
}
bool Holds(const paDataBufferAligned& buffer, const paTestBytes& bytes) {
  return buffer.GetSize() == bytes.size() && (bytes.empty() || memcmp(buffer.GetData(), bytes.data(), bytes.size()) == 0);
}

// ---------------------------------------------------------------------------
// Names and the index

TEST_F(BlobTest, NamesFoldOnlyAsciiCaseAndLaterSetsOverrideEarlierOnes) {
  Make(true);
  const paBlobLocation first{1, 1, 0, 0};
  const paBlobLocation second{2, 2, 3, 3};
  ASSERT_TRUE(AddSet(paTestBlobSet({paBlobNameHash("Models/Racket.mdl"), paBlobNameHash("caf\xc3\xa9")}, {first, first})));
  paBlobIndex& index = m_manager->GetIndex();
  EXPECT_TRUE(index.Contains("models/racket.MDL"));
  EXPECT_FALSE(index.Contains("models\\racket.mdl"));
  EXPECT_TRUE(index.Contains("CAF\xc3\xa9"));
  EXPECT_FALSE(index.Contains("caf\xc3\x89"));  // non-ASCII case is not folded

  ASSERT_TRUE(AddSet(paTestBlobSet({paBlobNameHash("models/racket.mdl")}, {second})));
  uint32_t size1 = 0, size2 = 0;
  index.GetSizes("MODELS/RACKET.MDL", &size1, &size2);
  EXPECT_EQ(size1, 2u);
  EXPECT_EQ(size2, 3u);
  EXPECT_EQ(index.GetCount(), 2);
}

TEST_F(BlobTest, BadBlobSetsAreRefusedAndLeaveTheIndexAsItWas) {
  Make(true);
  ASSERT_TRUE(AddSet(paTestBlobSet({paBlobNameHash("kept")}, {{4, 4, 0, 0}})));
  const paTestBytes good = paTestBlobSet({paBlobNameHash("a"), paBlobNameHash("b")}, {{1, 1, 0, 0}, {2, 2, 0, 0}});
  struct Case {
    const char* what;
    paTestBytes bytes;
  };
  paTestBytes hugeCount = good;
  hugeCount[4] = hugeCount[5] = hugeCount[6] = hugeCount[7] = 0xFF;
  const Case cases[] = {
      {"bad magic", paTestBlobSet({paBlobNameHash("a")}, {{1, 1, 0, 0}}, 0x424F4C43)},
      {"short header", paTestBytes(good.begin(), good.begin() + 6)},
      {"short records", paTestBytes(good.begin(), good.end() - 1)},
      {"count past the file", hugeCount},
      {"hash 0, which marks empty slots", paTestBlobSet({paBlobNameHash("a"), 0}, {{1, 1, 0, 0}, {2, 2, 0, 0}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(AddSet(c.bytes));
    EXPECT_FALSE(m_manager->GetIndex().Contains("a"));
    EXPECT_EQ(m_manager->GetIndex().GetCount(), 1);
  }
  EXPECT_FALSE(m_manager->AddBlobset("missing.blobset.pc"));
  // A count of 0 is a valid, empty set.
  EXPECT_TRUE(AddSet(paTestBlobSet({}, {})));
  EXPECT_TRUE(m_manager->GetIndex().Contains("kept"));
}

TEST_F(BlobTest, IndexGrowsAndFindsEveryEntry) {
  Make(true);
  std::vector<uint64_t> hashes;
  std::vector<paBlobLocation> locations;
  for (uint32_t i = 0; i < 3000; ++i) {
    hashes.push_back(paBlobNameHash(("blob" + std::to_string(i)).c_str()));
    locations.push_back({i, i, 0, 0});
  }
  paBlobIndex& index = m_manager->GetIndex();
  // One by one (the limit doubles) and all at once (one reservation).
  for (uint32_t i = 0; i < 100; ++i) ASSERT_TRUE(index.AddEntries(&hashes[i], &locations[i], 1));
  ASSERT_TRUE(index.AddEntries(hashes.data(), locations.data(), 3000));
  EXPECT_EQ(index.GetCount(), 3000);
  EXPECT_GE(index.GetSlotCount(), 3000 * 100 / 75);
  for (uint32_t i = 0; i < 3000; i += 7) {
    paBlobLocation found{};
    ASSERT_TRUE(index.Lookup(hashes[i], &found));
    EXPECT_EQ(found.size1, i);
  }
  paBlobLocation none{};
  EXPECT_FALSE(index.Lookup(paBlobNameHash("absent"), &none));
}

// ---------------------------------------------------------------------------
// Reads

class BlobLayoutTest : public BlobTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BlobLayoutTest, BothPartsArriveInTheirBuffersInEitherLayout) {
  const bool hashed = GetParam();
  const paTestBytes main = paTestCompressible(600000);
  const paTestBytes texels = paTestNoise(70000);
  Write(hashed, {{"models/court.mdl",
                  {paTestPart(main, paBlobPartEncoding::CompressedPieces), paTestPart(texels, paBlobPartEncoding::Raw)}},
                 {"ui/icon.img", {paTestPart(texels, paBlobPartEncoding::Raw), {}}}});
  EXPECT_TRUE(m_manager->GetIndex().Contains("models/court.mdl"));
  EXPECT_FALSE(m_manager->GetIndex().Contains("models/other.mdl"));

  paBlobReadRequest request;
  m_manager->RequestRead(request, hashed ? "Models/Court.mdl" : "models/court.mdl", 4096, false);
  ASSERT_EQ(paTestPollUntilDone(request), 1);
  EXPECT_TRUE(Holds(request.GetPart1(), main));
  EXPECT_TRUE(Holds(request.GetPart2(), texels));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(request.GetPart2().GetData()) % 4096, 0u);
  EXPECT_TRUE(request.GetPart1().IsOwned());
  EXPECT_EQ(request.Poll(), 1);  // a delivered request keeps answering 1

  paBlobReadRequest second;
  m_manager->RequestRead(second, "ui/icon.img", 0, false);
  ASSERT_EQ(paTestPollUntilDone(second), 1);
  EXPECT_TRUE(Holds(second.GetPart1(), texels));
  EXPECT_EQ(second.GetPart2().GetData(), nullptr);
  EXPECT_EQ(m_manager->GetReader().GetFreeSlotCount(), paBlobReader::kSlotCount);
}

INSTANTIATE_TEST_SUITE_P(HashedAndPlain, BlobLayoutTest, ::testing::Bool());

TEST_F(BlobTest, AWindowOfARawPartLandsAtTheBufferStart) {
  const paTestBytes bytes = paTestNoise(5000);
  Write(true, {{"sounds/hit.snd", {paTestPart(bytes, paBlobPartEncoding::Raw), {}}}});
  std::vector<uint8_t> out(300, 0xEE);
  paBlobReadRequest request;
  m_manager->RequestReadInto(request, "sounds/hit.snd", out.data(), 300, nullptr, 0, false, 200, 1234);
  ASSERT_EQ(paTestPollUntilDone(request), 1);
  EXPECT_EQ(memcmp(out.data(), bytes.data() + 1234, 200), 0);
  EXPECT_EQ(out[200], 0xEE);
  EXPECT_EQ(request.GetPart1().GetData(), out.data());
  EXPECT_FALSE(request.GetPart1().IsOwned());
}

TEST_F(BlobTest, APriorityRequestIsServedNextAndEmptyBlobsAtOnce) {
  const paTestBytes bytes = paTestNoise(100);
  Write(true, {{"a", {paTestPart(bytes, paBlobPartEncoding::Raw), {}}},
               {"b", {paTestPart(bytes, paBlobPartEncoding::Raw), {}}},
               {"urgent", {paTestPart(bytes, paBlobPartEncoding::Raw), {}}},
               {"empty", {{}, {}}}});
  m_files.Close();
  paBlobReadRequest requests[5];
  m_manager->RequestRead(requests[0], "a", 0, false);
  ASSERT_TRUE(m_files.WaitForReader());  // "a" is being served
  m_manager->RequestRead(requests[1], "b", 0, false);
  m_manager->RequestRead(requests[2], "empty", 0, false);
  m_manager->RequestRead(requests[3], "b", 0, false);
  m_manager->RequestRead(requests[4], "urgent", 0, true);
  EXPECT_EQ(requests[4].Poll(), 0);
  m_files.Open();
  for (paBlobReadRequest& request : requests) ASSERT_EQ(paTestPollUntilDone(request), 1);
  const auto name = [](const char* logical) { return std::string(paBlobStoredFileName(paBlobNameHash(logical)).GetText() + 3); };
  const std::vector<std::string> expected = {name("a"), name("urgent"), name("b"), name("empty"), name("b")};
  EXPECT_EQ(m_files.Opened(), expected);
  EXPECT_EQ(requests[2].GetPart1().GetData(), nullptr);
  EXPECT_EQ(requests[2].GetPart2().GetData(), nullptr);
}

TEST_F(BlobTest, StoppingDropsQueuedRequestsAndRefusesNewOnes) {
  const paTestBytes bytes = paTestNoise(100);
  Write(true, {{"a", {paTestPart(bytes, paBlobPartEncoding::Raw), {}}}});
  m_files.Close();
  paBlobReadRequest inFlight, queued;
  m_manager->RequestRead(inFlight, "a", 0, false);
  ASSERT_TRUE(m_files.WaitForReader());
  m_manager->RequestRead(queued, "a", 0, true);
  m_manager->Stop();
  EXPECT_EQ(queued.Poll(), 2);
  paBlobReadRequest late;
  m_manager->RequestRead(late, "a", 0, false);
  EXPECT_EQ(late.GetHandle(), 0);
  EXPECT_EQ(late.Poll(), 2);
  m_files.Open();
  // The read in flight finishes into its slot; the manager's end waits for it.
  EXPECT_EQ(inFlight.Poll(), 2);
}

TEST_F(BlobTest, HandleZeroIsNeverHandedOut) {
  Make(true);
  paBlobReader& reader = m_manager->GetReader();
  std::vector<paBlobReadSlot*> slots;
  for (int32_t i = 0; i < paBlobReader::kSlotCount; ++i) {
    // Slot 0 comes last; its serial would wrap to handle 0.
    if (i == paBlobReader::kSlotCount - 1) reader.SetSerial((1u << 22) - 1);
    slots.push_back(reader.AllocRequestSlot());
  }
  EXPECT_EQ(slots.back(), &reader.GetSlot(0));
  EXPECT_NE(slots.back()->handle.load(), 0);
  for (paBlobReadSlot* slot : slots) reader.FreeRequestSlot(slot);
  EXPECT_EQ(reader.GetFreeSlotCount(), paBlobReader::kSlotCount);
}

// ---------------------------------------------------------------------------
// Pieces

TEST_F(BlobTest, PiecesCrossStagingBuffersAndJobsRunOnlyForCompressedPieces) {
  // Larger than a staging buffer, in pieces that straddle its end, read
  // again and again so the staging state carries from part to part.
  const paTestBytes big = paTestCompressible(3 * kBlobStagingBytes + 12345);
  const paTestBytes noise = paTestNoise(2 * kBlobStagingBytes + 7);
  const paTestBytes exact = paTestCompressible(kBlobPieceOutputBytes);
  const paTestBytes oneMore = paTestCompressible(kBlobPieceOutputBytes + 1);
  Write(true, {{"big",
                {paTestPart(big, paBlobPartEncoding::CompressedPieces), paTestPart(noise, paBlobPartEncoding::CompressedPieces)}},
               {"stored", {paTestPart(noise, paBlobPartEncoding::StoredPieces), {}}},
               {"exact", {paTestPart(exact, paBlobPartEncoding::CompressedPieces), {}}},
               {"onemore", {paTestPart(oneMore, paBlobPartEncoding::CompressedPieces), {}}}});
  struct Case {
    const char* name;
    const paTestBytes* part1;
    const paTestBytes* part2;
    int64_t jobs;  // -1: some
  };
  const Case cases[] = {
      {"big", &big, &noise, -1},
      {"stored", &noise, nullptr, 0},
      {"exact", &exact, nullptr, 1},
      {"onemore", &oneMore, nullptr, 1},  // the second piece of 1 byte is stored
      {"big", &big, &noise, -1},
      {"stored", &noise, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t before = PieceJobs();
    paBlobReadRequest request;
    m_manager->RequestRead(request, c.name, 0, false);
    ASSERT_EQ(paTestPollUntilDone(request), 1);
    EXPECT_FALSE(request.HasFailed());
    EXPECT_TRUE(Holds(request.GetPart1(), *c.part1));
    EXPECT_TRUE(Holds(request.GetPart2(), c.part2 ? *c.part2 : paTestBytes()));
    if (c.jobs >= 0) EXPECT_EQ(PieceJobs() - before, c.jobs);
    else EXPECT_GT(PieceJobs() - before, 10);
  }
}

// ---------------------------------------------------------------------------
// Failures: every one fails the request (Poll 2, HasFailed, the name on
// standard error once) and the reader goes on serving sound blobs.

paTestBytes Piece(const paTestBytes& payload, int64_t lengthDelta = 0) {
  paTestBytes out;
  paTestAppend32(out, static_cast<uint32_t>(static_cast<int64_t>(payload.size()) + 4 + lengthDelta));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}
paTestBytes Join(std::initializer_list<paTestBytes> parts) {
  paTestBytes all;
  for (const paTestBytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(BlobTest, DamagedDataFailsTheRequestAndTheReaderGoesOn) {
  const paTestBytes good = paTestCompressible(kBlobPieceOutputBytes + 5000);
  Write(true, {{"good", {paTestPart(good, paBlobPartEncoding::CompressedPieces), {}}}});
  const paTestBytes stream = paBlobWriter::EncodePieces(good.data(), good.size(), true);
  ASSERT_LT(stream.size(), good.size());
  const uint32_t n = static_cast<uint32_t>(good.size());
  const uint32_t s = static_cast<uint32_t>(stream.size());
  const paTestBytes firstPiece(stream.begin(), stream.begin() + (stream[0] | stream[1] << 8 | stream[2] << 16));
  paTestBytes corrupt = stream;
  for (size_t i = 8; i < 40; ++i) corrupt[i] ^= 0x5A;
  const paTestBytes small = paTestNoise(10);

  struct Case {
    const char* what;
    paTestBytes stored;
    paBlobLocation location;
    int32_t windowLength = 0;
    uint32_t bufferBytes = 0;  // >0: read into a caller buffer of this size
  };
  const Case cases[] = {
      {"corrupt zstd frame", corrupt, {s, n, 0, 0}},
      {"short zstd frame", Join({Piece(paTestBytes(firstPiece.begin() + 4, firstPiece.end() - 9)), paTestBytes(stream.begin() + static_cast<long>(firstPiece.size()), stream.end())}),
       {s - 9, n, 0, 0}},
      {"piece length below 4", Join({{3, 0, 0, 0}, stream}), {s + 4, n, 0, 0}},
      {"piece longer than a staging buffer", Join({{0, 0, 0x20, 0}, stream}), {s + 4, n, 0, 0}},
      {"stored piece claims more output than is left", Piece(paTestNoise(20)), {24, 10, 0, 0}},
      {"stream ends before the output is complete", firstPiece, {static_cast<uint32_t>(firstPiece.size()), n, 0, 0}},
      {"stream cut inside a piece", paTestBytes(stream.begin(), stream.end() - 3), {s - 3, n, 0, 0}},
      {"stream runs on past the output", Join({stream, Piece(small)}), {s + 14, n, 0, 0}},
      // The stored piece completes the output before the reader meets the
      // extra piece: the request must not be delivered in between.
      {"stored piece, then one too many", Join({Piece(small), Piece(small)}), {28, 10, 0, 0}},
      {"truncated stored file, compressed part", paTestBytes(stream.begin(), stream.begin() + 1000), {s, n, 0, 0}},
      {"truncated stored file, raw part", small, {20, 20, 0, 0}},
      {"window past the part's end", small, {10, 10, 0, 0}, 5, 64},
      {"caller buffer smaller than the part", stream, {s, n, 0, 0}, 0, 1000},
      {"sizes past INT32_MAX", small, {10, 0x7FFFFFF0u, 10, 0x20}},
  };
  int32_t serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "damaged/" + std::to_string(serial++);
    WriteDamaged(name.c_str(), c.stored, c.location);
    std::vector<uint8_t> buffer(c.bufferBytes + 16, 0xEE);
    paBlobReadRequest request;
    testing::internal::CaptureStderr();
    if (c.bufferBytes > 0) {
      m_manager->RequestReadInto(request, name.c_str(), buffer.data(), c.bufferBytes, nullptr, 0, false,
                                 c.windowLength, 8);
    } else {
      m_manager->RequestRead(request, name.c_str(), 0, false);
    }
    const int32_t answer = paTestPollUntilDone(request);
    const int32_t again = request.Poll();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(again, 2);
    EXPECT_TRUE(request.HasFailed());
    EXPECT_EQ(request.GetPart1().GetData(), nullptr);
    EXPECT_NE(errors.find(name), std::string::npos) << errors;
    EXPECT_EQ(errors.find(name), errors.rfind(name)) << "reported once";
    for (uint32_t i = c.bufferBytes; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << i;

    paBlobReadRequest after;
    m_manager->RequestRead(after, "good", 0, false);
    ASSERT_EQ(paTestPollUntilDone(after), 1);
    EXPECT_TRUE(Holds(after.GetPart1(), good));
  }
  EXPECT_EQ(m_manager->GetReader().GetFreeSlotCount(), paBlobReader::kSlotCount);
}

}  // namespace
