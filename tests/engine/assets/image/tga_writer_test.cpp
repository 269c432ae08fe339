#include "engine/assets/image/tga_writer.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/io/local_file_system.h"
#include "support/test_folder.h"

namespace {

uint32_t U32At(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  memcpy(&value, bytes.data() + at, 4);
  return value;
}
uint16_t U16At(const std::string& bytes, size_t at) {
  uint16_t value = 0;
  memcpy(&value, bytes.data() + at, 2);
  return value;
}

class TgaWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.IsValid());
    m_files.SetRoot(m_folder.Path().c_str());
  }

  // Writes the pixels as "image.tga" and answers the file's bytes.
  std::string WriteImage(const std::vector<uint8_t>& pixels, uint16_t width, uint16_t height) {
    paTgaHeader header;
    header.m_width = width;
    header.m_height = height;
    CFile* file = m_files.Open("image.tga", true, kFileModeWrite);
    if (!file) return "<not opened>";
    paTgaWriter::Write(file, pixels.data(), header);
    if (!file->Close()) return "<not closed>";
    return m_folder.ReadFile("image.tga");
  }

  paTestFolder m_folder;
  paLocalFileSystem m_files;
};

// Pixels as the writer takes them (B, G, R, A), each different.
std::vector<uint8_t> Pattern(int32_t width, int32_t height) {
  std::vector<uint8_t> pixels;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      pixels.push_back(static_cast<uint8_t>(10 + x));         // blue
      pixels.push_back(static_cast<uint8_t>(100 + y));        // green
      pixels.push_back(static_cast<uint8_t>(200 + x + 4 * y)); // red
      pixels.push_back(static_cast<uint8_t>(255 - x - y));    // alpha
    }
  }
  return pixels;
}

TEST_F(TgaWriterTest, AnIndependentReaderSeesThePixelsTopRowFirst) {
  const int32_t width = 3, height = 2;
  const std::vector<uint8_t> pixels = Pattern(width, height);
  ASSERT_EQ(WriteImage(pixels, width, height).size(), 18u + 24u + 495u + 26u);

  int readWidth = 0, readHeight = 0, channels = 0;
  uint8_t* read = stbi_load((m_folder / "image.tga").c_str(), &readWidth, &readHeight, &channels, 0);
  ASSERT_NE(read, nullptr) << stbi_failure_reason();
  EXPECT_EQ(readWidth, width);
  EXPECT_EQ(readHeight, height);
  ASSERT_EQ(channels, 4);
  // The reader gives rows from the top and R, G, B, A.
  for (int32_t i = 0; i < width * height; ++i) {
    const uint8_t* written = &pixels[static_cast<size_t>(i) * 4];
    const uint8_t* got = read + i * 4;
    EXPECT_EQ(got[0], written[2]) << "red of pixel " << i;
    EXPECT_EQ(got[1], written[1]) << "green of pixel " << i;
    EXPECT_EQ(got[2], written[0]) << "blue of pixel " << i;
    EXPECT_EQ(got[3], written[3]) << "alpha of pixel " << i;
  }
  EXPECT_EQ(read[0], 200);  // the top-left pixel, red, as written first
  stbi_image_free(read);
}

TEST_F(TgaWriterTest, HeaderExtensionAreaAndFooterOfATwoByTwoImage) {
  const std::string bytes = WriteImage(Pattern(2, 2), 2, 2);
  ASSERT_EQ(bytes.size(), 555u);  // 18 + 16 + 495 + 26

  const uint8_t expectedHeader[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 0x20};
  EXPECT_EQ(memcmp(bytes.data(), expectedHeader, sizeof(expectedHeader)), 0);

  const size_t footer = bytes.size() - 26;
  EXPECT_EQ(U32At(bytes, footer), 34u);  // the extension area follows the pixels
  EXPECT_EQ(U32At(bytes, footer + 4), 0u);
  EXPECT_EQ(bytes.substr(bytes.size() - 18), std::string("TRUEVISION-XFILE.\0", 18));

  const size_t extension = 34;
  EXPECT_EQ(U16At(bytes, extension), 495);
  EXPECT_EQ(bytes[extension + 2 + 41 + 324 + 12 + 41 + 6 + 41 + 2], ' ');  // the version letter
  EXPECT_EQ(U16At(bytes, extension + 478), 11);  // gamma 11 / 5
  EXPECT_EQ(U16At(bytes, extension + 480), 5);
  // Every other field of the area is zero.
  std::string zeroed = bytes.substr(extension, 495);
  zeroed[0] = zeroed[1] = zeroed[2 + 41 + 324 + 12 + 41 + 6 + 41 + 2] = 0;
  zeroed[478] = zeroed[480] = 0;
  EXPECT_EQ(zeroed, std::string(495, '\0'));
}

TEST_F(TgaWriterTest, AnEmptyImageIsHeaderAreaAndFooter) {
  const std::string bytes = WriteImage({}, 0, 0);
  ASSERT_EQ(bytes.size(), 18u + 495u + 26u);
  EXPECT_EQ(U32At(bytes, bytes.size() - 26), 18u);
  // Without pixels for a non-empty image nothing is written.
  paTgaHeader header;
  header.m_width = 4;
  header.m_height = 4;
  CFile* file = m_files.Open("none.tga", true, kFileModeWrite);
  ASSERT_NE(file, nullptr);
  paTgaWriter::Write(file, nullptr, header);
  ASSERT_TRUE(file->Close());
  EXPECT_EQ(m_folder.ReadFile("none.tga"), "");
  paTgaWriter::Write(nullptr, nullptr, header);
}

}  // namespace
