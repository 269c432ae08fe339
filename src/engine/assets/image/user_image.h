#pragma once

#include <cstdint>

#include "engine/assets/image/image.h"
#include "engine/core/runtime/uuid.h"

class CFileSystem;
struct paLuaClassRecord;

// A user image (a custom texture the user image store keeps): a large size
// for rendering and a small one for menus and sharing, each as pixels and a
// JPEG copy within a byte budget. Scripts make them as "CImage" objects that
// Lua owns:
//
//   CImage* image = CImage::LoadFromFile(files, "photo.png");   // null: refused
//   //   large 1024 x 1024 (JPEG < 200,704 bytes), small 256 x 256 (< 4096)
//   CImage* stored = CImage::LoadBam(id, bamBytes, bamLength);  // null: bad file
//   delete image;
//
// Image files and "BAM" containers come from other players: sides are
// checked before decoding (image_codec.h), and every offset and length of a
// container must lie inside it.
class CImage {
 public:
  // The largest image file LoadFromFile reads.
  static constexpr int64_t kMaxFileBytes = 0xC7FFFFF;
  static constexpr int32_t kLargeSide = 1024;
  static constexpr int32_t kLargeBudget = 200704;
  static constexpr int32_t kSmallSide = 256;
  static constexpr int32_t kSmallBudget = 4096;
  // The "BAM" container: magic "BAM" and a zero byte, a version (not
  // checked), then offset and length of the large and of the small image's
  // encoded bytes, every field 32-bit little-endian.
  static constexpr uint32_t kBamHeaderBytes = 24;

  CImage() = default;
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;
  // Frees the small image, then the large one.
  ~CImage();

  // Reads and decodes an image file: a new image with a zero id, or null
  // when the file cannot be opened or read whole, is larger than
  // kMaxFileBytes, or does not decode.
  [[nodiscard]] static CImage* LoadFromFile(CFileSystem& files, const char* path);

  // A new image with this id from the bytes of a "BAM" container, each size
  // decoded from its part without a resize, its budget the part's length (a
  // JPEG part is kept as it is); a part that does not decode stays empty.
  // Null when the magic differs, the header is short, or a part's offset or
  // length reaches past the end.
  [[nodiscard]] static CImage* LoadBam(const paUuid& id, const uint8_t* bytes, uint32_t length);

  // Fills both sizes from raw pixels of width x height (rows of width x 4
  // bytes). With `flip` the rows of `raw` itself are put upside down first.
  // Each size starts as a copy of the raw buffer, is resized when both of
  // its sides are non-zero and encoded within its budget. False, with the
  // image (and `raw`) unchanged, when the sides are not allowed, a resize
  // side is negative or above the maximum, a budget is below 1, `raw` holds
  // fewer than width x height x 4 bytes, or the heap cannot serve the work.
  [[nodiscard]] bool FillFromRawImage(const paUuid& id, paDataBuffer& raw, int32_t width, int32_t height,
                                      int32_t largeWidth, int32_t largeHeight, int32_t largeBudget, int32_t smallWidth,
                                      int32_t smallHeight, int32_t smallBudget, bool flip);

  bool HasLargeImageData() const { return !m_large.m_pixels.IsEmpty(); }

  paUuid m_id;
  paImage m_large;
  paImage m_small;
};

static_assert(sizeof(CImage) == 144 && alignof(CImage) == 8);

namespace paLua {
paLuaClassRecord* GetImageRecord();
}
