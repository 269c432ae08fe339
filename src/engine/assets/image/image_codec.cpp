#include "engine/assets/image/image_codec.h"

#include <climits>
#include <cstring>

#include "engine/core/bytes/data_buffer.h"

// The stb implementations, private to this file. The decoder refuses larger
// sides itself too, so that no format's path allocates for a picture the
// header check let through by mistake.
#define STBI_MAX_DIMENSIONS 8192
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
  int x = 0;
  int y = 0;
  int channels = 0;
  if (!stbi_info_from_memory(bytes, static_cast<int>(length), &x, &y, &channels)) return false;
  width = x;
  height = y;
  return true;
}

bool IsJpeg(const uint8_t* bytes, uint32_t length) {
  if (!FitsDecoder(bytes, length)) return false;
  stbi__context context;
  stbi__start_mem(&context, bytes, static_cast<int>(length));
  return stbi__jpeg_test(&context) != 0;
}

bool Decode(const uint8_t* bytes, uint32_t length, paDataBuffer& pixels, int32_t& width, int32_t& height) {
  int32_t infoWidth = 0;
  int32_t infoHeight = 0;
  // The header's sides decide whether the pixels are allocated at all.
  if (!ReadInfo(bytes, length, infoWidth, infoHeight) || !IsAllowedSize(infoWidth, infoHeight)) return false;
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
