// Feeds arbitrary bytes to the image readers, once as a "BAM" container and
// once as an image file. Whatever the bytes, a container is refused or read
// within its bounds, a decode is refused or gives pixels of the sides it
// reports, and every encoded copy stays within its buffer.
#include <cstdint>
#include <cstring>

#include "engine/assets/image/image.h"
#include "engine/assets/image/image_codec.h"
#include "engine/assets/image/user_image.h"

namespace {

// Pictures the readers accept but that take long to encode a hundred times
// are left out, so that the fuzzer keeps its pace; larger-than-allowed ones
// are kept, as their refusal is cheap and is what is under test.
constexpr int64_t kMaxFuzzPixels = 256 * 256;

bool IsSlowPicture(const uint8_t* bytes, uint32_t length) {
  int32_t width = 0;
  int32_t height = 0;
  if (!paImageCodec::ReadInfo(bytes, length, width, height)) return false;
  return paImageCodec::IsAllowedSize(width, height) && int64_t{width} * height > kMaxFuzzPixels;
}

uint32_t WordAt(const uint8_t* data, uint32_t at) {
  return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
}

// The container's parts, when the header puts them inside the bytes.
bool HasSlowPart(const uint8_t* data, uint32_t size) {
  if (size < CImage::kBamHeaderBytes) return false;
  for (const uint32_t field : {8u, 16u}) {
    const uint32_t offset = WordAt(data, field);
    const uint32_t length = WordAt(data, field + 4);
    if (offset <= size && length <= size - offset && IsSlowPicture(data + offset, length)) return true;
  }
  return false;
}

void CheckImage(const paImage& image) {
  if (image.m_pixels.IsEmpty()) return;
  if (!image.HasPixels()) __builtin_trap();
  if (image.m_encodedSize < 0 || static_cast<uint32_t>(image.m_encodedSize) > image.m_encoded.GetSize()) {
    __builtin_trap();
  }
  // Every byte in use is read, so that the address sanitizer sees them.
  volatile uint8_t sum = 0;
  for (int32_t i = 0; i < image.m_encodedSize; ++i) sum = sum + image.m_encoded.GetData()[i];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1u << 20) return 0;
  const auto length = static_cast<uint32_t>(size);

  if (!HasSlowPart(data, length)) {
    CImage* image = CImage::LoadBam(paUuid{1, 2}, data, length);
    if (image) {
      CheckImage(image->m_large);
      CheckImage(image->m_small);
      delete image;
    }
  }

  if (!IsSlowPicture(data, length)) {
    paImage image;
    if (image.LoadFromMemory(data, length, 0, 0, static_cast<int32_t>(length))) {
      if (!image.HasPixels()) __builtin_trap();
      CheckImage(image);
      // A resize and a small budget on what decoded.
      if (image.Resize(17, 9)) static_cast<void>(image.EncodeWithinBudget(300));
      CheckImage(image);
    }
    image.Free();
  }
  return 0;
}
