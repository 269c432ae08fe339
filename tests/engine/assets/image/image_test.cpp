#include "engine/assets/image/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/image/image_codec.h"
#include "engine/assets/image/user_image.h"
#include "engine/core/io/local_file_system.h"
#include "engine/assets/image/image_test_support.h"
#include "support/test_folder.h"

namespace {

paTestBytes EncodedOf(const paImage& image) {
  return paTestBytes(image.m_encoded.GetData(), image.m_encoded.GetData() + image.m_encodedSize);
}

// An image holding the pattern's pixels, as a caller fills one.
paImage PatternImage(int32_t width, int32_t height) {
  const paTestBytes pixels = paTestPattern(width, height);
  paImage image;
  image.m_width = width;
  image.m_height = height;
  image.m_pixels.Assign(pixels.data(), static_cast<uint32_t>(pixels.size()));
  return image;
}

TEST(ImageTest, EncodeWithinBudgetStaysBelowTheBudgetOrMarksItWasTooSmall) {
  paImage image = PatternImage(64, 48);
  const int32_t quality = image.EncodeWithinBudget(4000);
  EXPECT_GE(quality, 0);
  EXPECT_LT(quality, 100);
  EXPECT_GT(image.m_encodedSize, 0);
  EXPECT_LT(image.m_encodedSize, 4000);
  EXPECT_EQ(image.m_encoded.GetSize(), 4000u);  // the buffer is the budget
  const paTestBytes encoded = EncodedOf(image);
  EXPECT_EQ(paTestSidesOf(encoded.data(), encoded.size()), (paTestSides{64, 48}));

  // Even quality 1 needs more than 50 bytes: the size is the budget, and
  // the last quality tried was 1.
  EXPECT_EQ(image.EncodeWithinBudget(50), 0);
  EXPECT_EQ(image.m_encodedSize, 50);

  // Nothing to encode from, or no budget at all.
  EXPECT_EQ(image.EncodeWithinBudget(0), -1);
  EXPECT_EQ(image.m_encodedSize, 0);
  paImage empty;
  EXPECT_EQ(empty.EncodeWithinBudget(1000), -1);
}

TEST(ImageTest, ResizeResamplesAndDropsTheEncodedCopy) {
  paImage image = PatternImage(8, 8);
  ASSERT_GE(image.EncodeWithinBudget(2000), 0);
  ASSERT_TRUE(image.Resize(8, 8));  // the same size changes nothing
  EXPECT_GT(image.m_encodedSize, 0);

  ASSERT_TRUE(image.Resize(4, 2));
  EXPECT_EQ(image.m_width, 4);
  EXPECT_EQ(image.m_height, 2);
  EXPECT_EQ(image.m_pixels.GetSize(), 4u * 2 * 4);
  EXPECT_EQ(image.m_encodedSize, 0);
  EXPECT_TRUE(image.m_encoded.IsEmpty());
  EXPECT_EQ(image.m_pixels.GetData()[3], 255);  // opaque stays opaque

  for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {4, -1}, {8193, 1}}) {
    EXPECT_FALSE(image.Resize(w, h)) << w << " x " << h;
    EXPECT_EQ(image.m_width, 4);
    EXPECT_EQ(image.m_pixels.GetSize(), 32u);
  }
  // A pixel buffer shorter than the sides say is never read.
  image.m_pixels.Resize(31);
  EXPECT_FALSE(image.Resize(2, 2));
  EXPECT_EQ(image.EncodeWithinBudget(1000), -1);
}

TEST(ImageTest, CopyAndMove) {
  paImage source = PatternImage(6, 5);
  ASSERT_GE(source.EncodeWithinBudget(3000), 0);

  paImage copy;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.m_width, 6);
  EXPECT_EQ(copy.m_height, 5);
  EXPECT_EQ(EncodedOf(copy), EncodedOf(source));
  EXPECT_EQ(copy.m_encoded.GetSize(), static_cast<uint32_t>(source.m_encodedSize));  // sized to the bytes in use
  ASSERT_EQ(copy.m_pixels.GetSize(), 120u);
  EXPECT_NE(copy.m_pixels.GetData(), source.m_pixels.GetData());
  EXPECT_EQ(memcmp(copy.m_pixels.GetData(), source.m_pixels.GetData(), 120), 0);

  paImage moved;
  const uint8_t* pixels = source.m_pixels.GetData();
  moved.MoveFrom(source);
  EXPECT_EQ(moved.m_pixels.GetData(), pixels);
  EXPECT_EQ(moved.m_width, 6);
  EXPECT_EQ(EncodedOf(moved), EncodedOf(copy));
  EXPECT_TRUE(source.m_pixels.IsEmpty());
  EXPECT_TRUE(source.m_encoded.IsEmpty());
}

TEST(ImageTest, LoadFromMemoryKeepsAJpegWithinTheBudgetAsItIs) {
  const paTestBytes jpeg = paTestJpeg(40, 30);
  paImage image;
  ASSERT_TRUE(image.LoadFromMemory(jpeg.data(), static_cast<uint32_t>(jpeg.size()), 64, 64,
                                   static_cast<int32_t>(jpeg.size())));
  EXPECT_EQ(image.m_width, 64);  // resized pixels, but the file's own bytes
  EXPECT_EQ(image.m_height, 64);
  EXPECT_EQ(EncodedOf(image), jpeg);

  // Over the budget it is encoded again, below the budget.
  const int32_t budget = static_cast<int32_t>(jpeg.size()) - 1;
  ASSERT_TRUE(image.LoadFromMemory(jpeg.data(), static_cast<uint32_t>(jpeg.size()), 0, 0, budget));
  EXPECT_EQ(image.m_width, 40);
  EXPECT_LT(image.m_encodedSize, budget);
  EXPECT_NE(EncodedOf(image), jpeg);

  // A PNG is always encoded again, as JPEG.
  const paTestBytes png = paTestPng(16, 16);
  ASSERT_TRUE(image.LoadFromMemory(png.data(), static_cast<uint32_t>(png.size()), 0, 0, 100000));
  const paTestBytes encoded = EncodedOf(image);
  ASSERT_GE(encoded.size(), 2u);
  EXPECT_EQ(encoded[0], 0xFF);
  EXPECT_EQ(encoded[1], 0xD8);
}

TEST(ImageTest, LoadFromMemoryRefusesWhatDoesNotDecodeOrIsTooLarge) {
  struct Case {
    const char* name;
    paTestBytes bytes;
  };
  const paTestBytes png = paTestPng(4, 4);
  // A Huffman table whose sixteen counts add up to far more than the 256
  // codes a table holds: a reader that trusts the counts writes past it.
  paTestBytes hugeTable = {0xFF, 0xD8, 0xFF, 0xC4, 0x10, 0x03, 0x00};
  hugeTable.insert(hugeTable.end(), 16, 255);
  hugeTable.insert(hugeTable.end(), 16 * 255, 0x01);
  const std::vector<Case> cases = {
      {"jpeg with an oversized Huffman table", hugeTable},
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"cut png", paTestBytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2))},
      {"too wide", paTestPng(paImageCodec::kMaxSide + 1, 1)},
      {"too tall", paTestPng(1, paImageCodec::kMaxSide + 1)},
  };
  for (const Case& c : cases) {
    paImage image = PatternImage(2, 2);
    EXPECT_FALSE(image.LoadFromMemory(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), 0, 0, 1000)) << c.name;
    EXPECT_EQ(image.m_width, 0) << c.name;
    EXPECT_TRUE(image.m_pixels.IsEmpty()) << c.name;
  }
  // The largest side allowed still loads.
  const paTestBytes widest = paTestPng(paImageCodec::kMaxSide, 1);
  paImage image;
  EXPECT_TRUE(image.LoadFromMemory(widest.data(), static_cast<uint32_t>(widest.size()), 0, 0, 100000));
}

class UserImageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.IsValid());
    m_files.SetRoot(m_folder.Path().c_str());
  }
  void Write(const std::string& name, const paTestBytes& bytes) {
    m_folder.WriteFile(name, std::string(bytes.begin(), bytes.end()));
  }

  paTestFolder m_folder;
  paLocalFileSystem m_files;
};

TEST_F(UserImageFileTest, LoadsALargePngInBothSizesWithinTheirBudgets) {
  Write("big.png", paTestPng(2048, 2048));
  CImage* image = CImage::LoadFromFile(m_files, "big.png");
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->m_id.IsValid());
  EXPECT_EQ(image->m_large.m_width, 1024);
  EXPECT_EQ(image->m_large.m_height, 1024);
  EXPECT_GT(image->m_large.m_encodedSize, 0);
  EXPECT_LT(image->m_large.m_encodedSize, 200704);
  EXPECT_EQ(image->m_small.m_width, 256);
  EXPECT_EQ(image->m_small.m_height, 256);
  EXPECT_EQ(image->m_small.m_pixels.GetSize(), 262144u);
  EXPECT_GT(image->m_small.m_encodedSize, 0);
  EXPECT_LT(image->m_small.m_encodedSize, 4096);
  const paTestBytes small = EncodedOf(image->m_small);
  EXPECT_EQ(paTestSidesOf(small.data(), small.size()), (paTestSides{256, 256}));
  delete image;
}

TEST_F(UserImageFileTest, KeepsAJpegFileAsTheLargeEncodedCopy) {
  const paTestBytes jpeg = paTestJpeg(1000, 1000);
  ASSERT_LE(jpeg.size(), 200704u);
  Write("photo.jpg", jpeg);
  CImage* image = CImage::LoadFromFile(m_files, "photo.jpg");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->m_large.m_width, 1024);
  EXPECT_EQ(EncodedOf(image->m_large), jpeg);
  const paTestBytes large = EncodedOf(image->m_large);
  EXPECT_EQ(paTestSidesOf(large.data(), large.size()), (paTestSides{1000, 1000}));
  delete image;
}

TEST_F(UserImageFileTest, RefusesMissingAndUndecodableFiles) {
  Write("notes.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
  Write("empty.png", {});
  EXPECT_EQ(CImage::LoadFromFile(m_files, "missing.png"), nullptr);
  EXPECT_EQ(CImage::LoadFromFile(m_files, "notes.png"), nullptr);
  EXPECT_EQ(CImage::LoadFromFile(m_files, "empty.png"), nullptr);
}

TEST(UserImageBamTest, ReadsBothPartsWhateverTheVersion) {
  const paTestBytes large = paTestJpeg(32, 24);
  const paTestBytes small = paTestPng(8, 6);
  const paUuid id{0x1122334455667788ull, 0x99AABBCCDDEEFF00ull};
  for (const uint32_t version : {1u, 7u}) {
    const paTestBytes bam = paTestBam(large, small, version);
    CImage* image = CImage::LoadBam(id, bam.data(), static_cast<uint32_t>(bam.size()));
    ASSERT_NE(image, nullptr) << version;
    EXPECT_EQ(image->m_id.m_low, id.m_low);
    EXPECT_EQ(image->m_id.m_high, id.m_high);
    EXPECT_EQ(image->m_large.m_width, 32);
    EXPECT_EQ(EncodedOf(image->m_large), large);  // a JPEG part kept as it is
    EXPECT_EQ(image->m_small.m_width, 8);
    EXPECT_EQ(image->m_small.m_height, 6);
    EXPECT_LE(image->m_small.m_encodedSize, static_cast<int32_t>(small.size()));  // budget: the part's length
    delete image;
  }
  // A part that does not decode stays empty; the other loads.
  const paTestBytes broken = paTestBam(large, {1, 2, 3});
  CImage* image = CImage::LoadBam(id, broken.data(), static_cast<uint32_t>(broken.size()));
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->HasLargeImageData());
  EXPECT_TRUE(image->m_small.m_pixels.IsEmpty());
  delete image;
}

TEST(UserImageBamTest, RefusesABadMagicAndPartsOutsideTheFile) {
  const paTestBytes good = paTestBam(paTestJpeg(8, 8), paTestJpeg(4, 4));
  const uint32_t size = static_cast<uint32_t>(good.size());
  auto withWord = [&](size_t at, uint32_t value) {
    paTestBytes bytes = good;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
  };
  struct Case {
    const char* name;
    paTestBytes bytes;
  };
  paTestBytes badMagic = good;
  badMagic[3] = 1;
  const std::vector<Case> cases = {
      {"fourth magic byte", badMagic},
      {"short header", paTestBytes(good.begin(), good.begin() + 23)},
      {"large offset past the end", withWord(8, size + 1)},
      {"large length past the end", withWord(12, size)},
      {"large part wrapping around", withWord(8, 0xFFFFFFF0u)},
      {"small length past the end", withWord(20, 1000)},
      {"small offset and length overflowing", withWord(16, 0x80000000u)},
      {"small length huge", withWord(20, 0xFFFFFFFFu)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CImage::LoadBam(paUuid{}, c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), nullptr) << c.name;
  }
  EXPECT_EQ(CImage::LoadBam(paUuid{}, nullptr, 0), nullptr);
  // The unchanged file loads (the cases above differ from it only where named).
  CImage* image = CImage::LoadBam(paUuid{}, good.data(), size);
  ASSERT_NE(image, nullptr);
  delete image;
}

TEST(UserImageFillTest, FillsFromItsOwnSmallPixels) {
  CImage image;
  paTestBytes raw = paTestPattern(8, 8);
  paDataBuffer buffer = paDataBuffer::Wrap(raw.data(), static_cast<uint32_t>(raw.size()));
  ASSERT_TRUE(image.FillFromRawImage(paUuid{1, 2}, buffer, 8, 8, 0, 0, 5000, 4, 4, 2000, false));
  EXPECT_EQ(image.m_large.m_width, 8);
  EXPECT_EQ(image.m_small.m_width, 4);
  EXPECT_EQ(image.m_id.m_high, 2u);

  // The raw pixels are the image's own small ones, which the fill replaces.
  ASSERT_TRUE(image.FillFromRawImage(paUuid{3, 4}, image.m_small.m_pixels, 4, 4, 2, 2, 1000, 0, 0, 1000, true));
  EXPECT_EQ(image.m_large.m_width, 2);
  EXPECT_EQ(image.m_small.m_width, 4);
  EXPECT_EQ(image.m_small.m_pixels.GetSize(), 64u);

  // Refused: the image is left as it was.
  EXPECT_FALSE(image.FillFromRawImage(paUuid{5, 6}, buffer, 8, 9, 0, 0, 1000, 0, 0, 1000, false));  // short raw
  EXPECT_FALSE(image.FillFromRawImage(paUuid{5, 6}, buffer, 8, 8, -1, 4, 1000, 0, 0, 1000, false));
  EXPECT_FALSE(image.FillFromRawImage(paUuid{5, 6}, buffer, 8, 8, 0, 0, 1000, 0, 0, 0, false));
  EXPECT_EQ(image.m_id.m_high, 4u);
  EXPECT_EQ(image.m_large.m_width, 2);
}

}  // namespace
