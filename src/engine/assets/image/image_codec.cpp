#include "engine/assets/image/image_codec.h"

#include <climits>
#include <cstring>

#include "engine/assets/image/jpeg_decoder.h"
#include "engine/core/bytes/data_buffer.h"

// The stb implementations, private to this file. JPEG files are decoded by
// libjpeg-turbo (jpeg_decoder.h), so stb's JPEG reader is left out. The
// decoder refuses larger sides itself too, so that no format's path
// allocates for a picture the header check let through by mistake.
#define STBI_MAX_DIMENSIONS 8192
#define STBI_NO_JPEG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

static_assert(STBI_MAX_DIMENSIONS == paImageCodec::kMaxSide);

namespace {

// stb counts bytes in int.
bool FitsDecoder(const uint8_t* bytes, uint32_t length) {
  return bytes != nullptr && length > 0 && length <= static_cast<uint32_t>(INT_MAX);
}

}  // namespace

namespace paImageCodec {

bool ReadInfo(const uint8_t* bytes, uint32_t length, int32_t& width, int32_t& height) {
  if (!FitsDecoder(bytes, length)) return false;
  if (IsJpeg(bytes, length)) return paJpegDecoder::ReadSides(bytes, length, width, height);
  int x = 0;
  int y = 0;
  int channels = 0;
  if (!stbi_info_from_memory(bytes, static_cast<int>(length), &x, &y, &channels)) return false;
  width = x;
  height = y;
  return true;
}

// A JPEG file starts with the start-of-image marker: 0xFF, any further 0xFF
// fill bytes, then 0xD8.
bool IsJpeg(const uint8_t* bytes, uint32_t length) {
  if (!FitsDecoder(bytes, length) || bytes[0] != 0xFF) return false;
  uint32_t at = 1;
  while (at < length && bytes[at] == 0xFF) ++at;
  return at < length && bytes[at] == 0xD8;
}

bool Decode(const uint8_t* bytes, uint32_t length, paDataBuffer& pixels, int32_t& width, int32_t& height) {
  int32_t infoWidth = 0;
  int32_t infoHeight = 0;
  // The header's sides decide whether the pixels are allocated at all.
  if (!ReadInfo(bytes, length, infoWidth, infoHeight) || !IsAllowedSize(infoWidth, infoHeight)) return false;
  if (IsJpeg(bytes, length)) {
    paDataBuffer block;
    if (!block.TryAllocate(PixelBytes(infoWidth, infoHeight)) ||
        !paJpegDecoder::DecodeInto(bytes, length, block.GetData(), infoWidth, infoHeight)) {
      return false;
    }
    pixels.MoveAssign(block);
    width = infoWidth;
    height = infoHeight;
    return true;
  }
  int x = 0;
  int y = 0;
  int channels = 0;
  stbi_uc* decoded = stbi_load_from_memory(bytes, static_cast<int>(length), &x, &y, &channels, 4);
  if (!decoded) return false;
  bool ok = IsAllowedSize(x, y);
  if (ok) {
    paDataBuffer block;
    ok = block.TryAllocate(PixelBytes(x, y));
    if (ok) {
      memcpy(block.GetData(), decoded, PixelBytes(x, y));
      pixels.MoveAssign(block);
      width = x;
      height = y;
    }
  }
  stbi_image_free(decoded);
  return ok;
}

bool Resample(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, uint8_t* target, int32_t targetWidth,
              int32_t targetHeight) {
  return stbir_resize_uint8(source, sourceWidth, sourceHeight, 0, target, targetWidth, targetHeight, 0, 4) != 0;
}

bool WriteJpeg(WriteFunction write, void* context, const uint8_t* pixels, int32_t width, int32_t height,
               int32_t quality) {
  return stbi_write_jpg_to_func(write, context, width, height, 4, pixels, quality) != 0;
}

}  // namespace paImageCodec
