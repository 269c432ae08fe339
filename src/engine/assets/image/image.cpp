#include "engine/assets/image/image.h"

#include <cstring>

#include "engine/assets/image/image_codec.h"

namespace {

// The JPEG writer's sink: chunks are appended only while the file stays
// below the budget; once one would reach it the length becomes the budget,
// which marks the try as too large.
struct BudgetWriter {
  uint8_t* m_data;
  int64_t m_budget;
  int64_t m_length;
};

void WriteWithinBudget(void* context, void* data, int size) {
  auto& writer = *static_cast<BudgetWriter*>(context);
  if (size < 0) return;
  if (writer.m_length + size < writer.m_budget) {
    memcpy(writer.m_data + writer.m_length, data, static_cast<size_t>(size));
    writer.m_length += size;
  } else {
    writer.m_length = writer.m_budget;
  }
}

}  // namespace

void paImage::Free() {
  m_pixels.Clear();
  m_encoded.Clear();
}

bool paImage::HasPixels() const {
  if (!paImageCodec::IsAllowedSize(m_width, m_height) || m_pixels.GetData() == nullptr) return false;
  return m_pixels.GetSize() >= paImageCodec::PixelBytes(m_width, m_height);
}

bool paImage::ResampleFrom(const paImage& source, int32_t width, int32_t height) {
  if (!paImageCodec::IsAllowedSize(width, height) || !source.HasPixels()) return false;
  paDataBuffer resampled;
  if (!resampled.TryAllocate(paImageCodec::PixelBytes(width, height))) return false;
  if (!paImageCodec::Resample(source.m_pixels.GetData(), source.m_width, source.m_height, resampled.GetData(), width,
                              height)) {
    return false;
  }
  // The source may be this image: its pixels are read before they go.
  m_pixels.MoveAssign(resampled);
  m_width = width;
  m_height = height;
  m_encoded.Clear();
  m_encodedSize = 0;
  return true;
}

bool paImage::Resize(int32_t width, int32_t height) {
  if (width == m_width && height == m_height) return true;
  return ResampleFrom(*this, width, height);
}

int32_t paImage::EncodeWithinBudget(int32_t budget) {
  m_encodedSize = 0;
  if (budget < 1 || !HasPixels() || !m_encoded.TryAllocate(static_cast<uint32_t>(budget))) {
    m_encoded.Clear();
    return -1;
  }
  BudgetWriter writer{m_encoded.GetData(), budget, 0};
  int32_t quality = 100;
  for (; quality >= 1; --quality) {
    writer.m_length = 0;
    static_cast<void>(paImageCodec::WriteJpeg(&WriteWithinBudget, &writer, m_pixels.GetData(), m_width, m_height,
                                              quality));
    if (writer.m_length != budget) break;
  }
  if (quality < 1) quality = 1;  // quality 1 was the last try
  m_encodedSize = static_cast<int32_t>(writer.m_length);
  return quality - 1;
}

bool paImage::LoadFromMemory(const uint8_t* bytes, uint32_t length, int32_t tw, int32_t th, int32_t budget) {
  Free();
  m_width = 0;
  m_height = 0;
  m_encodedSize = 0;
  if (!paImageCodec::Decode(bytes, length, m_pixels, m_width, m_height)) return false;
  if (tw != 0 && th != 0 && !Resize(tw, th)) {
    Free();
    m_width = 0;
    m_height = 0;
    return false;
  }
  // The decoder took at most INT_MAX bytes, so the length fits the size.
  if (budget >= 0 && static_cast<uint32_t>(budget) >= length && paImageCodec::IsJpeg(bytes, length)) {
    if (!m_encoded.TryAllocate(length)) {
      Free();
      m_width = 0;
      m_height = 0;
      return false;
    }
    memcpy(m_encoded.GetData(), bytes, length);
    m_encodedSize = static_cast<int32_t>(length);
  } else {
    static_cast<void>(EncodeWithinBudget(budget));
  }
  return true;
}

void paImage::CopyFrom(const paImage& other) {
  if (&other == this) return;
  Free();
  m_encodedSize = 0;
  if (!other.m_encoded.IsEmpty() && other.m_encodedSize > 0) {
    // Never more than the other's buffer holds.
    const uint32_t wanted = static_cast<uint32_t>(other.m_encodedSize);
    const uint32_t size = wanted < other.m_encoded.GetSize() ? wanted : other.m_encoded.GetSize();
    m_encoded.Assign(other.m_encoded.GetData(), size);
    m_encodedSize = static_cast<int32_t>(size);
  }
  if (other.HasPixels()) {
    m_pixels.Assign(other.m_pixels.GetData(), paImageCodec::PixelBytes(other.m_width, other.m_height));
  }
  m_width = other.m_width;
  m_height = other.m_height;
}

void paImage::MoveFrom(paImage& other) {
  if (&other == this) return;
  Free();
  m_encoded.MoveAssign(other.m_encoded);
  m_pixels.MoveAssign(other.m_pixels);
  m_width = other.m_width;
  m_height = other.m_height;
  m_encodedSize = other.m_encodedSize;
}
