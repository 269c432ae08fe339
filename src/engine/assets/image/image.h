#pragma once

#include <cstdint>

#include "engine/core/bytes/data_buffer.h"

// One size of a picture: 8-bit red, green, blue, alpha pixels (rows from the
// top) and a compact JPEG copy that fits a byte budget, for storing and
// sending. The user image (user_image.h) holds two of them.
//
//   paImage image;
//   if (image.LoadFromMemory(fileBytes, fileLength, 1024, 1024, 200704)) {
//     // 1024 x 1024 pixels; a JPEG file that fits the budget is kept as it
//     // was, anything else is encoded again below the budget
//     send(image.m_encoded.GetData(), image.m_encodedSize);
//   }
//   image.Free();
//
// Pixels are read only while the pixel buffer holds width x height x 4
// bytes (HasPixels): scripts reach the buffer as a "CDataBuffer" and may
// swap its block for another.
class paImage {
 public:
  // Frees the pixels and the encoded copy (each only when owned) and empties
  // both buffers; the sides and the encoded size stay.
  void Free();

  // Resamples the pixels to w x h: nothing when the size is already that;
  // otherwise new pixels, and the encoded copy freed and emptied (encoded
  // size 0). False, with the image unchanged, for a size outside 1 to
  // paImageCodec::kMaxSide, without pixels to resample, or when the heap
  // cannot hold the new pixels.
  [[nodiscard]] bool Resize(int32_t width, int32_t height);

  // Encodes the pixels as JPEG at quality 100, 99, ... until the file fits
  // below `budget` bytes, or quality 1 is tried. The encoded buffer is
  // `budget` bytes long and the encoded size is that of the last try:
  // always below the budget, or exactly the budget when even quality 1 did
  // not fit (those bytes are an incomplete file). Answers the last quality
  // tried minus 1; -1 without pixels, for a budget below 1, or when the heap
  // cannot hold the buffer, with the encoded copy emptied.
  int32_t EncodeWithinBudget(int32_t budget);

  // Decodes an image file (any format the decoder reads) into the pixels,
  // resizes them to tw x th when both are non-zero, and takes the encoded
  // copy: the file's bytes themselves when it is a JPEG no longer than the
  // budget (even when the pixels were resized), else an encoding within the
  // budget. False, with the image emptied (sides 0), when the bytes do not
  // decode, their picture is larger than allowed, or the resize fails.
  [[nodiscard]] bool LoadFromMemory(const uint8_t* bytes, uint32_t length, int32_t tw, int32_t th, int32_t budget);

  // A deep copy of the other: its encoded copy (the encoded size's bytes)
  // and pixels (width x height x 4 bytes) when it has them, and its sides
  // and encoded size.
  void CopyFrom(const paImage& other);
  // Takes the other's buffers and numbers; the other's buffers are emptied.
  void MoveFrom(paImage& other);

  // Fills the pixels with `source`'s resampled to w x h; the encoded copy is
  // emptied. False, with the image unchanged, as for Resize.
  [[nodiscard]] bool ResampleFrom(const paImage& source, int32_t width, int32_t height);

  // Whether the pixel buffer holds the width x height x 4 bytes of pixels.
  bool HasPixels() const;

  int32_t m_width = 0;
  int32_t m_height = 0;
  // The meaningful bytes at the start of m_encoded.
  int32_t m_encodedSize = 0;
  paDataBuffer m_pixels;
  paDataBuffer m_encoded;
};
