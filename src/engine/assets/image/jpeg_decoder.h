#pragma once

#include <cstdint>

// JPEG decoding through libjpeg-turbo, which the image codec uses for every
// JPEG file (image_codec.h). Errors inside the library come back as false.
namespace paJpegDecoder {

// The sides from the file's header; false when the header does not read.
[[nodiscard]] bool ReadSides(const uint8_t* bytes, uint32_t length, int32_t& width, int32_t& height);

// Decodes into `pixels` (width x height x 4 bytes, as ReadSides gave them):
// red, green, blue and an opaque alpha, rows from the top. False when the
// file does not decode or its sides are not those given.
[[nodiscard]] bool DecodeInto(const uint8_t* bytes, uint32_t length, uint8_t* pixels, int32_t width, int32_t height);

}  // namespace paJpegDecoder
