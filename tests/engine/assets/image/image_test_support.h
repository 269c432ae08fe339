#pragma once

// Pictures made in memory for the image tests: smooth RGBA patterns and
// their PNG and JPEG files, and "BAM" containers around encoded parts.

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdint>
#include <vector>

using paTestBytes = std::vector<uint8_t>;

// A smooth gradient (JPEG compresses it well), every channel in use.
inline paTestBytes paTestPattern(int32_t width, int32_t height) {
  paTestBytes pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  uint8_t* p = pixels.data();
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      *p++ = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
      *p++ = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
      *p++ = static_cast<uint8_t>((x + y) / 2 % 256);
      *p++ = 255;
    }
  }
  return pixels;
}

inline void paTestAppend(void* context, void* data, int size) {
  auto* out = static_cast<paTestBytes*>(context);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

inline paTestBytes paTestPng(int32_t width, int32_t height) {
  const paTestBytes pixels = paTestPattern(width, height);
  paTestBytes file;
  stbi_write_png_to_func(&paTestAppend, &file, width, height, 4, pixels.data(), width * 4);
  return file;
}

inline paTestBytes paTestJpeg(int32_t width, int32_t height, int quality = 90) {
  const paTestBytes pixels = paTestPattern(width, height);
  paTestBytes file;
  stbi_write_jpg_to_func(&paTestAppend, &file, width, height, 4, pixels.data(), quality);
  return file;
}

inline void paTestPutU32(paTestBytes& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A "BAM" container as the image store writes it: header, large part,
// small part.
inline paTestBytes paTestBam(const paTestBytes& large, const paTestBytes& small, uint32_t version = 1) {
  paTestBytes bytes = {'B', 'A', 'M', 0};
  paTestPutU32(bytes, version);
  paTestPutU32(bytes, 24);
  paTestPutU32(bytes, static_cast<uint32_t>(large.size()));
  paTestPutU32(bytes, static_cast<uint32_t>(24 + large.size()));
  paTestPutU32(bytes, static_cast<uint32_t>(small.size()));
  bytes.insert(bytes.end(), large.begin(), large.end());
  bytes.insert(bytes.end(), small.begin(), small.end());
  return bytes;
}

// The sides a file's header gives ({0, 0} for none).
struct paTestSides {
  int width = 0;
  int height = 0;
  bool operator==(const paTestSides&) const = default;
};
inline paTestSides paTestSidesOf(const uint8_t* bytes, size_t length) {
  paTestSides sides;
  int channels = 0;
  if (!stbi_info_from_memory(bytes, static_cast<int>(length), &sides.width, &sides.height, &channels)) return {};
  return sides;
}
