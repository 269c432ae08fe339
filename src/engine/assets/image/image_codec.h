#pragma once

#include <cstdint>

class paDataBuffer;

// The picture codecs behind the image types: decoding of image files (JPEG
// through libjpeg-turbo; PNG and the other formats stb_image reads through
// stb), resampling and JPEG writing (stb). The stb implementations are
// compiled once, privately, in image_codec.cpp, so nothing else sees their
// symbols.
//
// Image files come from other players: every decode reads the dimensions
// first and refuses a picture whose sides are 0 or above kMaxSide before
// any pixel memory is taken.
namespace paImageCodec {

// The longest side a decoded or resized picture may have, in pixels; the
// largest picture is then 256 MiB of pixels.
inline constexpr int32_t kMaxSide = 8192;

// Whether a picture of these sides is allowed: each from 1 to kMaxSide.
constexpr bool IsAllowedSize(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide;
}

// Bytes of the 4-channel pixels of an allowed picture (at most 2^28).
constexpr uint32_t PixelBytes(int32_t width, int32_t height) {
  return static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4u;
}

// The sides the file's header gives, without decoding; false for bytes that
// are no picture stb_image reads.
[[nodiscard]] bool ReadInfo(const uint8_t* bytes, uint32_t length, int32_t& width, int32_t& height);

// Whether the bytes start as a JPEG file (the start-of-image marker).
[[nodiscard]] bool IsJpeg(const uint8_t* bytes, uint32_t length);

// Decodes into 8-bit red, green, blue, alpha pixels, rows from the top
// (16-bit pictures reduced to 8 bits): `pixels` receives a block of its own
// holding width x height x 4 bytes. False, with the outputs untouched, for
// bytes that do not decode, a picture whose size is not allowed, or pixels
// the heap cannot hold.
[[nodiscard]] bool Decode(const uint8_t* bytes, uint32_t length, paDataBuffer& pixels, int32_t& width,
                          int32_t& height);

// Resamples 4-channel 8-bit pixels of one size into a block of another,
// both tightly packed. False when the resampler cannot get its work memory.
[[nodiscard]] bool Resample(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, uint8_t* target,
                            int32_t targetWidth, int32_t targetHeight);

// Receives the JPEG writer's output, chunk by chunk, in order.
using WriteFunction = void (*)(void* context, void* data, int size);

// Writes the pixels as a JPEG file of the given quality (1 to 100) through
// `write`; the alpha channel is not written. False when the writer refuses
// the picture.
[[nodiscard]] bool WriteJpeg(WriteFunction write, void* context, const uint8_t* pixels, int32_t width,
                             int32_t height, int32_t quality);

}  // namespace paImageCodec
