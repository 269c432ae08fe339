#include "engine/assets/image/jpeg_decoder.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

// The library reports errors through a callback that must not return: it
// jumps back to the call below. The functions that set the jump point hold
// no object with a destructor, so the jump skips none.
namespace {

struct ErrorManager {
  jpeg_error_mgr m_base;
  jmp_buf m_jump;
};

[[noreturn]] void ErrorExit(j_common_ptr info) { longjmp(reinterpret_cast<ErrorManager*>(info->err)->m_jump, 1); }

// Warnings and traces stay quiet: a damaged file either decodes or fails.
void OutputMessage(j_common_ptr) {}

void Prepare(jpeg_decompress_struct& info, ErrorManager& errors) {
  info.err = jpeg_std_error(&errors.m_base);
  errors.m_base.error_exit = &ErrorExit;
  errors.m_base.output_message = &OutputMessage;
  jpeg_create_decompress(&info);
}

// CMYK and YCCK files (as Adobe writes them, inverted) to red, green, blue,
// in place: each pixel's four bytes become R, G, B and an opaque alpha.
void ConvertInvertedCmyk(uint8_t* row, int32_t width) {
  for (int32_t x = 0; x < width; ++x, row += 4) {
    const uint32_t k = row[3];
    row[0] = static_cast<uint8_t>(row[0] * k / 255);
    row[1] = static_cast<uint8_t>(row[1] * k / 255);
    row[2] = static_cast<uint8_t>(row[2] * k / 255);
    row[3] = 255;
  }
}

}  // namespace

namespace paJpegDecoder {

bool ReadSides(const uint8_t* bytes, uint32_t length, int32_t& width, int32_t& height) {
  if (!bytes || length == 0) return false;
  jpeg_decompress_struct info;
  ErrorManager errors;
  Prepare(info, errors);
  if (setjmp(errors.m_jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_mem_src(&info, bytes, length);
  jpeg_read_header(&info, TRUE);
  width = static_cast<int32_t>(info.image_width);
  height = static_cast<int32_t>(info.image_height);
  jpeg_destroy_decompress(&info);
  return true;
}

bool DecodeInto(const uint8_t* bytes, uint32_t length, uint8_t* pixels, int32_t width, int32_t height) {
  if (!bytes || length == 0 || !pixels) return false;
  jpeg_decompress_struct info;
  ErrorManager errors;
  Prepare(info, errors);
  if (setjmp(errors.m_jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_mem_src(&info, bytes, length);
  jpeg_read_header(&info, TRUE);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  if (static_cast<int64_t>(info.output_width) != width || static_cast<int64_t>(info.output_height) != height ||
      info.output_components != 4) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels + rowBytes * info.output_scanline;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
    if (cmyk) ConvertInvertedCmyk(row, width);
  }
  const bool complete = info.output_scanline == info.output_height;
  if (complete) jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return complete;
}

}  // namespace paJpegDecoder
